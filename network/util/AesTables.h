#pragma once
// AES by round tables (each state byte's S-box and mixing contribution looked up as one word), in
// portable C++: the round-table path of CRijndael, and the table lanes that the vector-permute path
// runs beside its own. A block is held as four column words in FIPS-197 order (the first byte of a
// column in the top byte); round keys are the FIPS-197 schedule's words, or the equivalent inverse
// cipher's for decryption.
//
// The table indices are state bytes, so unlike the vector-permute path these lookups do not run in
// constant time.

#include <cstddef>
#include <cstdint>

namespace aes_tables {

constexpr uint8_t xtime(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b != 0) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t rotl8(uint8_t x, int s) {
    return static_cast<uint8_t>((x << s) | (x >> (8 - s)));
}
constexpr uint32_t rotr32(uint32_t x, int s) {
    return s == 0 ? x : (x >> s) | (x << (32 - s));
}

// S-boxes, round tables and round constants, derived from GF(2^8) arithmetic at compile time.
struct Tables {
    uint8_t sbox[256];
    uint8_t inv[256];
    uint32_t te[4][256];
    uint32_t td[4][256];
    uint32_t rcon[10];
};

constexpr Tables makeTables() {
    Tables t{};
    // Walk the multiplicative group by its generator 3: p runs through every non-zero element and
    // q through their inverses in step, so the S-box takes 255 steps instead of a power per element
    // (which also stays inside clang's constant-evaluation budget).
    uint8_t p = 1;
    uint8_t q = 1;
    do {
        p = static_cast<uint8_t>(p ^ xtime(p));  // p * 3
        // q / 3, that is q * 0xF6
        q = static_cast<uint8_t>(q ^ (q << 1));
        q = static_cast<uint8_t>(q ^ (q << 2));
        q = static_cast<uint8_t>(q ^ (q << 4));
        if (q & 0x80) q = static_cast<uint8_t>(q ^ 0x09);
        const uint8_t s =
            static_cast<uint8_t>(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63);
        t.sbox[p] = s;
        t.inv[s] = p;
    } while (p != 1);
    t.sbox[0] = 0x63;  // 0 has no inverse; the affine step alone maps it
    t.inv[0x63] = 0;
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        const uint32_t e = uint32_t{gmul(s, 2)} << 24 | uint32_t{s} << 16 | uint32_t{s} << 8 | gmul(s, 3);
        const uint8_t v = t.inv[x];
        const uint32_t d = uint32_t{gmul(v, 14)} << 24 | uint32_t{gmul(v, 9)} << 16 |
                           uint32_t{gmul(v, 13)} << 8 | gmul(v, 11);
        for (int k = 0; k < 4; ++k) {
            t.te[k][x] = rotr32(e, 8 * k);
            t.td[k][x] = rotr32(d, 8 * k);
        }
    }
    uint8_t rc = 1;
    for (int i = 0; i < 10; ++i) {
        t.rcon[i] = uint32_t{rc} << 24;
        rc = xtime(rc);
    }
    return t;
}

inline constexpr Tables kT = makeTables();
static_assert(kT.sbox[0x00] == 0x63 && kT.sbox[0x53] == 0xED && kT.inv[0x63] == 0x00, "AES S-box");

inline uint32_t loadBe(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline void storeBe(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The two directions differ in their tables and in where a column's bytes come from: column c takes
// row i from column c + i * kStep (ShiftRows moves row i left by i, InvShiftRows right by i).
struct Encrypt {
    static constexpr const uint32_t (&kRound)[4][256] = kT.te;
    static constexpr const uint8_t (&kLast)[256] = kT.sbox;
    static constexpr size_t kStep = 1;
};
struct Decrypt {
    static constexpr const uint32_t (&kRound)[4][256] = kT.td;
    static constexpr const uint8_t (&kLast)[256] = kT.inv;
    static constexpr size_t kStep = 3;
};

// M blocks side by side, a round at a time: the blocks share no data, so the processor overlaps one
// block's table loads with the others', which one block alone leaves waiting on each other.
template <typename Dir, size_t M>
struct Lanes {
    uint32_t s[M == 0 ? 1 : M][4];

    [[gnu::always_inline]] void start(const uint32_t* rk, const unsigned char* in) {
#pragma GCC unroll 4
        for (size_t j = 0; j < M; ++j)
#pragma GCC unroll 4
            for (size_t c = 0; c < 4; ++c) s[j][c] = loadBe(in + 16 * j + 4 * c) ^ rk[c];
    }

    // A round before the last, with its four key words.
    [[gnu::always_inline]] void round(const uint32_t* rk) {
        const auto& t = Dir::kRound;
        const uint32_t k[4] = {rk[0], rk[1], rk[2], rk[3]};
        uint32_t n[M][4];
#pragma GCC unroll 4
        for (size_t c = 0; c < 4; ++c)
#pragma GCC unroll 4
            for (size_t j = 0; j < M; ++j)
                n[j][c] = t[0][s[j][c] >> 24] ^ t[1][(s[j][(c + Dir::kStep) & 3] >> 16) & 0xFF] ^
                          t[2][(s[j][(c + 2 * Dir::kStep) & 3] >> 8) & 0xFF] ^
                          t[3][s[j][(c + 3 * Dir::kStep) & 3] & 0xFF] ^ k[c];
#pragma GCC unroll 4
        for (size_t j = 0; j < M; ++j)
#pragma GCC unroll 4
            for (size_t c = 0; c < 4; ++c) s[j][c] = n[j][c];
    }

    // The last round (no mixing), with its key, written out.
    [[gnu::always_inline]] void finish(const uint32_t* rk, unsigned char* out) const {
        const uint8_t* b = Dir::kLast;
#pragma GCC unroll 4
        for (size_t j = 0; j < M; ++j)
#pragma GCC unroll 4
            for (size_t c = 0; c < 4; ++c)
                storeBe(out + 16 * j + 4 * c,
                        (uint32_t{b[s[j][c] >> 24]} << 24 |
                         uint32_t{b[(s[j][(c + Dir::kStep) & 3] >> 16) & 0xFF]} << 16 |
                         uint32_t{b[(s[j][(c + 2 * Dir::kStep) & 3] >> 8) & 0xFF]} << 8 |
                         b[s[j][(c + 3 * Dir::kStep) & 3] & 0xFF]) ^
                            rk[c]);
    }
};

// M blocks through all rounds; a function of its own, so that its loop's registers are allocated apart
// from the caller's (inlined it took 2-4% more instructions).
template <typename Dir, size_t M>
[[gnu::noinline]] inline void lanes(const uint32_t* rk, int rounds, const unsigned char* in,
                                    unsigned char* out) {
    Lanes<Dir, M> l;
    l.start(rk, in);
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        l.round(rk);
    }
    l.finish(rk + 4, out);
}

}  // namespace aes_tables
