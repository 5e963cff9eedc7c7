#include "network/util/CCRC_32.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <smmintrin.h>
#include <wmmintrin.h>
#define HC_CRC_CLMUL 1
// Only these functions use PCLMULQDQ; the rest of the library builds for the baseline CPU and reaches
// them after the run-time check.
#define HC_CRC_TARGET __attribute__((target("pclmul,sse4.1")))
#elif defined(__aarch64__)
#include <arm_acle.h>
#include <sys/auxv.h>
#define HC_CRC_ARM 1
#ifndef HWCAP_CRC32
#define HWCAP_CRC32 (1 << 7)
#endif
#define HC_CRC_TARGET __attribute__((target("+crc")))
#endif

#if defined(__GNUC__)
#define HC_CRC_COLD __attribute__((noinline))
#else
#define HC_CRC_COLD
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the folding loops read words little-endian");

namespace {

constexpr uint64_t kPoly = 0x104C11DB7ull;  // x^32 + ... + 1, most significant term first

struct CrcTables {
    // t[0] is the byte-wise table of the reflected CRC-32; t[k][i] advances t[k-1][i] by one zero
    // byte, so eight bytes can be folded per step.
    uint32_t t[8][256];
};

constexpr CrcTables makeTables() {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = CCRC_32::Reflect(i, 8) << 24;
        for (int k = 0; k < 8; ++k) r = (r << 1) ^ ((r & 0x80000000u) ? static_cast<uint32_t>(kPoly) : 0u);
        tables.t[0][i] = CCRC_32::Reflect(r, 32);
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t prev = tables.t[k - 1][i];
            tables.t[k][i] = tables.t[0][prev & 0xFF] ^ (prev >> 8);
        }
    return tables;
}

constexpr CrcTables kTables = makeTables();
static_assert(kTables.t[0][1] == 0x77073096u, "reflected CRC-32 table");

void tableCalculate(const unsigned char* data, size_t n, uint32_t& crc) {
    const auto& t = kTables.t;
    uint32_t c = crc;
    while (n >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, data, 4);
        std::memcpy(&hi, data + 4, 4);
        lo ^= c;  // little-endian load: the first byte sits in the low byte
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        data += 8;
        n -= 8;
    }
    while (n-- > 0) c = t[0][(c ^ *data++) & 0xFF] ^ (c >> 8);
    crc = c;
}

#if defined(HC_CRC_CLMUL)

// Folding with carry-less multiplies over GF(2): a 128-bit remainder is carried forward over d bits
// by multiplying its halves with x^(d+32) and x^(d-32) mod P. In the reflected domain the constants
// are those remainders bit-reversed and shifted left by one.
constexpr uint64_t powerMod(int n) {  // x^n mod P
    uint64_t r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & (1ull << 32)) r ^= kPoly;
    }
    return r;
}

constexpr uint64_t reflect64(uint64_t v, int bits) {
    uint64_t r = 0;
    for (int i = 0; i < bits; ++i) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

constexpr uint64_t foldConstant(int n) {
    return reflect64(powerMod(n), 32) << 1;
}

// floor(x^64 / P), for the Barrett reduction.
constexpr uint64_t barrettQuotient() {
    uint64_t q = 0;
    unsigned __int128 r = static_cast<unsigned __int128>(1) << 64;
    for (int i = 64; i >= 32; --i) {
        if ((r >> i) & 1) {
            r ^= static_cast<unsigned __int128>(kPoly) << (i - 32);
            q |= 1ull << (i - 32);
        }
    }
    return q;
}

constexpr uint64_t kFold4Lo = foldConstant(4 * 128 + 32), kFold4Hi = foldConstant(4 * 128 - 32);
constexpr uint64_t kFold1Lo = foldConstant(128 + 32), kFold1Hi = foldConstant(128 - 32);
constexpr uint64_t kFold64 = foldConstant(64), kFold128 = foldConstant(128);
constexpr uint64_t kMu = reflect64(barrettQuotient(), 33), kPolyReflected = reflect64(kPoly, 33);
// The pair that carries a block over d further blocks, d = 1..7, for short runs folded side by side.
struct FoldPair {
    uint64_t lo, hi;
};
constexpr FoldPair kFoldBy[8] = {
    {0, 0},
    {foldConstant(1 * 128 + 32), foldConstant(1 * 128 - 32)},
    {foldConstant(2 * 128 + 32), foldConstant(2 * 128 - 32)},
    {foldConstant(3 * 128 + 32), foldConstant(3 * 128 - 32)},
    {foldConstant(4 * 128 + 32), foldConstant(4 * 128 - 32)},
    {foldConstant(5 * 128 + 32), foldConstant(5 * 128 - 32)},
    {foldConstant(6 * 128 + 32), foldConstant(6 * 128 - 32)},
    {foldConstant(7 * 128 + 32), foldConstant(7 * 128 - 32)},
};
static_assert(kFold1Lo == 0x1751997d0ull && kMu == 0x1f7011641ull && kPolyReflected == 0x1db710641ull,
              "folding constants of the reflected CRC-32");

HC_CRC_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                         next);
}

// v carried over d further blocks (without the next block added).
HC_CRC_TARGET inline __m128i carry(__m128i v, size_t d) {
    const __m128i k =
        _mm_set_epi64x(static_cast<long long>(kFoldBy[d].hi), static_cast<long long>(kFoldBy[d].lo));
    return _mm_xor_si128(_mm_clmulepi64_si128(v, k, 0x00), _mm_clmulepi64_si128(v, k, 0x11));
}

HC_CRC_TARGET inline __m128i load16(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Byte shuffles that move a block by r bytes: row r + 16 shifts down (toward the first byte), row r up
// by 16 - r; 0x80 gives a zero byte.
alignas(16) constexpr unsigned char kShifts[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The register after the message whose first 16 bytes (the register already added in) are x and whose
// n further bytes start at p: folded 16 bytes at a time, a last partial block by shifting the
// remainder, then reduced from 128 bits to 32.
HC_CRC_TARGET uint32_t clmulRun(__m128i x, const unsigned char* p, size_t n) {
    const __m128i fold1 = _mm_set_epi64x(static_cast<long long>(kFold1Hi), static_cast<long long>(kFold1Lo));
    if (n >= 112) {
        // Four lanes, so that the multiplies of one step overlap.
        const __m128i fold4 =
            _mm_set_epi64x(static_cast<long long>(kFold4Hi), static_cast<long long>(kFold4Lo));
        __m128i y = load16(p), z = load16(p + 16), w = load16(p + 32);
        p += 48;
        n -= 48;
        while (n >= 64) {
            x = fold(x, fold4, load16(p));
            y = fold(y, fold4, load16(p + 16));
            z = fold(z, fold4, load16(p + 32));
            w = fold(w, fold4, load16(p + 48));
            p += 64;
            n -= 64;
        }
        x = fold(fold(fold(x, fold1, y), fold1, z), fold1, w);
        for (; n >= 16; p += 16, n -= 16) x = fold(x, fold1, load16(p));
    } else if (n >= 16) {
        // A short run (a frame of a small record): every block is carried to the last one at once
        // instead of one after the other, so the multiplies overlap.
        const size_t more = n / 16;
        __m128i acc = _mm_xor_si128(carry(x, more), load16(p + 16 * (more - 1)));
        for (size_t i = 0; i + 1 < more; ++i)
            acc = _mm_xor_si128(acc, carry(load16(p + 16 * i), more - 1 - i));
        x = acc;
        p += 16 * more;
        n -= 16 * more;
    }
    if (n > 0) {
        // r more bytes: the message reads as 16 - r zero bytes, x, then the r bytes, i.e. the two
        // blocks (x moved up by 16 - r) and (x moved down by r, then the r bytes).
        const __m128i up = load16(kShifts + n);
        const __m128i down = load16(kShifts + 16 + n);
        const __m128i last = load16(p + n - 16);  // ends with the r bytes; the rest is already in x
        const __m128i second = _mm_blendv_epi8(last, _mm_shuffle_epi8(x, down), up);
        x = fold(_mm_shuffle_epi8(x, up), fold1, second);
    }
    // 128 bits to 64 in one step, its four words carried to the end side by side (the last needs no
    // multiply), then 64 to 32 by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    const __m128i even = _mm_and_si128(x, low32);  // words 0 and 2
    const __m128i odd = _mm_srli_epi64(x, 32);     // words 1 and 3
    const __m128i k02 = _mm_set_epi64x(static_cast<long long>(kFold64), static_cast<long long>(kFold128));
    const __m128i k1 = _mm_set_epi64x(0, static_cast<long long>(kFold1Hi));
    x = _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(even, k02, 0x00), _mm_clmulepi64_si128(even, k02, 0x11)),
        _mm_xor_si128(_mm_clmulepi64_si128(odd, k1, 0x00), _mm_srli_si128(odd, 8)));
    const __m128i barrett =
        _mm_set_epi64x(static_cast<long long>(kMu), static_cast<long long>(kPolyReflected));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    x = _mm_xor_si128(x, t);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
}

// n >= 16. With zeroAt <= 12, the four bytes from zeroAt on are read as zero.
HC_CRC_TARGET uint32_t clmulCalculate(const unsigned char* p, size_t n, uint32_t crc, int zeroAt) {
    __m128i x = load16(p);
    if (zeroAt >= 0) {
        const __m128i at = _mm_sub_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                        _mm_set1_epi8(static_cast<char>(zeroAt)));
        const __m128i word =
            _mm_and_si128(_mm_cmpgt_epi8(at, _mm_set1_epi8(-1)), _mm_cmplt_epi8(at, _mm_set1_epi8(4)));
        x = _mm_andnot_si128(word, x);
    }
    return clmulRun(_mm_xor_si128(x, _mm_cvtsi32_si128(static_cast<int>(crc))), p + 16, n - 16);
}

bool cpuHasCrc() {
    __builtin_cpu_init();  // may run before the run-time's own CPU probe (static initialisation)
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

// n >= 16; the same zeroAt as clmulCalculate.
uint32_t hardwareCalculate(const unsigned char* data, size_t n, uint32_t crc, int zeroAt) {
    return clmulCalculate(data, n, crc, zeroAt);
}

#elif defined(HC_CRC_ARM)

bool cpuHasCrc() {
    return (getauxval(AT_HWCAP) & HWCAP_CRC32) != 0;
}

// CRC32X and friends compute exactly this reflected CRC-32, eight bytes per instruction. n >= 16;
// with zeroAt <= 12, the four bytes from zeroAt on are read as zero.
HC_CRC_TARGET uint32_t hardwareCalculate(const unsigned char* data, size_t n, uint32_t crc, int zeroAt) {
    uint32_t c = crc;
    uint64_t w[2];
    std::memcpy(w, data, 16);
    if (zeroAt >= 0) std::memset(reinterpret_cast<unsigned char*>(w) + zeroAt, 0, 4);
    c = __crc32d(__crc32d(c, w[0]), w[1]);
    data += 16;
    n -= 16;
    for (; n >= 8; data += 8, n -= 8) {
        uint64_t v;
        std::memcpy(&v, data, 8);
        c = __crc32d(c, v);
    }
    for (; n > 0; ++data, --n) c = __crc32b(c, *data);
    return c;
}

#else

bool cpuHasCrc() {
    return false;
}

uint32_t hardwareCalculate(const unsigned char* data, size_t n, uint32_t crc, int) {
    tableCalculate(data, n, crc);
    return crc;
}

#endif

bool hardwareCrc() {
    static const bool available = cpuHasCrc();
    return available;
}

}  // namespace

CCRC_32::CCRC_32() : impl_(hardwareCrc() ? Impl::Hardware : Impl::Portable) {}

bool CCRC_32::hardwareAvailable() {
    return hardwareCrc();
}

bool CCRC_32::select(Impl impl) {
    if (impl == Impl::Hardware && !hardwareCrc()) return false;
    impl_ = impl;
    return true;
}

void CCRC_32::Calculate(const unsigned char* data, uint32_t n, uint32_t& crc) const {
    if (data == nullptr) return;
    if (impl_ == Impl::Hardware && n >= 16)
        crc = hardwareCalculate(data, n, crc, -1);
    else
        tableCalculate(data, n, crc);
}

uint32_t CCRC_32::CalcCRCZeroingWord(const void* data, uint32_t n, uint32_t pos) const {
    // A frame's check word: straight to the hardware path, without the general case's set-up.
    if (impl_ == Impl::Hardware && n >= 16 && pos <= 12 && data != nullptr)
        return ~hardwareCalculate(static_cast<const unsigned char*>(data), n, 0xFFFFFFFFu,
                                  static_cast<int>(pos));
    return zeroingWordGeneral(data, n, pos);
}

// Kept out of line, so that the frame's path above saves no registers for it.
HC_CRC_COLD uint32_t CCRC_32::zeroingWordGeneral(const void* data, uint32_t n, uint32_t pos) const {
    if (data == nullptr || n == 0) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    if (pos >= n) {
        tableCalculate(bytes, n, crc);
        return ~crc;
    }
    static const unsigned char kZeros[4] = {0, 0, 0, 0};
    const uint32_t zeros = n - pos < 4 ? n - pos : 4;
    Calculate(bytes, pos, crc);
    tableCalculate(kZeros, zeros, crc);
    Calculate(bytes + pos + zeros, n - pos - zeros, crc);
    return ~crc;
}

uint32_t CCRC_32::CalcCRC(const void* data, uint32_t n) const {
    if (data == nullptr || n == 0) return 0;
    uint32_t crc = 0xFFFFFFFFu;
    Calculate(static_cast<const unsigned char*>(data), n, crc);
    return ~crc;
}
