/*
 * Holds settings as texts in a map and converts them on each typed read or write. Getters go
 * through find and setters through put, and both call load first, so the file is read on the first
 * access and not again until reset. Changes reach the file only when flush serialises the whole
 * map.
 */
#include "platform/engine/services/UserDefault.h"

#include <json/json.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace engine {

namespace {

const char* const kFileName = "UserDefault.json";

bool parseLong(const std::string& text, long& out) {
    // strtol accepts empty text as 0 with its end at the terminator, so the test below would let
    // it through.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and is refused, and a value beyond
    // long sets errno.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

std::string formatNumber(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault* store = new UserDefault();
    return store;
}

std::string UserDefault::getFilePath() {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::reset() {
    loaded_ = false;
    values_.clear();
}

void UserDefault::load() {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable file is tried once and the store then simply
    // starts empty.
    loaded_ = true;
    values_.clear();
    if (FileUtils::getInstance()->getWritablePath().empty()) return;
    std::string text;
    if (!FileUtils::getInstance()->getFileData(getFilePath(), text)) return;
    Json::Value root;
    if (!parseJsonText(text, root) || !root.isObject()) {
        HC_LOGW("UserDefault::load , %s is not a JSON object; starting empty", kFileName);
        return;
    }
    for (const std::string& key : root.getMemberNames()) {
        const Json::Value& v = root[key];
        // Values that are not texts are skipped; a JSON number 5 is not loaded, while "5" is.
        if (v.isString()) values_[key] = v.asString();
    }
}

// The pointer leads into the map and holds until that entry is erased or the store is reset.
const std::string* UserDefault::find(const char* key) {
    load();
    if (!key) return nullptr;
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::put(const char* key, const std::string& value) {
    load();
    if (!key) return;
    values_[key] = value;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string* v = find(key);
    if (!v) return defaultValue;
    if (*v == "true" || *v == "1") return true;
    if (*v == "false" || *v == "0") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string* v = find(key);
    long n;
    // long can be wider than int, so 3000000000 may parse and must still give the default. n is
    // read only after parseLong has set it.
    if (!v || !parseLong(*v, n) || n < INT32_MIN || n > INT32_MAX) return defaultValue;
    return static_cast<int>(n);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    const std::string* v = find(key);
    double d;
    if (!v || !parseDouble(*v, d)) return defaultValue;
    return static_cast<float>(d);
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string* v = find(key);
    double d;
    if (!v || !parseDouble(*v, d)) return defaultValue;
    return d;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const std::string* v = find(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    put(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    put(key, std::to_string(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    // Nine significant digits bring any finite float back exactly: 0.1f is stored as
    // "0.100000001".
    put(key, formatNumber(value, 9));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    // A double needs 17 digits for the same round trip: 0.1 is stored as "0.10000000000000001".
    put(key, formatNumber(value, 17));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    put(key, value);
}

void UserDefault::deleteValueForKey(const char* key) {
    // Loading first matters: an erase before the first read would be undone when the file's values
    // came in.
    load();
    if (key) values_.erase(key);
}

bool UserDefault::flush() {
    // Without this, a flush before any other access would write an empty store over the existing
    // file.
    load();
    if (FileUtils::getInstance()->getWritablePath().empty()) {
        HC_LOGW("UserDefault::flush , no writable folder");
        return false;
    }
    Json::Value root(Json::objectValue);
    for (const auto& kv : values_) root[kv.first] = kv.second;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    builder["emitUTF8"] = true;
    std::string text = Json::writeString(builder, root);
    if (!FileUtils::getInstance()->writeFile(getFilePath(), text)) {
        HC_LOGW("UserDefault::flush , cannot write %s", kFileName);
        return false;
    }
    return true;
}

}  // namespace engine
