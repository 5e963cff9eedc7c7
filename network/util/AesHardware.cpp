#include "network/util/AesHardware.h"

#if defined(__x86_64__) || defined(__i386__)

#include <wmmintrin.h>

// Only these functions use AES and SSE2 instructions; the rest of the library builds for the baseline
// CPU and reaches them after the run-time check.
#define HC_AES_TARGET __attribute__((target("aes,sse2")))

namespace aes_hw {

namespace {

constexpr size_t kLanes = 8;  // blocks in flight, to hide the latency of the round instruction

HC_AES_TARGET void loadKeys(const unsigned char* roundKeys, int rounds, __m128i* k) {
    for (int r = 0; r <= rounds; ++r)
        k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * r));
}

struct Encrypt {
    HC_AES_TARGET static __m128i round(__m128i x, __m128i k) { return _mm_aesenc_si128(x, k); }
    HC_AES_TARGET static __m128i last(__m128i x, __m128i k) { return _mm_aesenclast_si128(x, k); }
};

struct Decrypt {
    HC_AES_TARGET static __m128i round(__m128i x, __m128i k) { return _mm_aesdec_si128(x, k); }
    HC_AES_TARGET static __m128i last(__m128i x, __m128i k) { return _mm_aesdeclast_si128(x, k); }
};

// ECB over whole blocks; Dir picks the cipher direction (decryption takes the inverse schedule).
template <typename Dir>
HC_AES_TARGET void runBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in,
                             unsigned char* out, size_t blocks) {
    __m128i k[15];
    loadKeys(roundKeys, rounds, k);
    const __m128i* src = reinterpret_cast<const __m128i*>(in);
    __m128i* dst = reinterpret_cast<__m128i*>(out);
    size_t i = 0;
    for (; i + kLanes <= blocks; i += kLanes) {
        __m128i x[kLanes];
        for (size_t j = 0; j < kLanes; ++j) x[j] = _mm_xor_si128(_mm_loadu_si128(src + i + j), k[0]);
        for (int r = 1; r < rounds; ++r)
            for (size_t j = 0; j < kLanes; ++j) x[j] = Dir::round(x[j], k[r]);
        for (size_t j = 0; j < kLanes; ++j) _mm_storeu_si128(dst + i + j, Dir::last(x[j], k[rounds]));
    }
    for (; i < blocks; ++i) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(src + i), k[0]);
        for (int r = 1; r < rounds; ++r) x = Dir::round(x, k[r]);
        _mm_storeu_si128(dst + i, Dir::last(x, k[rounds]));
    }
}

}  // namespace

bool available() {
    __builtin_cpu_init();  // may run before the run-time's own CPU probe (static initialisation)
    return __builtin_cpu_supports("aes");
}

HC_AES_TARGET void encryptBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in,
                                 unsigned char* out, size_t blocks) {
    runBlocks<Encrypt>(roundKeys, rounds, in, out, blocks);
}

HC_AES_TARGET void decryptBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in,
                                 unsigned char* out, size_t blocks) {
    runBlocks<Decrypt>(roundKeys, rounds, in, out, blocks);
}

}  // namespace aes_hw

#else

namespace aes_hw {

bool available() {
    return false;
}
void encryptBlocks(const unsigned char*, int, const unsigned char*, unsigned char*, size_t) {}
void decryptBlocks(const unsigned char*, int, const unsigned char*, unsigned char*, size_t) {}

}  // namespace aes_hw

#endif
