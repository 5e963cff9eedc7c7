/*
 * Holds a process-wide map of text settings, filled by merging JSON and read back as text,
 * integers or bytes. loadFile passes the file's text to loadText, which converts the accepted
 * members into a local map and then merges that under the lock. Integers and hex are parsed at
 * each read, so a malformed value loads without complaint and shows up later as the fallback or an
 * empty vector.
 */
#include "platform/engine/base/Settings.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"

namespace engine {

Settings& Settings::instance() {
    static Settings* settings = new Settings();
    return *settings;
}

bool Settings::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        HC_LOGW("Settings::loadFile , cannot open %s", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!loadText(text.str())) {
        HC_LOGW("Settings::loadFile , %s is not a JSON object of settings", path.c_str());
        return false;
    }
    return true;
}

bool Settings::loadText(const std::string& json) {
    Json::Value root;
    if (!parseJsonText(json, root) || !root.isObject()) {
        return false;
    }
    std::map<std::string, std::string> parsed;
    for (const std::string& key : root.getMemberNames()) {
        const Json::Value& v = root[key];
        if (v.isString()) {
            parsed[key] = v.asString();
        } else if (v.isIntegral()) {
            // Non-negative numbers take the unsigned branch, so one above the signed 64-bit
            // maximum keeps its digits. A whole real such as 2.0 counts as integral and is stored
            // as "2".
            parsed[key] = v.isUInt64() ? std::to_string(v.asUInt64()) : std::to_string(v.asInt64());
        } else if (v.isBool()) {
            parsed[key] = v.asBool() ? "1" : "0";
        }
        // Other kinds (objects, arrays, fractions) are documentation only and skipped.
    }
    // Locking after the parse lets readers see the whole merge at once; keys absent from this text
    // keep their values.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& kv : parsed) values_[kv.first] = std::move(kv.second);
    return true;
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

void Settings::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.erase(key);
}

void Settings::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
}

bool Settings::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int64_t Settings::getInt(const std::string& key, int64_t fallback) const {
    std::string text = getString(key);
    if (text.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    // Base 16 needs the prefix at the very start, so "0x1F" is 31 while "-0x10" gives the
    // fallback. Base 10 otherwise keeps "010" at 10 instead of octal 8.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // errno, cleared above because strtoll does not reset it, catches overflow; the end pointer
    // catches trailing text such as "12px".
    if (errno != 0 || end == text.c_str() || *end != '\0') return fallback;
    return static_cast<int64_t>(v);
}

std::vector<uint8_t> Settings::getBytes(const std::string& key) const {
    std::string text = getString(key);
    std::vector<uint8_t> out;
    // The first digit of a pair, or -1 when none is waiting: for "4a", high becomes 4 and the byte
    // is 4 << 4 | 10 = 74.
    int high = -1;
    for (unsigned char c : text) {
        if (std::isspace(c)) continue;
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else {
            return {};
        }
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    // A digit left without a partner rejects the whole text.
    if (high >= 0) return {};
    return out;
}

}  // namespace engine
