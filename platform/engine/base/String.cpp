/*
 * Creates reference-counted byte strings and reads numbers, truth values and comparisons from
 * them. The create functions all end in finishCreate, so a failed allocation comes back as null
 * and a caller that keeps the object must retain it.
 */
#include "platform/engine/base/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

String* String::create(const std::string& text) {
    String* s = new (std::nothrow) String();
    if (s) s->bytes_ = text;
    return finishCreate(s, s != nullptr);
}

String* String::createWithData(const void* data, size_t length) {
    String* s = new (std::nothrow) String();
    if (s && data && length > 0) s->bytes_.assign(static_cast<const char*>(data), length);
    return finishCreate(s, s != nullptr);
}

String* String::createWithFormat(const char* format, ...) {
    std::string text;
    if (format) {
        va_list args;
        va_start(args, format);
        va_list copy;
        va_copy(copy, args);
        int needed = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        // A formatting error (negative) or an empty result skips this, and the caller gets an
        // empty String, not null.
        if (needed > 0) {
            std::vector<char> buffer(static_cast<size_t>(needed) + 1);
            std::vsnprintf(buffer.data(), buffer.size(), format, args);
            text.assign(buffer.data(), static_cast<size_t>(needed));
        }
        va_end(args);
    }
    return create(text);
}

int String::intValue() const {
    return static_cast<int>(std::strtol(bytes_.c_str(), nullptr, 10));
}

unsigned int String::uintValue() const {
    return static_cast<unsigned int>(std::strtoul(bytes_.c_str(), nullptr, 10));
}

float String::floatValue() const {
    return std::strtof(bytes_.c_str(), nullptr);
}

double String::doubleValue() const {
    return std::strtod(bytes_.c_str(), nullptr);
}

bool String::boolValue() const {
    // The match is exact, so "False", "0.0" and " 0" all count as true.
    return !(bytes_.empty() || bytes_ == "0" || bytes_ == "false");
}

int String::compare(const char* other) const {
    // The argument ends at its first NUL but the stored bytes are compared in full, so "a"
    // followed by a NUL ranks above "a".
    return bytes_.compare(other ? other : "");
}

bool String::isEqual(const Ref* other) const {
    const String* s = dynamic_cast<const String*>(other);
    // The cast gives null both for a null argument and for another Ref type, so either compares
    // unequal.
    return s != nullptr && s->bytes_ == bytes_;
}

}  // namespace engine
