#include "network/util/AesHardware.h"

#if defined(__x86_64__) || defined(__i386__)

#include <wmmintrin.h>

// Only these functions use AES and SSE2 instructions; the rest of the library builds for the baseline
// CPU and reaches them after the run-time check.
#define HC_AES_TARGET __attribute__((target("aes,sse2")))

#define HC_AES_BLOCKS 1

namespace aes_hw {

namespace {

// Round key r, loaded where it is used: copying the whole schedule first costs a memcpy per record.
struct Keys {
    const unsigned char* bytes;
    HC_AES_TARGET __m128i operator[](int r) const {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * r));
    }
};

struct Encrypt {
    HC_AES_TARGET static __m128i round(__m128i x, __m128i k) { return _mm_aesenc_si128(x, k); }
    HC_AES_TARGET static __m128i last(__m128i x, __m128i k) { return _mm_aesenclast_si128(x, k); }
};

struct Decrypt {
    HC_AES_TARGET static __m128i round(__m128i x, __m128i k) { return _mm_aesdec_si128(x, k); }
    HC_AES_TARGET static __m128i last(__m128i x, __m128i k) { return _mm_aesdeclast_si128(x, k); }
};

// N blocks side by side through all rounds; Dir picks the cipher direction (decryption takes the
// inverse schedule).
template <typename Dir, size_t N>
HC_AES_TARGET inline void lanes(const Keys& k, int rounds, const unsigned char* in, unsigned char* out) {
    const __m128i* src = reinterpret_cast<const __m128i*>(in);
    __m128i* dst = reinterpret_cast<__m128i*>(out);
    __m128i x[N];
    for (size_t j = 0; j < N; ++j) x[j] = _mm_xor_si128(_mm_loadu_si128(src + j), k[0]);
    for (int r = 1; r < rounds; ++r)
        for (size_t j = 0; j < N; ++j) x[j] = Dir::round(x[j], k[r]);
    for (size_t j = 0; j < N; ++j) _mm_storeu_si128(dst + j, Dir::last(x[j], k[rounds]));
}

}  // namespace

bool available() {
    __builtin_cpu_init();  // may run before the run-time's own CPU probe (static initialisation)
    return __builtin_cpu_supports("aes");
}

}  // namespace aes_hw

#elif defined(__aarch64__)

#include <arm_neon.h>
#include <sys/auxv.h>

#ifndef HWCAP_AES
#define HWCAP_AES (1 << 3)
#endif

// Only these functions use the ARMv8 cryptography extension; the rest of the library builds for the
// baseline CPU and reaches them after the run-time check.
#define HC_AES_TARGET __attribute__((target("+crypto")))

#define HC_AES_BLOCKS 1

namespace aes_hw {

namespace {

// ARM's AESE adds the round key before SubBytes and ShiftRows, and AESMC is MixColumns apart: a round
// of the FIPS-197 cipher with key k[r] is AESMC(AESE(x, k[r - 1])) followed by the next key, and the
// last round AESE with k[rounds - 1], then an XOR with k[rounds]. The decryption schedule here is the
// equivalent inverse cipher's, so AESD and AESIMC mirror it exactly.
struct Encrypt {
    HC_AES_TARGET static uint8x16_t round(uint8x16_t x, uint8x16_t k) { return vaesmcq_u8(vaeseq_u8(x, k)); }
    HC_AES_TARGET static uint8x16_t last(uint8x16_t x, uint8x16_t k) { return vaeseq_u8(x, k); }
};

struct Decrypt {
    HC_AES_TARGET static uint8x16_t round(uint8x16_t x, uint8x16_t k) { return vaesimcq_u8(vaesdq_u8(x, k)); }
    HC_AES_TARGET static uint8x16_t last(uint8x16_t x, uint8x16_t k) { return vaesdq_u8(x, k); }
};

// N blocks side by side through all rounds.
// Round key r, loaded where it is used: copying the whole schedule first costs a memcpy per record.
struct Keys {
    const unsigned char* bytes;
    HC_AES_TARGET uint8x16_t operator[](int r) const { return vld1q_u8(bytes + 16 * r); }
};

template <typename Dir, size_t N>
HC_AES_TARGET inline void lanes(const Keys& k, int rounds, const unsigned char* in, unsigned char* out) {
    uint8x16_t x[N];
    for (size_t j = 0; j < N; ++j) x[j] = vld1q_u8(in + 16 * j);
    for (int r = 0; r < rounds - 1; ++r)
        for (size_t j = 0; j < N; ++j) x[j] = Dir::round(x[j], k[r]);
    for (size_t j = 0; j < N; ++j)
        vst1q_u8(out + 16 * j, veorq_u8(Dir::last(x[j], k[rounds - 1]), k[rounds]));
}

}  // namespace

bool available() {
    return (getauxval(AT_HWCAP) & HWCAP_AES) != 0;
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

#if defined(HC_AES_BLOCKS)

// The same on both CPUs, over Encrypt/Decrypt, Keys and lanes above.
namespace aes_hw {

namespace {

constexpr size_t kLanes = 8;  // blocks in flight, to hide the latency of the round instructions

// ECB over whole blocks: groups of eight, then the rest as one group, so that a short record's blocks
// overlap too.
template <typename Dir>
HC_AES_TARGET void runBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in,
                             unsigned char* out, size_t blocks) {
    const Keys k{roundKeys};
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes)
        lanes<Dir, kLanes>(k, rounds, in, out);
    switch (blocks) {
        case 7:
            lanes<Dir, 7>(k, rounds, in, out);
            break;
        case 6:
            lanes<Dir, 6>(k, rounds, in, out);
            break;
        case 5:
            lanes<Dir, 5>(k, rounds, in, out);
            break;
        case 4:
            lanes<Dir, 4>(k, rounds, in, out);
            break;
        case 3:
            lanes<Dir, 3>(k, rounds, in, out);
            break;
        case 2:
            lanes<Dir, 2>(k, rounds, in, out);
            break;
        case 1:
            lanes<Dir, 1>(k, rounds, in, out);
            break;
        default:
            break;
    }
}

}  // namespace

HC_AES_TARGET void encryptBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in,
                                 unsigned char* out, size_t blocks) {
    runBlocks<Encrypt>(roundKeys, rounds, in, out, blocks);
}

HC_AES_TARGET void decryptBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in,
                                 unsigned char* out, size_t blocks) {
    runBlocks<Decrypt>(roundKeys, rounds, in, out, blocks);
}

}  // namespace aes_hw

#endif
