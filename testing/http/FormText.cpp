/*
 * Provides what a test needs to check a request target without the client's own code: an MD5
 * digest as hex, percent decoding, and a split into path and parameters, which passes each value
 * through the decoder.
 */
#include "testing/http/FormText.h"

#include <openssl/evp.h>

namespace testing_support {

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // The high half of the byte comes first, so D4 becomes "d4"; the 16 digest bytes give 32
        // lower-case characters.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string percentDecode(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two hex digits after the sign; otherwise the % is copied as it is, so "100%" and
        // "%4G" stay unchanged. A plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TargetQuery splitTarget(const std::string& target) {
    TargetQuery t;
    const size_t q = target.find('?');
    // Without a question mark, q is npos and substr returns the whole target as the path.
    t.path = target.substr(0, q);
    const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string piece = query.substr(start, end - start);
        const size_t eq = piece.find('=');
        const std::string name = piece.substr(0, eq);
        t.order.push_back(name);
        // For "x=1&y&x=%32", order holds x, y, x, while params holds "2" for x, the later value
        // replacing the first, and an empty string for y. Only the first = separates, so "a=b=c"
        // gives "b=c". Names are not decoded.
        t.params[name] = eq == std::string::npos ? std::string() : percentDecode(piece.substr(eq + 1));
        start = end + 1;
    }
    return t;
}

}  // namespace testing_support
