/*
 * Turns property list XML into a tree of PlistValue nodes and reads numbers out of the texts those
 * nodes keep. parseFile loads the bytes and hands them to parseText, which lets tinyxml2 build a
 * document and then has convert copy it recursively, so the result doesn't depend on the document
 * afterwards. Scalars stay as text and are parsed anew on each asDouble, asInt or asBool call. Any
 * error inside the tree gives up the whole result. The brace readers at the end share parseNumber
 * with the accessors, so both follow the same number rules.
 */
#include "platform/engine/art/PlistParser.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {

// One constant null that at and operator[] can return by reference. Since looking up a key in it
// yields null again, chained lookups need no check between steps.
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

// Accepts a text only if it is one finite number with optional blanks around it: " 12 " gives 12,
// while "12px" and "" fail. out is written only on success.
bool parseNumber(const std::string& text, double& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
    if (!*begin) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so a stale ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end) return false;
    out = v;
    return true;
}

const char* textOf(const tinyxml2::XMLElement* e) {
    // GetText returns null for an element without text, such as an empty string element, and a
    // std::string can't be built from null.
    const char* t = e->GetText();
    return t ? t : "";
}

// Fills out from one element, recursing for containers. False travels up through all levels, and
// out may then hold a partly filled container.
bool convert(const tinyxml2::XMLElement* e, int depth, PlistValue& out) {
    const char* name = e->Name();
    using T = PlistValue::Type;
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        // The root is at depth 0, so containers at depths 0 to 63 pass and one at 64 is refused.
        // This bounds the recursion here.
        if (depth >= PlistParser::kMaxDepth) {
            HC_LOGW("PlistParser: nesting deeper than %d", PlistParser::kMaxDepth);
            return false;
        }
        // Only "dict" and "array" get this far, so the first letter tells them apart.
        const bool dict = name[0] == 'd';
        out = PlistValue::makeContainer(dict ? T::Dict : T::Array);
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (dict) {
                if (std::strcmp(c->Name(), "key") != 0) {
                    HC_LOGW("PlistParser: <%s> where a <key> belongs (line %d)", c->Name(), c->GetLineNum());
                    return false;
                }
                std::string key = textOf(c);
                // A dict lists key and value as siblings, so each round consumes two elements:
                // this step moves from the key to its value, the loop header on to the next key.
                c = c->NextSiblingElement();
                if (!c) {
                    HC_LOGW("PlistParser: key \"%s\" has no value", key.c_str());
                    return false;
                }
                PlistValue v;
                if (!convert(c, depth + 1, v)) return false;
                out.insert(std::move(key), std::move(v));
            } else {
                PlistValue v;
                if (!convert(c, depth + 1, v)) return false;
                out.append(std::move(v));
            }
        }
        return true;
    }
    if (std::strcmp(name, "string") == 0)
        out = PlistValue::makeString(T::String, textOf(e));
    else if (std::strcmp(name, "integer") == 0)
        out = PlistValue::makeString(T::Integer, textOf(e));
    else if (std::strcmp(name, "real") == 0)
        out = PlistValue::makeString(T::Real, textOf(e));
    else if (std::strcmp(name, "true") == 0)
        out = PlistValue::makeString(T::Boolean, "true");
    else if (std::strcmp(name, "false") == 0)
        out = PlistValue::makeString(T::Boolean, "false");
    else if (std::strcmp(name, "date") == 0)
        out = PlistValue::makeString(T::Date, textOf(e));
    else if (std::strcmp(name, "data") == 0)
        out = PlistValue::makeString(T::Data, textOf(e));
    else {
        HC_LOGW("PlistParser: unknown element <%s> (line %d)", name, e->GetLineNum());
        return false;
    }
    return true;
}

}  // namespace

// A boolean counts as 1 or 0. Dates, data, containers and null give the fallback without a parse.
double PlistValue::asDouble(double fallback) const {
    if (type_ == Type::Boolean) return text_ == "true" ? 1.0 : 0.0;
    if (type_ != Type::Integer && type_ != Type::Real && type_ != Type::String) return fallback;
    double v = 0;
    return parseNumber(text_, v) ? v : fallback;
}

int64_t PlistValue::asInt(int64_t fallback) const {
    // NaN serves as the marker for "no number", because parseNumber refuses non-finite values and
    // so can't produce it.
    double v = asDouble(NAN);
    // The limits lie just inside the int64_t range of about 9.22e18, as casting a double outside
    // that range is undefined. The cast drops the fraction: "2.9" gives 2.
    if (std::isnan(v) || v < -9.2e18 || v > 9.2e18) return fallback;
    return static_cast<int64_t>(v);
}

bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Boolean) return text_ == "true";
    if (type_ == Type::String && (text_ == "true" || text_ == "YES")) return true;
    if (type_ == Type::String && (text_ == "false" || text_ == "NO")) return false;
    // Other texts are judged as numbers: the string "1" is true and "0" false, while "maybe" gives
    // the fallback.
    double v = asDouble(NAN);
    return std::isnan(v) ? fallback : v != 0.0;
}

const PlistValue& PlistValue::at(size_t index) const {
    return index < items_.size() ? items_[index] : nullValue();
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return nullValue();
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return items_[i];
    return nullValue();
}

bool PlistValue::has(const std::string& key) const {
    if (type_ != Type::Dict) return false;
    for (const std::string& k : keys_)
        if (k == key) return true;
    return false;
}

PlistValue PlistValue::makeString(Type type, std::string text) {
    PlistValue v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::makeContainer(Type type) {
    PlistValue v;
    v.type_ = type;
    return v;
}

void PlistValue::append(PlistValue value) {
    if (type_ == Type::Array) items_.push_back(std::move(value));
}

// keys_ and items_ grow together, so that keys_[i] always names items_[i]. A duplicate key is kept
// as a further entry that lookup by key doesn't reach.
void PlistValue::insert(std::string key, PlistValue value) {
    if (type_ != Type::Dict) return;
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

PlistValue PlistParser::parseText(const std::string& xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        HC_LOGW("PlistParser::parseText: malformed XML: %s", doc.ErrorStr());
        return PlistValue();
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The value sits inside the plist wrapper. A document without the wrapper is taken with its
    // root element as the value.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        HC_LOGW("PlistParser::parseText: no root value");
        return PlistValue();
    }
    PlistValue out;
    // A fresh null is returned instead of out, which may be half filled after a failure.
    if (!convert(root, 0, out)) return PlistValue();
    return out;
}

PlistValue PlistParser::parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        HC_LOGW("PlistParser::parseFile: cannot open %s", path.c_str());
        return PlistValue();
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseText(text);
}

namespace {

// Reads numbers separated by ',' with any '{', '}' and blanks around them; exactly `count` expected.
bool parseBraced(const std::string& text, double* out, int count) {
    // Braces become blanks, which parseNumber skips: "{{2,3},{40,50}}" leaves the pieces 2, 3, 40
    // and 50 between commas. Only the balance of the braces is checked, not how they group the
    // numbers.
    std::string cleaned;
    int depth = 0;
    for (char c : text) {
        if (c == '{') {
            ++depth;
            cleaned += ' ';
        } else if (c == '}') {
            if (--depth < 0) return false;
            cleaned += ' ';
        } else {
            cleaned += c;
        }
    }
    if (depth != 0) return false;
    int n = 0;
    size_t start = 0;
    // The test includes start equal to the size, so that a trailing comma yields a last empty
    // piece, which parseNumber refuses.
    while (start <= cleaned.size()) {
        size_t comma = cleaned.find(',', start);
        std::string piece =
            cleaned.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The count is tested first, so a surplus number is refused before it could be written
        // past the end of out.
        if (n >= count || !parseNumber(piece, out[n])) return false;
        ++n;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return n == count;
}

}  // namespace

bool parsePlistPair(const std::string& text, double& a, double& b) {
    // Read into a local array first, so that a and b keep their values when the text is refused.
    double v[2];
    if (!parseBraced(text, v, 2)) return false;
    a = v[0];
    b = v[1];
    return true;
}

bool parsePlistRect(const std::string& text, double& x, double& y, double& w, double& h) {
    double v[4];
    if (!parseBraced(text, v, 4)) return false;
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    return true;
}

}  // namespace engine
