/*
 * Holds one iconv descriptor from constructor to destructor, so a single object can serve many
 * conversions, and adds a UTF-8 encoder built from plain bit operations without iconv.
 */
#include "testing/hall/IconvOracle.h"

#include <iconv.h>

namespace testing_support {

IconvOracle::IconvOracle(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as -1 rather than null, so ok_ is what convert and the destructor
    // check before they touch cd_.
    ok_ = cd != reinterpret_cast<iconv_t>(-1);
    cd_ = ok_ ? cd : nullptr;
}

IconvOracle::~IconvOracle() {
    if (ok_) iconv_close(static_cast<iconv_t>(cd_));
}

bool IconvOracle::convert(const std::string& in, std::string& out) {
    out.clear();
    if (!ok_) return false;
    iconv_t cd = static_cast<iconv_t>(cd_);
    // This call returns the descriptor to its initial shift state, so a conversion that stopped
    // halfway cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    char buf[256];
    char* inPtr = src.empty() ? nullptr : &src[0];
    size_t inLeft = src.size();
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof(buf);
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, sizeof(buf) - outLeft);
        // A full buffer also yields -1, but with bytes written, and the loop simply goes on. Bad
        // or cut-off input after good output fails on the next pass, when nothing is written; out
        // then keeps the converted prefix.
        if (rc == static_cast<size_t>(-1) && outLeft == sizeof(buf)) return false;
    }
    char* outPtr = buf;
    size_t outLeft = sizeof(buf);
    // Stateful target charsets may need closing bytes to return to the initial state; this call
    // writes them.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, sizeof(buf) - outLeft);
    return true;
}

std::string utf8Of(unsigned cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        // U+00E9 gives C3 A9: the top bits 3 go into the lead byte and the low six bits 29 into
        // the continuation byte.
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace testing_support
