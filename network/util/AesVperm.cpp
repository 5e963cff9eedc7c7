#include "network/util/AesVperm.h"

#include <cstdint>

#include "network/util/AesTables.h"
#include "network/util/AesVpermTables.h"

// How the state is carried (the tables' derivation is tools/gen_aes_vperm_tables.py):
// - Encryption holds each state byte as its tower-field image, decryption as the tower image of
//   affine^-1(byte ^ 0x63), so that each round's inversion starts from the state's nibbles and its
//   output lookups give the next state directly; the constants the S-box adds are in the round keys.
// - Rows are never shifted: after round r the bytes are held in the order ShiftRows^-r (encryption)
//   and the column rotations of round r + 1 are permuted to match; the keys are stored in the same
//   order and one shuffle after the last round gives the block back in AES's order.

namespace aes_vperm {

namespace {

// A GF(2)-linear byte map given by its low- and high-nibble tables.
inline uint8_t mapped(const uint8_t (&pair)[2][16], uint8_t b) {
    return static_cast<uint8_t>(pair[0][b & 15] ^ pair[1][b >> 4]);
}

// Round key r for the vector path: linear map `pair` of (key ^ add), in the order round r leaves the
// state (`hold` is that order for r % 4, as a gather).
void prepareKey(const uint8_t (&pair)[2][16], const unsigned char* key, uint8_t add, const uint8_t* hold,
                unsigned char* out) {
    for (int i = 0; i < 16; ++i) out[i] = mapped(pair, static_cast<uint8_t>(key[hold[i]] ^ add));
}

}  // namespace

void prepareKeys(const unsigned char* ekBytes, const unsigned char* dkBytes, int rounds,
                 unsigned char* encKeys, unsigned char* decKeys) {
    for (int r = 0; r < rounds; ++r) {
        // The first encryption key meets the plain block, which has no S-box constant in it.
        prepareKey(kEncIn, ekBytes + 16 * r, r == 0 ? 0x00 : 0x63, kEncHold[r & 3], encKeys + 16 * r);
        prepareKey(kDecIn, dkBytes + 16 * r, 0x63, kDecHold[r & 3], decKeys + 16 * r);
    }
    // The last round leaves AES's bytes; encryption's S-box constant is still to add there.
    for (int i = 0; i < 16; ++i) {
        encKeys[16 * rounds + i] = static_cast<unsigned char>(ekBytes[16 * rounds + i] ^ 0x63);
        decKeys[16 * rounds + i] = dkBytes[16 * rounds + i];
    }
}

}  // namespace aes_vperm

#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

// Only these functions use SSSE3; the rest of the library builds for the baseline CPU and reaches them
// after the run-time check.
#define HC_VPERM_TARGET __attribute__((target("ssse3")))

namespace aes_vperm {

namespace {

struct Ops {
    using V = __m128i;
    HC_VPERM_TARGET static V load(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    HC_VPERM_TARGET static void store(unsigned char* p, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    HC_VPERM_TARGET static V table(const uint8_t* t) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
    }
    // table[index] per byte; an index with its top bit set reads 0.
    HC_VPERM_TARGET static V lookup(V table, V index) { return _mm_shuffle_epi8(table, index); }
    HC_VPERM_TARGET static V xor_(V a, V b) { return _mm_xor_si128(a, b); }
    HC_VPERM_TARGET static V lowNibbles(V s) { return _mm_and_si128(s, _mm_set1_epi8(0x0F)); }
    // The low nibbles cleared first, so the 16-bit shift moves nothing across bytes.
    HC_VPERM_TARGET static V highNibbles(V s) {
        return _mm_srli_epi16(_mm_andnot_si128(_mm_set1_epi8(0x0F), s), 4);
    }
};

}  // namespace

bool available() {
    __builtin_cpu_init();  // may run before the run-time's own CPU probe (static initialisation)
    return __builtin_cpu_supports("ssse3");
}

bool withTablesAvailable() {
    return available();
}

}  // namespace aes_vperm

#define HC_VPERM_OPS 1
#define HC_VPERM_WITH_TABLES 1

#elif defined(__aarch64__)

#include <arm_neon.h>

#define HC_VPERM_TARGET

namespace aes_vperm {

namespace {

struct Ops {
    using V = uint8x16_t;
    static V load(const unsigned char* p) { return vld1q_u8(p); }
    static void store(unsigned char* p, V v) { vst1q_u8(p, v); }
    static V table(const uint8_t* t) { return vld1q_u8(t); }
    // table[index] per byte; an index of 16 or more reads 0.
    static V lookup(V table, V index) { return vqtbl1q_u8(table, index); }
    static V xor_(V a, V b) { return veorq_u8(a, b); }
    static V lowNibbles(V s) { return vandq_u8(s, vdupq_n_u8(0x0F)); }
    static V highNibbles(V s) { return vshrq_n_u8(s, 4); }
};

}  // namespace

bool available() {
    return true;  // NEON is part of every aarch64 CPU
}

// NEON's lookups take three operands, so the vector lanes alone take about half the tables' instructions
// a block; table lanes beside them would add more than they overlap (a third more instructions a block).
bool withTablesAvailable() {
    return false;
}

}  // namespace aes_vperm

#define HC_VPERM_OPS 1

#else

namespace aes_vperm {

bool available() {
    return false;
}
bool withTablesAvailable() {
    return false;
}
void encryptBlocks(const unsigned char*, int, const unsigned char*, unsigned char*, size_t) {}
void decryptBlocks(const unsigned char*, int, const unsigned char*, unsigned char*, size_t) {}

}  // namespace aes_vperm

#endif

#if defined(HC_VPERM_OPS)

// The same on both CPUs, over Ops above.
namespace aes_vperm {

namespace {

using V = Ops::V;

HC_VPERM_TARGET inline V x(V a, V b) {
    return Ops::xor_(a, b);
}

// The byte-wise linear map `pair` of b.
HC_VPERM_TARGET inline V linear(const uint8_t (&pair)[2][16], V b) {
    return x(Ops::lookup(Ops::table(pair[0]), Ops::lowNibbles(b)),
             Ops::lookup(Ops::table(pair[1]), Ops::highNibbles(b)));
}

// The inversion of every byte of s (a tower element aY + b as nibbles a, b), as the pair (g1, g2) of
// nibbles from which the output lookups give any linear function of the inverse. A zero divisor is
// looked up as 0x80, which the next lookup turns into 0.
HC_VPERM_TARGET inline void invert(V s, V& g1, V& g2) {
    const V lo = Ops::lowNibbles(s);
    const V hi = Ops::highNibbles(s);
    const V j = x(lo, hi);
    const V k = Ops::lookup(Ops::table(kInvK), lo);
    const V io = x(Ops::lookup(Ops::table(kInvHi), hi), k);
    const V jo = x(Ops::lookup(Ops::table(kInvJ), j), k);
    g1 = x(Ops::lookup(Ops::table(kInvIo), io), j);
    g2 = x(Ops::lookup(Ops::table(kInvJo), jo), hi);
}

HC_VPERM_TARGET inline V output(const uint8_t (&pair)[2][16], V g1, V g2) {
    return x(Ops::lookup(Ops::table(pair[0]), g1), Ops::lookup(Ops::table(pair[1]), g2));
}

HC_VPERM_TARGET inline V permute(V v, const uint8_t* order) {
    return Ops::lookup(v, Ops::table(order));
}

// The round work after the inversion, per direction: the next state from (g1, g2) of a round that is
// not the last (rot: that round's row rotation in the order the state is held, k: its key).
struct Encrypt {
    using Tables = aes_tables::Encrypt;
    static constexpr size_t kVectorLanesOfFour = 2;
    static constexpr const uint8_t (&kIn)[2][16] = kEncIn;
    static constexpr const uint8_t (&kRot)[4][2][16] = kEncRot;
    static constexpr const uint8_t (&kOut)[2][16] = kEncOut[2];
    static constexpr const uint8_t (&kLast)[4][16] = kEncLast;
    HC_VPERM_TARGET static V mix(V g1, V g2, const uint8_t (&rot)[2][16], V k) {
        // MixColumns of a = S(x): row i gets 2a_i ^ 3a_{i+1} ^ a_{i+2} ^ a_{i+3}, as
        // q ^ rot1(q ^ rot2(a)) with q = 2a ^ rot1(a).
        const V a = output(kEncOut[0], g1, g2);
        const V q = x(output(kEncOut[1], g1, g2), permute(a, rot[0]));
        return x(x(q, k), permute(x(q, permute(a, rot[1])), rot[0]));
    }
};

struct Decrypt {
    using Tables = aes_tables::Decrypt;
    static constexpr size_t kVectorLanesOfFour = 3;
    static constexpr const uint8_t (&kIn)[2][16] = kDecIn;
    static constexpr const uint8_t (&kRot)[4][16] = kDecRot;
    static constexpr const uint8_t (&kOut)[2][16] = kDecOut[4];
    static constexpr const uint8_t (&kLast)[4][16] = kDecLast;
    HC_VPERM_TARGET static V mix(V g1, V g2, const uint8_t (&rot)[16], V k) {
        // InvMixColumns: row i gets 14x_i ^ 11x_{i+1} ^ 13x_{i+2} ^ 9x_{i+3}, as
        // 14x ^ rot1(11x ^ rot1(13x ^ rot1(9x))) (fewer registers live than three rotations).
        V m = permute(output(kDecOut[3], g1, g2), rot);
        m = permute(x(m, output(kDecOut[2], g1, g2)), rot);
        m = permute(x(m, output(kDecOut[1], g1, g2)), rot);
        return x(x(m, output(kDecOut[0], g1, g2)), k);
    }
};

// N blocks side by side, a round at a time, so that one block's lookups wait on each other while the
// others' run.
template <typename Dir, size_t N>
struct Lanes {
    V s[N == 0 ? 1 : N];

    [[gnu::always_inline]] HC_VPERM_TARGET void start(const unsigned char* keys, const unsigned char* in) {
        const V k0 = Ops::load(keys);
#pragma GCC unroll 8
        for (size_t j = 0; j < N; ++j) s[j] = x(linear(Dir::kIn, Ops::load(in + 16 * j)), k0);
    }

    // Round r, 0 < r < rounds.
    [[gnu::always_inline]] HC_VPERM_TARGET void round(const unsigned char* keys, int r) {
        const auto& rot = Dir::kRot[(r - 1) & 3];
        const V k = Ops::load(keys + 16 * r);
#pragma GCC unroll 8
        for (size_t j = 0; j < N; ++j) {
            V g1, g2;
            invert(s[j], g1, g2);
            s[j] = Dir::mix(g1, g2, rot, k);
        }
    }

    [[gnu::always_inline]] HC_VPERM_TARGET void finish(const unsigned char* keys, int rounds,
                                                       unsigned char* out) const {
        const V k = Ops::load(keys + 16 * rounds);
#pragma GCC unroll 8
        for (size_t j = 0; j < N; ++j) {
            V g1, g2;
            invert(s[j], g1, g2);
            Ops::store(out + 16 * j, x(permute(output(Dir::kOut, g1, g2), Dir::kLast[rounds & 3]), k));
        }
    }
};

// N vector lanes, then M table lanes (keyed by the FIPS-197 words rk), through all rounds in one loop.
// The shuffles keep the vector units busy and the table lookups the integer units and the load ports;
// one loop for both lets the processor overlap them round by round, which two separate loops (each
// far longer than what the processor looks ahead over) would leave idle by turns.
template <typename Dir, size_t N, size_t M>
HC_VPERM_TARGET inline void group(const unsigned char* keys, const uint32_t* rk, int rounds,
                                  const unsigned char* in, unsigned char* out) {
    Lanes<Dir, N> v;
    aes_tables::Lanes<typename Dir::Tables, M> t;
    if constexpr (N != 0) v.start(keys, in);
    if constexpr (M != 0) t.start(rk, in + 16 * N);
    for (int r = 1; r < rounds; ++r) {
        if constexpr (N != 0) v.round(keys, r);
        if constexpr (M != 0) t.round(rk + 4 * r);
    }
    if constexpr (N != 0) v.finish(keys, rounds, out);
    if constexpr (M != 0) t.finish(rk + 4 * rounds, out + 16 * N);
}

// Blocks in flight: one block's round is a chain of about 14 dependent operations (2 cycles each on
// this x86), so two blocks leave the shuffle units idle; with four the units are busy and the state
// still fits the 16 registers of x86-64 (six and eight spill and measured no faster). A 64-byte record
// is one group.
constexpr size_t kLanes = 4;

// The last blocks < kLanes, as one group of `blocks` lanes.
template <typename Dir, size_t N>
HC_VPERM_TARGET void rest(const unsigned char* keys, int rounds, const unsigned char* in, unsigned char* out,
                          size_t blocks) {
    if constexpr (N != 0) {
        if (blocks == N)
            group<Dir, N, 0>(keys, nullptr, rounds, in, out);
        else
            rest<Dir, N - 1>(keys, rounds, in, out, blocks);
    }
}

// Groups of kLanes blocks, then the rest as one group.
template <typename Dir>
HC_VPERM_TARGET void runBlocks(const unsigned char* keys, int rounds, const unsigned char* in,
                               unsigned char* out, size_t blocks) {
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes)
        group<Dir, kLanes, 0>(keys, nullptr, rounds, in, out);
    rest<Dir, kLanes - 1>(keys, rounds, in, out, blocks);
}

#if defined(HC_VPERM_WITH_TABLES)

// A group of each split in a function of its own: with all of them inlined into the one below, the
// register allocation of the hot loops changed and measured up to 15% slower.
template <typename Dir, size_t N, size_t M>
[[gnu::noinline]] HC_VPERM_TARGET void separateGroup(const unsigned char* keys, const uint32_t* rk,
                                                     int rounds, const unsigned char* in,
                                                     unsigned char* out) {
    group<Dir, N, M>(keys, rk, rounds, in, out);
}

// Groups of four vector lanes and two table lanes (two blocks is where the table path alone is fastest),
// then the rest (one to five blocks) as one group split the way that measured fastest: the tables alone
// below three blocks; above, a group with both kinds of lanes is faster than either kind alone, so a
// 64-byte record is one group too (kVectorLanesOfFour of its blocks in vector lanes: encryption two,
// decryption three).
template <typename Dir>
HC_VPERM_TARGET void runWithTables(const unsigned char* keys, const uint32_t* rk, int rounds,
                                   const unsigned char* in, unsigned char* out, size_t blocks) {
    for (; blocks >= 6; blocks -= 6, in += 16 * 6, out += 16 * 6)
        separateGroup<Dir, 4, 2>(keys, rk, rounds, in, out);
    switch (blocks) {
        case 5:
            separateGroup<Dir, 3, 2>(keys, rk, rounds, in, out);
            break;
        case 4:
            separateGroup<Dir, Dir::kVectorLanesOfFour, 4 - Dir::kVectorLanesOfFour>(keys, rk, rounds, in,
                                                                                     out);
            break;
        case 3:
            separateGroup<Dir, 1, 2>(keys, rk, rounds, in, out);
            break;
        case 2:
            separateGroup<Dir, 0, 2>(keys, rk, rounds, in, out);
            break;
        case 1:
            separateGroup<Dir, 0, 1>(keys, rk, rounds, in, out);
            break;
        default:
            break;
    }
}

#endif  // HC_VPERM_WITH_TABLES

}  // namespace

HC_VPERM_TARGET void encryptBlocks(const unsigned char* encKeys, int rounds, const unsigned char* in,
                                   unsigned char* out, size_t blocks) {
    runBlocks<Encrypt>(encKeys, rounds, in, out, blocks);
}

HC_VPERM_TARGET void decryptBlocks(const unsigned char* decKeys, int rounds, const unsigned char* in,
                                   unsigned char* out, size_t blocks) {
    runBlocks<Decrypt>(decKeys, rounds, in, out, blocks);
}

#if defined(HC_VPERM_WITH_TABLES)

HC_VPERM_TARGET void encryptBlocksWithTables(const unsigned char* encKeys, const uint32_t* tableKeys,
                                             int rounds, const unsigned char* in, unsigned char* out,
                                             size_t blocks) {
    runWithTables<Encrypt>(encKeys, tableKeys, rounds, in, out, blocks);
}

HC_VPERM_TARGET void decryptBlocksWithTables(const unsigned char* decKeys, const uint32_t* tableKeys,
                                             int rounds, const unsigned char* in, unsigned char* out,
                                             size_t blocks) {
    runWithTables<Decrypt>(decKeys, tableKeys, rounds, in, out, blocks);
}

#endif  // HC_VPERM_WITH_TABLES

}  // namespace aes_vperm

#endif

#if !defined(HC_VPERM_WITH_TABLES)

namespace aes_vperm {

void encryptBlocksWithTables(const unsigned char*, const uint32_t*, int, const unsigned char*, unsigned char*,
                             size_t) {}
void decryptBlocksWithTables(const unsigned char*, const uint32_t*, int, const unsigned char*, unsigned char*,
                             size_t) {}

}  // namespace aes_vperm

#endif
