/*
 * Parses a whole string with a fresh jsoncpp reader and folds both reported errors and exceptions
 * into one false result.
 */
#include "platform/engine/base/JsonText.h"

#include <exception>
#include <memory>

namespace engine {

bool parseJsonText(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::string errors;
    Json::Value value;
    bool parsed = false;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception&) {
        parsed = false;
    }
    // Swapping only after success keeps a partly filled value from the caller.
    if (parsed) out.swap(value);
    return parsed;
}

}  // namespace engine
