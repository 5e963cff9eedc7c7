/*
 * Draws decimal digits from getrandom and delivers them as a number, as characters or as an id.
 * Each public function collects its digits in a local array and writes to the caller only after
 * success, which keeps the output unchanged on failure.
 */
#include "network/util/RandomText.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "network/util/HexText.h"
#include "platform/engine/base/Log.h"

namespace {

constexpr int kMaxDigitChars = 32;

bool fillRandom(unsigned char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = getrandom(buf + got, n - got, 0);
        if (r < 0) {
            // A signal can interrupt the call before any byte arrives; that is retried, not
            // reported.
            if (errno == EINTR) continue;
            HC_LOGE("EkrCreateRandom: getrandom failed, errno=%d", errno);
            return false;
        }
        // getrandom may return fewer bytes than asked, so the loop goes on from got.
        got += static_cast<size_t>(r);
    }
    return true;
}

// n uniform digit characters into out (no terminator). Bytes of 250 and above are rejected so that
// every digit is equally likely.
bool randomDigits(char* out, int n) {
    unsigned char pool[64];
    int made = 0;
    while (made < n) {
        if (!fillRandom(pool, sizeof pool)) return false;
        for (size_t i = 0; i < sizeof pool && made < n; ++i) {
            // The values 0..249 hold each last digit 25 times; 250..255 would favour 0 to 5.
            if (pool[i] < 250) out[made++] = static_cast<char>('0' + pool[i] % 10);
        }
    }
    return true;
}

}  // namespace

int EkrCreateRandomNumbers(int& out, int n) {
    if (n < 0 || n > 8) return 0;
    char digits[8];
    if (!randomDigits(digits, n)) return 0;
    int value = 0;
    for (int i = 0; i < n; ++i) value = value * 10 + (digits[i] - '0');
    out = value;
    return 1;
}

int EkrCreateRandomBytes(char* buf, int n) {
    if (buf == nullptr || n < 0 || n > kMaxDigitChars) return 0;
    char digits[kMaxDigitChars];
    if (!randomDigits(digits, n)) return 0;
    std::memcpy(buf, digits, static_cast<size_t>(n));
    return 1;
}

int EkrCreateUniqueID(char* dst) {
    if (dst == nullptr) return 0;
    char digits[kMaxDigitChars];
    if (!EkrCreateRandomBytes(digits, kMaxDigitChars)) return 0;
    std::string hex;
    // The characters are converted, not their values: '7' is 0x37 and gives "37".
    EkrConvertHexToStr(reinterpret_cast<const unsigned char*>(digits), kMaxDigitChars, hex);
    std::memcpy(dst, hex.data(), 31);
    dst[31] = '\0';
    return 1;
}
