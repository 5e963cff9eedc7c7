#pragma once
// An engine string object: a byte string with its length (bytes may include NUL and need not be
// UTF-8). Returned autoreleased by create functions.

#include <cstddef>
#include <string>

#include "platform/engine/base/Ref.h"

namespace engine {

class String : public Ref {
public:
    static String* create(const std::string& text = std::string());
    // Copies length bytes from data (null data gives an empty string).
    static String* createWithData(const void* data, size_t length);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    bool init() { return true; }

    // NUL-terminated view of the bytes (an embedded NUL ends it for C readers; use length()).
    const char* getCString() const { return bytes_.c_str(); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes_.data()); }
    size_t length() const { return bytes_.size(); }
    const std::string& getString() const { return bytes_; }
    void setString(const std::string& text) { bytes_ = text; }
    void append(const std::string& text) { bytes_ += text; }

    // Leading number of the text as strtol/strtod read it; 0 when none.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for an empty text, "0" and "false"; true otherwise.
    bool boolValue() const;

    int compare(const char* other) const;
    bool isEqual(const Ref* other) const override;

protected:
    String() = default;

private:
    std::string bytes_;
};

}  // namespace engine
