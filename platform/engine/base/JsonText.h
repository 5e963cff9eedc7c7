#pragma once
// Reading a JSON text from outside (a file of the package, the writable folder or a reply) with
// jsoncpp, which reports some malformed input, deep nesting among it, by throwing instead of failing.

#include <json/json.h>

#include <string>

namespace engine {

// The value of text into out; false (out untouched) when text is not JSON.
bool parseJsonText(const std::string& text, Json::Value& out);

}  // namespace engine
