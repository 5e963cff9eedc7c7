/*
 * Turns hex text into bytes and bytes into lower-case hex, which bytesFromHex() reads back
 * unchanged.
 */
#include "testing/netutil/Bytes.h"

#include <cctype>

namespace testing_support {

namespace {
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Two digits make a byte, even with a space between: "4 a" gives 0x4A. A last digit without a
// partner is dropped, so "4a7" gives that one byte too.
std::string bytesFromHex(const std::string& hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int v = nibble(c);
        if (v < 0) break;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 0x80 up do not index kDigits below zero.
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

}  // namespace testing_support
