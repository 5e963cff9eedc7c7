#pragma once
// XML property lists (the "plist" DOCTYPE of sprite sheets and animation files) read into a small
// value tree. Binary property lists are not accepted.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Date, Data, Array, Dict };

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Texts as written; numbers and booleans as their text ("true"/"false"); empty for containers.
    const std::string& asString() const { return text_; }
    // Integer, real, boolean or numeric string; the fallback otherwise (or when not finite).
    double asDouble(double fallback = 0.0) const;
    int64_t asInt(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // Arrays: element count; dicts: entry count.
    size_t size() const { return items_.size(); }
    // Array element or dict value by position; a shared null value when out of range.
    const PlistValue& at(size_t index) const;
    // Dict entry by key (first match); a shared null value when absent or not a dict.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    // Dict keys in document order.
    const std::vector<std::string>& keys() const { return keys_; }

    static PlistValue makeString(Type type, std::string text);
    static PlistValue makeContainer(Type type);
    void append(PlistValue value);                   // arrays
    void insert(std::string key, PlistValue value);  // dicts

private:
    Type type_ = Type::Null;
    std::string text_;
    std::vector<std::string> keys_;
    std::vector<PlistValue> items_;
};

class PlistParser {
public:
    // Deepest nesting of arrays and dicts accepted.
    static constexpr int kMaxDepth = 64;

    // The root value (normally a dict) or a null value, with one log line, for unreadable or malformed input.
    static PlistValue parseText(const std::string& xml);
    static PlistValue parseFile(const std::string& path);
};

// "{x,y}" and "{{x,y},{w,h}}" texts of sprite sheets. False when the text does not have the shape.
bool parsePlistPair(const std::string& text, double& a, double& b);
bool parsePlistRect(const std::string& text, double& x, double& y, double& w, double& h);

}  // namespace engine
