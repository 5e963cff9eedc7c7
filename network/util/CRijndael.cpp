#include "network/util/CRijndael.h"

#include <cstring>

#include "network/util/AesHardware.h"
#include "network/util/AesVperm.h"
#include "network/util/AesVpermTables.h"

namespace {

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
// Words follow FIPS-197 order: the first byte of a column in the top byte.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inv[256];
    uint32_t te[4][256];
    uint32_t td[4][256];
    uint32_t rcon[10];
};

constexpr AesTables makeTables() {
    AesTables t{};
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

constexpr AesTables kT = makeTables();
static_assert(kT.sbox[0x00] == 0x63 && kT.sbox[0x53] == 0xED && kT.inv[0x63] == 0x00, "AES S-box");

// The vector-permute path's tables, checked here for every byte against the S-boxes above: the
// nibble inversion followed by each output lookup pair must give the linear map of the S-box output
// that the path expects (its generator checks the same, and the whole cipher, from its own field
// arithmetic).
constexpr uint8_t vpLookup(const uint8_t (&table)[16], uint8_t index) {
    return (index & 0x80) ? 0 : table[index & 15];
}

constexpr uint8_t vpMapped(const uint8_t (&pair)[2][16], uint8_t b) {
    return static_cast<uint8_t>(pair[0][b & 15] ^ pair[1][b >> 4]);
}

constexpr uint8_t vpOutput(const uint8_t (&pair)[2][16], uint8_t t) {
    namespace v = aes_vperm;
    const uint8_t hi = static_cast<uint8_t>(t >> 4), lo = t & 15;
    const uint8_t j = static_cast<uint8_t>(hi ^ lo);
    const uint8_t k = vpLookup(v::kInvK, lo);
    const uint8_t g1 =
        static_cast<uint8_t>(vpLookup(v::kInvIo, static_cast<uint8_t>(vpLookup(v::kInvHi, hi) ^ k)) ^ j);
    const uint8_t g2 =
        static_cast<uint8_t>(vpLookup(v::kInvJo, static_cast<uint8_t>(vpLookup(v::kInvJ, j) ^ k)) ^ hi);
    return static_cast<uint8_t>(vpLookup(pair[0], g1) ^ vpLookup(pair[1], g2));
}

constexpr bool vectorPermuteTablesAgree() {
    namespace v = aes_vperm;
    for (int x = 0; x < 256; ++x) {
        // Encryption: state bytes are tower images; outputs S(x) ^ 0x63 and twice it, and the last
        // round's S(x) ^ 0x63 in AES's basis.
        const uint8_t s = static_cast<uint8_t>(kT.sbox[x] ^ 0x63);
        const uint8_t t = vpMapped(v::kEncIn, static_cast<uint8_t>(x));
        if (vpOutput(v::kEncOut[0], t) != vpMapped(v::kEncIn, s) ||
            vpOutput(v::kEncOut[1], t) != vpMapped(v::kEncIn, gmul(s, 2)) || vpOutput(v::kEncOut[2], t) != s)
            return false;
        // Decryption: state byte y is held as kDecIn(y ^ 0x63); outputs the multiples of InvSubBytes(y)
        // InvMixColumns takes, held the same way but for the constant, and the last round's plain byte.
        const uint8_t d = vpMapped(v::kDecIn, static_cast<uint8_t>(x ^ 0x63));
        const uint8_t inv = kT.inv[x];
        const uint8_t multiples[4] = {14, 11, 13, 9};
        for (int m = 0; m < 4; ++m)
            if (vpOutput(v::kDecOut[m], d) != vpMapped(v::kDecIn, gmul(inv, multiples[m]))) return false;
        if (vpOutput(v::kDecOut[4], d) != inv) return false;
    }
    return true;
}
static_assert(vectorPermuteTablesAgree(), "vector-permute tables");

inline uint32_t loadBe(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline void storeBe(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

inline uint32_t subWord(uint32_t w) {
    return uint32_t{kT.sbox[w >> 24]} << 24 | uint32_t{kT.sbox[(w >> 16) & 0xFF]} << 16 |
           uint32_t{kT.sbox[(w >> 8) & 0xFF]} << 8 | kT.sbox[w & 0xFF];
}

// InvMixColumns of one column: the inverse tables include the inverse S-box, which sbox cancels.
inline uint32_t invMixColumn(uint32_t w) {
    return kT.td[0][kT.sbox[w >> 24]] ^ kT.td[1][kT.sbox[(w >> 16) & 0xFF]] ^
           kT.td[2][kT.sbox[(w >> 8) & 0xFF]] ^ kT.td[3][kT.sbox[w & 0xFF]];
}

void encryptBlock(const uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out) {
    const auto& te = kT.te;
    uint32_t s0 = loadBe(in) ^ rk[0], s1 = loadBe(in + 4) ^ rk[1];
    uint32_t s2 = loadBe(in + 8) ^ rk[2], s3 = loadBe(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t t0 =
            te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 0xFF] ^ te[2][(s2 >> 8) & 0xFF] ^ te[3][s3 & 0xFF] ^ rk[0];
        const uint32_t t1 =
            te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 0xFF] ^ te[2][(s3 >> 8) & 0xFF] ^ te[3][s0 & 0xFF] ^ rk[1];
        const uint32_t t2 =
            te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 0xFF] ^ te[2][(s0 >> 8) & 0xFF] ^ te[3][s1 & 0xFF] ^ rk[2];
        const uint32_t t3 =
            te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 0xFF] ^ te[2][(s1 >> 8) & 0xFF] ^ te[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const uint8_t* sb = kT.sbox;
    auto last = [sb](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t{sb[a >> 24]} << 24 | uint32_t{sb[(b >> 16) & 0xFF]} << 16 |
               uint32_t{sb[(c >> 8) & 0xFF]} << 8 | sb[d & 0xFF];
    };
    storeBe(out, last(s0, s1, s2, s3) ^ rk[0]);
    storeBe(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
    storeBe(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
    storeBe(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void decryptBlock(const uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out) {
    const auto& td = kT.td;
    uint32_t s0 = loadBe(in) ^ rk[0], s1 = loadBe(in + 4) ^ rk[1];
    uint32_t s2 = loadBe(in + 8) ^ rk[2], s3 = loadBe(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t t0 =
            td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 0xFF] ^ td[2][(s2 >> 8) & 0xFF] ^ td[3][s1 & 0xFF] ^ rk[0];
        const uint32_t t1 =
            td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 0xFF] ^ td[2][(s3 >> 8) & 0xFF] ^ td[3][s2 & 0xFF] ^ rk[1];
        const uint32_t t2 =
            td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 0xFF] ^ td[2][(s0 >> 8) & 0xFF] ^ td[3][s3 & 0xFF] ^ rk[2];
        const uint32_t t3 =
            td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 0xFF] ^ td[2][(s1 >> 8) & 0xFF] ^ td[3][s0 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const uint8_t* ib = kT.inv;
    auto last = [ib](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t{ib[a >> 24]} << 24 | uint32_t{ib[(b >> 16) & 0xFF]} << 16 |
               uint32_t{ib[(c >> 8) & 0xFF]} << 8 | ib[d & 0xFF];
    };
    storeBe(out, last(s0, s3, s2, s1) ^ rk[0]);
    storeBe(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
    storeBe(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
    storeBe(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

// Two blocks at once, in scalars: the two round computations share no data, so the processor
// overlaps their table loads, which one block alone leaves waiting on each other.
#define HC_AES_COLUMN(T, W0, W1, W2, W3, K) \
    (T[0][(W0) >> 24] ^ T[1][((W1) >> 16) & 0xFF] ^ T[2][((W2) >> 8) & 0xFF] ^ T[3][(W3)&0xFF] ^ (K))

void encryptTwoBlocks(const uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out) {
    const auto& te = kT.te;
    uint32_t a0 = loadBe(in) ^ rk[0], a1 = loadBe(in + 4) ^ rk[1];
    uint32_t a2 = loadBe(in + 8) ^ rk[2], a3 = loadBe(in + 12) ^ rk[3];
    uint32_t b0 = loadBe(in + 16) ^ rk[0], b1 = loadBe(in + 20) ^ rk[1];
    uint32_t b2 = loadBe(in + 24) ^ rk[2], b3 = loadBe(in + 28) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t k0 = rk[0], k1 = rk[1], k2 = rk[2], k3 = rk[3];
        const uint32_t ta0 = HC_AES_COLUMN(te, a0, a1, a2, a3, k0);
        const uint32_t tb0 = HC_AES_COLUMN(te, b0, b1, b2, b3, k0);
        const uint32_t ta1 = HC_AES_COLUMN(te, a1, a2, a3, a0, k1);
        const uint32_t tb1 = HC_AES_COLUMN(te, b1, b2, b3, b0, k1);
        const uint32_t ta2 = HC_AES_COLUMN(te, a2, a3, a0, a1, k2);
        const uint32_t tb2 = HC_AES_COLUMN(te, b2, b3, b0, b1, k2);
        const uint32_t ta3 = HC_AES_COLUMN(te, a3, a0, a1, a2, k3);
        const uint32_t tb3 = HC_AES_COLUMN(te, b3, b0, b1, b2, k3);
        a0 = ta0;
        a1 = ta1;
        a2 = ta2;
        a3 = ta3;
        b0 = tb0;
        b1 = tb1;
        b2 = tb2;
        b3 = tb3;
    }
    rk += 4;
    const uint8_t* sb = kT.sbox;
    auto last = [sb](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t{sb[a >> 24]} << 24 | uint32_t{sb[(b >> 16) & 0xFF]} << 16 |
               uint32_t{sb[(c >> 8) & 0xFF]} << 8 | sb[d & 0xFF];
    };
    storeBe(out, last(a0, a1, a2, a3) ^ rk[0]);
    storeBe(out + 4, last(a1, a2, a3, a0) ^ rk[1]);
    storeBe(out + 8, last(a2, a3, a0, a1) ^ rk[2]);
    storeBe(out + 12, last(a3, a0, a1, a2) ^ rk[3]);
    storeBe(out + 16, last(b0, b1, b2, b3) ^ rk[0]);
    storeBe(out + 20, last(b1, b2, b3, b0) ^ rk[1]);
    storeBe(out + 24, last(b2, b3, b0, b1) ^ rk[2]);
    storeBe(out + 28, last(b3, b0, b1, b2) ^ rk[3]);
}

void decryptTwoBlocks(const uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out) {
    const auto& td = kT.td;
    uint32_t a0 = loadBe(in) ^ rk[0], a1 = loadBe(in + 4) ^ rk[1];
    uint32_t a2 = loadBe(in + 8) ^ rk[2], a3 = loadBe(in + 12) ^ rk[3];
    uint32_t b0 = loadBe(in + 16) ^ rk[0], b1 = loadBe(in + 20) ^ rk[1];
    uint32_t b2 = loadBe(in + 24) ^ rk[2], b3 = loadBe(in + 28) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t k0 = rk[0], k1 = rk[1], k2 = rk[2], k3 = rk[3];
        const uint32_t ta0 = HC_AES_COLUMN(td, a0, a3, a2, a1, k0);
        const uint32_t tb0 = HC_AES_COLUMN(td, b0, b3, b2, b1, k0);
        const uint32_t ta1 = HC_AES_COLUMN(td, a1, a0, a3, a2, k1);
        const uint32_t tb1 = HC_AES_COLUMN(td, b1, b0, b3, b2, k1);
        const uint32_t ta2 = HC_AES_COLUMN(td, a2, a1, a0, a3, k2);
        const uint32_t tb2 = HC_AES_COLUMN(td, b2, b1, b0, b3, k2);
        const uint32_t ta3 = HC_AES_COLUMN(td, a3, a2, a1, a0, k3);
        const uint32_t tb3 = HC_AES_COLUMN(td, b3, b2, b1, b0, k3);
        a0 = ta0;
        a1 = ta1;
        a2 = ta2;
        a3 = ta3;
        b0 = tb0;
        b1 = tb1;
        b2 = tb2;
        b3 = tb3;
    }
    rk += 4;
    const uint8_t* ib = kT.inv;
    auto last = [ib](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t{ib[a >> 24]} << 24 | uint32_t{ib[(b >> 16) & 0xFF]} << 16 |
               uint32_t{ib[(c >> 8) & 0xFF]} << 8 | ib[d & 0xFF];
    };
    storeBe(out, last(a0, a3, a2, a1) ^ rk[0]);
    storeBe(out + 4, last(a1, a0, a3, a2) ^ rk[1]);
    storeBe(out + 8, last(a2, a1, a0, a3) ^ rk[2]);
    storeBe(out + 12, last(a3, a2, a1, a0) ^ rk[3]);
    storeBe(out + 16, last(b0, b3, b2, b1) ^ rk[0]);
    storeBe(out + 20, last(b1, b0, b3, b2) ^ rk[1]);
    storeBe(out + 24, last(b2, b1, b0, b3) ^ rk[2]);
    storeBe(out + 28, last(b3, b2, b1, b0) ^ rk[3]);
}

#undef HC_AES_COLUMN

// Decryption's InvMixColumns takes eight output lookups a round against encryption's four: on x86
// (SSSE3, two-operand shuffles, 16 registers) that made the vector path's decryption no faster than the
// tables in the same loop, so the portable path decrypts with the tables there; on aarch64 the vector
// path takes about half the tables' instructions in both directions.
#if defined(__aarch64__)
constexpr bool kPortableDecryptsByShuffles = true;
#else
constexpr bool kPortableDecryptsByShuffles = false;
#endif

// Walks n bytes as ECB: full blocks in place, a trailing partial block copied into a zeroed block.
template <typename Blocks>
bool eachBlock(const unsigned char* data, uint32_t n, unsigned char* out, uint32_t& outLen, bool keyed,
               Blocks blocks) {
    if (!keyed || n > UINT32_MAX - 16) return false;
    if (out != nullptr && data == nullptr && n != 0) return false;
    const uint32_t r = n % 16;
    outLen = n + 16 - r;
    if (out == nullptr) return true;
    if (n >= 16) blocks(data, out, n / 16);
    if (r != 0) {
        unsigned char last[16] = {};
        std::memcpy(last, data + (n - r), r);
        blocks(last, out + (n - r), 1);
    }
    return true;
}

}  // namespace

CRijndael::CRijndael() {
    impl_ = hardwareAvailable() ? Impl::Hardware : Impl::Portable;
    std::memset(ek_, 0, sizeof ek_);
    std::memset(dk_, 0, sizeof dk_);
    std::memset(ekBytes_, 0, sizeof ekBytes_);
    std::memset(dkBytes_, 0, sizeof dkBytes_);
    std::memset(ekPermute_, 0, sizeof ekPermute_);
    std::memset(dkPermute_, 0, sizeof dkPermute_);
}

CRijndael::~CRijndael() {
    wipeKeys();
}

void CRijndael::wipeKeys() {
    // Round keys are key material.
    explicit_bzero(ek_, sizeof ek_);
    explicit_bzero(dk_, sizeof dk_);
    explicit_bzero(ekBytes_, sizeof ekBytes_);
    explicit_bzero(dkBytes_, sizeof dkBytes_);
    explicit_bzero(ekPermute_, sizeof ekPermute_);
    explicit_bzero(dkPermute_, sizeof dkPermute_);
}

bool CRijndael::hardwareAvailable() {
    static const bool available = aes_hw::available();
    return available;
}

bool CRijndael::vectorPermuteAvailable() {
    static const bool available = aes_vperm::available();
    return available;
}

bool CRijndael::select(Impl impl) {
    if (impl == Impl::Hardware && !hardwareAvailable()) return false;
    if (impl == Impl::VectorPermute && !vectorPermuteAvailable()) return false;
    impl_ = impl;
    return true;
}

bool CRijndael::set_key(const unsigned char* key, int bits) {
    rounds_ = 0;
    nk_ = 0;
    if (key == nullptr || (bits != 128 && bits != 192 && bits != 256)) {
        wipeKeys();
        return false;
    }
    const int nk = bits / 32;
    const int rounds = nk + 6;
    const int words = 4 * (rounds + 1);
    for (int i = 0; i < nk; ++i) ek_[i] = loadBe(key + 4 * i);
    for (int i = nk; i < words; ++i) {
        uint32_t temp = ek_[i - 1];
        if (i % nk == 0)
            temp = subWord((temp << 8) | (temp >> 24)) ^ kT.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            temp = subWord(temp);
        ek_[i] = ek_[i - nk] ^ temp;
    }
    // Equivalent inverse cipher: round keys in reverse order, InvMixColumns on all but the outer two.
    for (int r = 0; r <= rounds; ++r)
        for (int c = 0; c < 4; ++c) {
            const uint32_t w = ek_[4 * (rounds - r) + c];
            dk_[4 * r + c] = (r == 0 || r == rounds) ? w : invMixColumn(w);
        }
    for (int i = 0; i < words; ++i) {
        storeBe(ekBytes_ + 4 * i, ek_[i]);
        storeBe(dkBytes_ + 4 * i, dk_[i]);
    }
    aes_vperm::prepareKeys(ekBytes_, dkBytes_, rounds, ekPermute_, dkPermute_);
    nk_ = nk;
    rounds_ = rounds;
    return true;
}

void CRijndael::cryptBlocks(bool forward, const unsigned char* in, unsigned char* out, uint32_t blocks) {
    if (rounds_ == 0) return;
    if (impl_ == Impl::Hardware) {
        if (forward)
            aes_hw::encryptBlocks(ekBytes_, rounds_, in, out, blocks);
        else
            aes_hw::decryptBlocks(dkBytes_, rounds_, in, out, blocks);
        return;
    }
    if (impl_ == Impl::VectorPermute ||
        (impl_ == Impl::Portable && vectorPermuteAvailable() && (forward || kPortableDecryptsByShuffles))) {
        if (forward)
            aes_vperm::encryptBlocks(ekPermute_, rounds_, in, out, blocks);
        else
            aes_vperm::decryptBlocks(dkPermute_, rounds_, in, out, blocks);
        return;
    }
    uint32_t i = 0;
    for (; i + 2 <= blocks; i += 2) {
        if (forward)
            encryptTwoBlocks(ek_, rounds_, in + 16 * i, out + 16 * i);
        else
            decryptTwoBlocks(dk_, rounds_, in + 16 * i, out + 16 * i);
    }
    for (; i < blocks; ++i) {
        if (forward)
            encryptBlock(ek_, rounds_, in + 16 * i, out + 16 * i);
        else
            decryptBlock(dk_, rounds_, in + 16 * i, out + 16 * i);
    }
}

void CRijndael::encrypt(const unsigned char* in, unsigned char* out) {
    if (in != nullptr && out != nullptr) cryptBlocks(true, in, out, 1);
}

void CRijndael::decrypt(const unsigned char* in, unsigned char* out) {
    if (in != nullptr && out != nullptr) cryptBlocks(false, in, out, 1);
}

bool CRijndael::AesEncrypt(const unsigned char* data, uint32_t n, unsigned char* out, uint32_t& outLen) {
    return eachBlock(
        data, n, out, outLen, hasKey(),
        [this](const unsigned char* in, unsigned char* o, uint32_t b) { cryptBlocks(true, in, o, b); });
}

bool CRijndael::AesDecrypt(const unsigned char* data, uint32_t n, unsigned char* out, uint32_t& outLen) {
    return eachBlock(
        data, n, out, outLen, hasKey(),
        [this](const unsigned char* in, unsigned char* o, uint32_t b) { cryptBlocks(false, in, o, b); });
}
