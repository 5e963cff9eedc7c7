/*
 * Turns bytes into hex digits; to_hex starts from an empty string and relies on
 * EkrConvertHexToStr, which appends. The byte 0x4F becomes "4f".
 */
#include "network/util/HexText.h"

namespace {
constexpr char kDigits[] = "0123456789abcdef";
}

void EkrConvertHexToStr(const unsigned char* bytes, int n, std::string& out) {
    if (bytes == nullptr || n <= 0) return;
    out.reserve(out.size() + 2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
}

std::string to_hex(const unsigned char* bytes, int n) {
    std::string out;
    EkrConvertHexToStr(bytes, n, out);
    return out;
}
