#include "pay/PayJson.h"

#include <climits>
#include <cstring>
#include <memory>

#include "platform/engine/base/JsonText.h"

namespace pay_json {

namespace {

const Json::Value& nullValue() {
    static const Json::Value value;
    return value;
}

bool parse(const std::string& text, Json::Value& out) {
    return engine::parseJsonText(text, out);
}

}  // namespace

// out is left alone unless the text is an object, so a caller may keep its earlier value on
// failure.
bool parseObject(const std::string& text, Json::Value& out) {
    Json::Value value;
    if (!parse(text, value) || !value.isObject()) return false;
    out.swap(value);
    return true;
}

bool parseAny(const std::string& text, Json::Value& out) {
    return parse(text, out);
}

const Json::Value& member(const Json::Value& owner, const char* key) {
    // This test must come first, because find itself throws on a number, a text or an array.
    if (!owner.isObject()) return nullValue();
    const Json::Value* value = owner.find(key, key + std::strlen(key));
    return value ? *value : nullValue();
}

const Json::Value& object(const Json::Value& owner, const char* key) {
    const Json::Value& value = member(owner, key);
    return value.isObject() ? value : nullValue();
}

// Whole numbers beyond 32 bits read as 0, for example 5000000000, and fractions are cut towards
// zero, so 2.9 gives 2. A number written as a text, "5", is not converted and gives 0.
int intOf(const Json::Value& value) {
    if (value.isInt()) return value.asInt();
    if (value.isUInt()) return static_cast<int>(value.asUInt());  // wraps as the 32-bit field would
    if (value.isDouble()) {
        double d = value.asDouble();
        if (d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
    }
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return 0;
}

int intAt(const Json::Value& owner, const char* key) {
    return intOf(member(owner, key));
}

bool boolAt(const Json::Value& owner, const char* key) {
    const Json::Value& value = member(owner, key);
    if (value.isBool()) return value.asBool();
    if (value.isIntegral()) return intOf(value) != 0;
    return false;
}

std::string textOf(const Json::Value& value) {
    if (value.isString()) return value.asString();
    // The integer branches come before the double one, so a whole number stored as 3.0 gives "3".
    if (value.isInt64()) return std::to_string(value.asInt64());
    if (value.isUInt64()) return std::to_string(value.asUInt64());
    if (value.isDouble() || value.isBool()) return value.asString();
    return std::string();
}

std::string textAt(const Json::Value& owner, const char* key) {
    return textOf(member(owner, key));
}

// Unlike a test on member's result, this tells a key that holds null (true) from a key that is
// absent (false).
bool has(const Json::Value& owner, const char* key) {
    return owner.isObject() && owner.find(key, key + std::strlen(key)) != nullptr;
}

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

}  // namespace pay_json
