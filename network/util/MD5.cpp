/*
 * Computes MD5 over data fed in pieces. EkrMD5Init sets the chaining state, EkrMD5Update gathers
 * bytes in the context's 64-byte buffer and runs MD5Transform on each full block, and EkrMD5Final
 * pads through EkrMD5Update before it writes the digest. The calls must come in that order on one
 * context, because count gives both the position in the buffer and the length appended at the end.
 * md5Hex runs the whole sequence for a string.
 */
#include "network/util/MD5.h"

#include <cstring>

#include "network/util/HexText.h"

namespace {

inline uint32_t rotl(uint32_t x, int s) {
    return (x << s) | (x >> (32 - s));
}

inline uint32_t loadLe(const unsigned char* p) {
    // Each byte is widened before its shift, since one promoted to int could overflow at << 24.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void storeLe(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// floor(abs(sin(i + 1)) * 2^32), RFC 1321 section 3.4.
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t kInit[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

}  // namespace

void MD5Transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = loadLe(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        const int round = i / 16;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                // The mask is mod 16: i = 16, 17 and 18 read words 1, 6 and 11.
                g = (5 * i + 1) & 15;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) & 15;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) & 15;
                break;
        }
        // The registers move along one place, with the new value in b and the old d in a. After 64
        // steps, a multiple of four, each is back in its own role.
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kT[i] + x[g], kShift[round][i & 3]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void EkrMD5Init(MD5_CTX* ctx, const uint32_t* initialState) {
    if (ctx == nullptr) return;
    ctx->count[0] = ctx->count[1] = 0;
    std::memcpy(ctx->state, initialState != nullptr ? initialState : kInit, sizeof ctx->state);
    std::memset(ctx->buffer, 0, sizeof ctx->buffer);
    std::memset(ctx->digest, 0, sizeof ctx->digest);
}

void EkrMD5Update(MD5_CTX* ctx, const unsigned char* data, unsigned n) {
    if (ctx == nullptr || data == nullptr || n == 0) return;
    unsigned index = (ctx->count[0] >> 3) & 0x3F;
    // The shift drops the top three bits of n, which n >> 29 adds to the high word: n = 0x20000000
    // adds 0 low and 1 high. A sum below its addend means the low word wrapped.
    const uint32_t bitsLow = static_cast<uint32_t>(n) << 3;
    ctx->count[0] += bitsLow;
    if (ctx->count[0] < bitsLow) ++ctx->count[1];
    ctx->count[1] += static_cast<uint32_t>(n) >> 29;

    const unsigned room = 64 - index;
    unsigned i = 0;
    // With index 10 and n = 200, 54 bytes complete the buffer, two blocks run straight from data
    // and 18 bytes stay buffered.
    if (n >= room) {
        std::memcpy(ctx->buffer + index, data, room);
        MD5Transform(ctx->state, ctx->buffer);
        for (i = room; i + 63 < n; i += 64) MD5Transform(ctx->state, data + i);
        index = 0;
    }
    std::memcpy(ctx->buffer + index, data + i, n - i);
}

void EkrMD5Final(MD5_CTX* ctx) {
    if (ctx == nullptr) return;
    unsigned char bits[8];
    // Saved before padding, because EkrMD5Update counts the padding bytes too.
    storeLe(bits, ctx->count[0]);
    storeLe(bits + 4, ctx->count[1]);
    static const unsigned char kPadding[64] = {0x80};
    const unsigned index = (ctx->count[0] >> 3) & 0x3F;
    // Padding ends at offset 56 of a block, leaving 8 bytes for the count: index 55 takes 1 byte,
    // index 56 takes 64 and runs into the next block.
    const unsigned padLen = index < 56 ? 56 - index : 120 - index;
    EkrMD5Update(ctx, kPadding, padLen);
    EkrMD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i) storeLe(ctx->digest + 4 * i, ctx->state[i]);
}

std::string md5Hex(const std::string& bytes) {
    MD5_CTX ctx;
    EkrMD5Init(&ctx);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    // EkrMD5Update takes an unsigned count: large inputs go in pieces.
    while (left > 0) {
        const unsigned n = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
        EkrMD5Update(&ctx, p, n);
        p += n;
        left -= n;
    }
    EkrMD5Final(&ctx);
    return to_hex(ctx.digest, 16);
}
