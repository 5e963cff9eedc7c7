#pragma once
// AES (FIPS-197) with 128-, 192- and 256-bit keys, and ECB over zero-padded data. Uses the CPU's AES
// instructions when present; otherwise byte shuffles (vector permute, beside round tables for x86
// decryption) where the CPU has them, and the portable table version on the rest. All give the same
// bytes.

#include <cstdint>

#include "network/util/CAes.h"

class CRijndael : public CAes {
public:
    // Portable: the fastest path without AES instructions: VectorPermute where the CPU has the byte
    // shuffle, except that x86 decrypts with VectorAndTables (x86 only); Tables where the CPU lacks the
    // shuffle.
    // VectorPermute runs in constant time; VectorAndTables runs table lanes beside the vector lanes
    // (faster, but its table loads depend on the data, as the Tables path's do).
    enum class Impl { Portable, Hardware, VectorPermute, Tables, VectorAndTables };

    CRijndael();
    ~CRijndael() override;

    // bits 128, 192 or 256 (the key array holds at least bits / 8 bytes); anything else is refused
    // and clears a key set before.
    bool set_key(const unsigned char* key, int bits) override;
    void encrypt(const unsigned char* in, unsigned char* out) override;
    void decrypt(const unsigned char* in, unsigned char* out) override;

    const char* name() const { return "rijndael"; }
    bool hasKey() const { return rounds_ != 0; }

    // ECB over n bytes. outLen := the next multiple of 16 above n (a whole extra block when n is a
    // multiple of 16; n = 0 gives 16). With out null that is all (a size query). Otherwise writes
    // ceil(n / 16) * 16 bytes to out: full blocks in place, a trailing partial block zero-padded
    // before the cipher. The extra block that outLen announces for n % 16 == 0 is not written.
    // False (out untouched, outLen unchanged) when no key is set or the size overflows.
    bool AesEncrypt(const unsigned char* data, uint32_t n, unsigned char* out, uint32_t& outLen);
    bool AesDecrypt(const unsigned char* data, uint32_t n, unsigned char* out, uint32_t& outLen);
    // ECB over whole blocks only (no padding, no size query): false without a key.
    bool DecryptBlocks(const unsigned char* in, unsigned char* out, uint32_t blocks) {
        if (!hasKey()) return false;
        cryptBlocks(false, in, out, blocks);
        return true;
    }

    // True when the CPU offers AES instructions.
    static bool hardwareAvailable();
    // True when the CPU has the byte shuffle the vector-permute path needs (x86 SSSE3; any aarch64).
    static bool vectorPermuteAvailable();
    // True where VectorAndTables is built and the CPU has the shuffle (x86 SSSE3).
    static bool vectorAndTablesAvailable();
    // Picks this instance's implementation (the default is Hardware when available, else Portable).
    // Hardware, VectorPermute and VectorAndTables are refused (false) when the CPU lacks them.
    bool select(Impl impl);
    Impl impl() const { return impl_; }

private:
    void cryptBlocks(bool forward, const unsigned char* in, unsigned char* out, uint32_t blocks);
    void wipeKeys();

    int rounds_ = 0;  // Nk + 6, or 0 when no key is set
    int nk_ = 0;
    Impl impl_ = Impl::Portable;
    // Round keys as FIPS-197 words (first key byte in the top byte) for the table version, as bytes
    // for the hardware, and in the vector-permute path's own form; the decryption schedule is the
    // equivalent inverse cipher's.
    uint32_t ek_[60];
    uint32_t dk_[60];
    alignas(16) unsigned char ekBytes_[240];
    alignas(16) unsigned char dkBytes_[240];
    alignas(16) unsigned char ekPermute_[240];
    alignas(16) unsigned char dkPermute_[240];
};
