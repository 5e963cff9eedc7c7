#include "network/util/CRijndael.h"

#include <cstring>

#include "network/util/AesHardware.h"
#include "network/util/AesTables.h"
#include "network/util/AesVperm.h"
#include "network/util/AesVpermTables.h"

namespace {

using aes_tables::gmul;
using aes_tables::kT;
using aes_tables::loadBe;
using aes_tables::storeBe;

// The vector-permute path's tables, checked here for every byte against the round tables' S-boxes: the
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

inline uint32_t subWord(uint32_t w) {
    return uint32_t{kT.sbox[w >> 24]} << 24 | uint32_t{kT.sbox[(w >> 16) & 0xFF]} << 16 |
           uint32_t{kT.sbox[(w >> 8) & 0xFF]} << 8 | kT.sbox[w & 0xFF];
}

// InvMixColumns of one column: the inverse tables include the inverse S-box, which sbox cancels.
inline uint32_t invMixColumn(uint32_t w) {
    return kT.td[0][kT.sbox[w >> 24]] ^ kT.td[1][kT.sbox[(w >> 16) & 0xFF]] ^
           kT.td[2][kT.sbox[(w >> 8) & 0xFF]] ^ kT.td[3][kT.sbox[w & 0xFF]];
}

// What Portable runs where the CPU has the byte shuffle. x86 decryption: vector and table lanes in one
// loop measured 1.2-1.25 times as fast as the vector path or the tables alone on a core of its own (those
// two about equal there), and as fast as the vector path on a core shared with a busy neighbour (where the
// tables fall 15-30% behind). x86 encryption: the vector path alone is ahead of the tables; table lanes
// beside it measured 1.2 times as fast on a core of its own but 10% slower on a shared one, so encryption
// keeps the vector path, which runs in constant time. aarch64: the vector path takes about half the
// tables' instructions both ways (VectorAndTables is not built there).
constexpr CRijndael::Impl kPortableEncrypts = CRijndael::Impl::VectorPermute;
#if defined(__aarch64__)
constexpr CRijndael::Impl kPortableDecrypts = CRijndael::Impl::VectorPermute;
#else
constexpr CRijndael::Impl kPortableDecrypts = CRijndael::Impl::VectorAndTables;
#endif

// Two blocks at a time through the round tables (one and three and four measured slower), a last odd
// block alone.
template <typename Dir>
void tableBlocks(const uint32_t* rk, int rounds, const unsigned char* in, unsigned char* out,
                 uint32_t blocks) {
    for (; blocks >= 2; blocks -= 2, in += 32, out += 32) aes_tables::lanes<Dir, 2>(rk, rounds, in, out);
    if (blocks != 0) aes_tables::lanes<Dir, 1>(rk, rounds, in, out);
}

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

bool CRijndael::vectorAndTablesAvailable() {
    static const bool available = aes_vperm::withTablesAvailable();
    return available;
}

bool CRijndael::select(Impl impl) {
    if (impl == Impl::Hardware && !hardwareAvailable()) return false;
    if (impl == Impl::VectorPermute && !vectorPermuteAvailable()) return false;
    if (impl == Impl::VectorAndTables && !vectorAndTablesAvailable()) return false;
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
    Impl impl = impl_;
    if (impl == Impl::Portable) {
        impl = !vectorPermuteAvailable() ? Impl::Tables : forward ? kPortableEncrypts : kPortableDecrypts;
        if (impl == Impl::VectorAndTables && !vectorAndTablesAvailable()) impl = Impl::VectorPermute;
    }
    switch (impl) {
        case Impl::VectorAndTables:
            if (forward)
                aes_vperm::encryptBlocksWithTables(ekPermute_, ek_, rounds_, in, out, blocks);
            else
                aes_vperm::decryptBlocksWithTables(dkPermute_, dk_, rounds_, in, out, blocks);
            break;
        case Impl::VectorPermute:
            if (forward)
                aes_vperm::encryptBlocks(ekPermute_, rounds_, in, out, blocks);
            else
                aes_vperm::decryptBlocks(dkPermute_, rounds_, in, out, blocks);
            break;
        default:
            if (forward)
                tableBlocks<aes_tables::Encrypt>(ek_, rounds_, in, out, blocks);
            else
                tableBlocks<aes_tables::Decrypt>(dk_, rounds_, in, out, blocks);
            break;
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
