/*
 * Turns parameter maps into request text and into the digests that accompany it. The two builder
 * methods write escaped pairs through one shared stream, the second taking its names from split.
 * The signature functions go another way: they join the raw, unescaped values in the map's key
 * order, append the key and hash the result. So a value must be signed as it is and escaped only
 * for sending.
 */
#include "pay/UrlGenerator.h"

#include <cctype>
#include <cstring>

#include "network/util/HexText.h"
#include "network/util/MD5.h"
#include "pay/PaySettings.h"
#include "platform/engine/services/UrlEscape.h"

// Compares the common prefix without case and then puts the shorter key first, so "ab" comes
// before "ABC". The unsigned char casts are required because tolower is undefined for negative
// values other than EOF.
bool cmp_key::operator()(const std::string& a, const std::string& b) const {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string UrlGenerator::generatorUrlPara(const ParamMap& params, const std::string& base) {
    // The stream is a member shared by both builders, so leftovers are dropped before writing and
    // the text is dropped again after copying it out.
    stream_.str(std::string());
    stream_ << base;
    if (!base.empty()) stream_ << '?';
    for (const auto& entry : params) {
        stream_ << '&' << engine::urlEscape(entry.first) << '=' << engine::urlEscape(entry.second);
    }
    std::string out = stream_.str();
    stream_.str(std::string());
    return out;
}

std::string UrlGenerator::generatorUrlParaByParaList(ParamMap& params, const std::string& keyList) {
    stream_.str(std::string());
    // An empty list still yields one empty name, so the loop runs once and adds an empty key to
    // the map.
    for (const std::string& name : split(keyList, "&")) {
        stream_ << '&' << engine::urlEscape(name) << '=' << engine::urlEscape(params[name]);
    }
    std::string out = stream_.str();
    stream_.str(std::string());
    return out;
}

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            out += static_cast<char>(c);
        } else {
            // The high half of the byte comes first: '/' is 0x2f and becomes "%2f".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string digestToHex(const unsigned char digest[16]) {
    return to_hex(digest, 16);
}

std::string encriptyNonceStr(const std::string& a, const std::string& b) {
    return md5Hex(a + b);
}

// For a=1, b empty, c=3 and the key K the hashed text is "a=1&c=3K". The second MD5 runs over the
// hex text of the first, not over its 16 raw bytes.
std::string encriptyUrlWithKey(const SignMap& params, const std::string& key) {
    std::string text;
    for (const auto& entry : params) {
        if (entry.second.empty()) continue;
        text += entry.first + "=" + entry.second + "&";
    }
    // Removes the "&" after the last pair. The guard matters when no entry has a value, as
    // pop_back on an empty string is undefined; then the key alone is hashed.
    if (!text.empty()) text.pop_back();
    text += key;
    return md5Hex(md5Hex(text));
}

std::string encriptyUrl(const SignMap& params) {
    return encriptyUrlWithKey(params, pay_settings::signKey());
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator is found at every position without moving start, so the loop below would
    // not end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        // Neighbouring separators give an empty piece: "a&&b" becomes "a", "" and "b".
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}
