#pragma once
// Type-checked reads of the pay proxy's and the pay configuration's JSON: jsoncpp's own accessors
// throw on a value of the wrong type, so every read here checks the type first. A missing key or a
// value of another type reads as 0, an empty text or the null value.

#include <json/json.h>

#include <string>

namespace pay_json {

// True and the value when text is a JSON object; false for anything else (arrays, broken text).
bool parseObject(const std::string& text, Json::Value& out);
// True and the value when text parses as any JSON value.
bool parseAny(const std::string& text, Json::Value& out);

const Json::Value& member(const Json::Value& object, const char* key);
// The member when it is an object, else the null value.
const Json::Value& object(const Json::Value& owner, const char* key);
int intOf(const Json::Value& value);
int intAt(const Json::Value& object, const char* key);
bool boolAt(const Json::Value& object, const char* key);
// Texts as they are; numbers and booleans as their text; anything else empty.
std::string textOf(const Json::Value& value);
std::string textAt(const Json::Value& object, const char* key);
bool has(const Json::Value& object, const char* key);

// Compact text (no spaces or line breaks) of a value.
std::string compact(const Json::Value& value);

}  // namespace pay_json
