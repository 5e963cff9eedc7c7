/*
 * Checks the AES cipher against published vectors and OpenSSL, then refused keys, the flag
 * handling of CEncrypter and the test of received method words. The AesImpl tests run once for
 * each implementation listed in the instantiation: SetUp skips those the CPU lacks, key() selects
 * one and sets the key, and ecb() makes the call under test. opensslEcb supplies reference bytes
 * that do not depend on CRijndael. The remaining tests select no implementation.
 */
#include "network/util/CRijndael.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <string>

#include "network/util/CEncrypter.h"
#include "testing/netutil/Bytes.h"
#include "testing/netutil/PythonOracle.h"

using testing_support::bytesFromHex;
using testing_support::hexOf;
using testing_support::u8;

namespace {

class AesImpl : public ::testing::TestWithParam<CRijndael::Impl> {
protected:
    // Skipping here keeps the test body from running; otherwise select() would refuse the path and
    // key() would report a failure. Portable and Tables need no CPU feature, so they are not
    // skipped.
    void SetUp() override {
        if (GetParam() == CRijndael::Impl::Hardware && !CRijndael::hardwareAvailable())
            GTEST_SKIP() << "no AES instructions on this CPU";
        if (GetParam() == CRijndael::Impl::VectorPermute && !CRijndael::vectorPermuteAvailable())
            GTEST_SKIP() << "no byte shuffle on this CPU";
        if (GetParam() == CRijndael::Impl::VectorAndTables && !CRijndael::vectorAndTablesAvailable())
            GTEST_SKIP() << "vector and table lanes are built for x86 with the byte shuffle only";
    }
    // A cipher on the implementation under test, keyed with the hex key.
    void key(CRijndael& aes, const std::string& hexKey) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on but is
        // already marked as failed.
        ASSERT_TRUE(aes.select(GetParam()));
        const std::string k = bytesFromHex(hexKey);
        ASSERT_TRUE(aes.set_key(u8(k), static_cast<int>(k.size() * 8)));
    }
    // Meant for whole blocks, as the result is cut to the input length. The 16 spare bytes match
    // the extra block that outLen announces: 64 bytes in give outLen 80 with 64 written.
    std::string ecb(CRijndael& aes, bool forward, const std::string& in) {
        std::string out(in.size() + 16, '\0');
        uint32_t outLen = 0;
        unsigned char* o = reinterpret_cast<unsigned char*>(&out[0]);
        const uint32_t n = static_cast<uint32_t>(in.size());
        EXPECT_TRUE(forward ? aes.AesEncrypt(u8(in), n, o, outLen) : aes.AesDecrypt(u8(in), n, o, outLen));
        return out.substr(0, in.size());
    }
};

// OpenSSL's ECB over whole blocks, no padding.
std::string opensslEcb(bool forward, const std::string& key, const std::string& in) {
    // The key length in bytes picks the cipher. Any length other than 16 or 24 takes AES-256, so
    // the key must then hold 32 bytes.
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(in.size() + 16, '\0');
    unsigned char* o = reinterpret_cast<unsigned char*>(&out[0]);
    int n = 0, tail = 0;
    // The checks run left to right, so a null context is caught before use. Padding must be off
    // before the update and final calls, or OpenSSL would append a whole block when encrypting and
    // try to strip padding when decrypting. Any failure gives an empty string, which the callers
    // see as a mismatch.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, u8(key), nullptr, forward ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), o, &n, u8(in), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return std::string();
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

// One plaintext block under all three key lengths, through the single-block calls instead of ECB.
TEST_P(AesImpl, Fips197AppendixC) {
    const std::string plain = "00112233445566778899aabbccddeeff";
    const std::pair<const char*, const char*> vectors[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& v : vectors) {
        CRijndael aes;
        key(aes, v.first);
        EXPECT_STREQ(aes.name(), "rijndael");
        const std::string p = bytesFromHex(plain);
        unsigned char block[16];
        aes.encrypt(u8(p), block);
        EXPECT_EQ(hexOf(std::string(reinterpret_cast<char*>(block), 16)), v.second) << "key " << v.first;
        aes.decrypt(block, block);  // in place
        EXPECT_EQ(hexOf(std::string(reinterpret_cast<char*>(block), 16)), plain) << "key " << v.first;
    }
}

// Four different blocks go through in one call, so the order of the output blocks is checked along
// with their values. The second call starts from the published ciphertext, which tests decryption
// apart from encryption.
TEST_P(AesImpl, Sp80038aEcbVectors) {
    const std::string plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    // F.1.1/F.1.2 (AES-128), F.1.3/F.1.4 (AES-192), F.1.5/F.1.6 (AES-256): encrypt and decrypt.
    const std::pair<const char*, const char*> vectors[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
         "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
         "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    };
    for (const auto& v : vectors) {
        CRijndael aes;
        key(aes, v.first);
        EXPECT_EQ(hexOf(ecb(aes, true, bytesFromHex(plain))), v.second) << "key " << v.first;
        EXPECT_EQ(hexOf(ecb(aes, false, bytesFromHex(v.second))), plain) << "key " << v.first;
    }
}

TEST_P(AesImpl, ZeroPaddedRoundTripReportsNextMultipleOf16) {
    struct Case {
        // outLen is (n / 16 + 1) * 16 and written is n rounded up to a multiple of 16: n = 17
        // gives 32 for both, n = 16 gives 32 and 16.
        uint32_t n, outLen, written;
    };
    const Case cases[] = {{0, 16, 0},   {1, 16, 16},  {15, 16, 16}, {16, 32, 16},
                          {17, 32, 32}, {32, 48, 32}, {33, 48, 48}};
    CRijndael aes;
    key(aes, "2b7e151628aed2a6abf7158809cf4f3c");
    for (const Case& c : cases) {
        const std::string data = testing_support::pseudoRandomBytes(c.n, c.n + 5);
        uint32_t size = 0;
        ASSERT_TRUE(aes.AesEncrypt(u8(data), c.n, nullptr, size));
        EXPECT_EQ(size, c.outLen) << "n=" << c.n;

        // The fill value exposes a write past the expected end; 64 bytes exceed the largest
        // announced size, 48.
        std::string out(64, '\xAA');
        uint32_t outLen = 0;
        ASSERT_TRUE(aes.AesEncrypt(u8(data), c.n, reinterpret_cast<unsigned char*>(&out[0]), outLen));
        EXPECT_EQ(outLen, c.outLen);
        EXPECT_EQ(out.substr(c.written), std::string(64 - c.written, '\xAA')) << "wrote past " << c.written;
        if (c.n % 16 != 0) {
            std::string last(16, '\0');
            // The partial block starts at n - n % 16: for n = 33 one byte from offset 32 is copied
            // and 15 zeros stay behind it.
            std::memcpy(&last[0], data.data() + c.n - c.n % 16, c.n % 16);
            // OpenSSL as the block reference for the padded last block
            EXPECT_EQ(out.substr(c.written - 16, 16),
                      opensslEcb(true, bytesFromHex("2b7e151628aed2a6abf7158809cf4f3c"), last));
        }

        std::string back(64, '\xAA');
        uint32_t backLen = 0;
        // Decrypts written bytes, not outLen, because the extra block announced for n = 16 still
        // holds only the fill.
        ASSERT_TRUE(aes.AesDecrypt(u8(out), c.written, reinterpret_cast<unsigned char*>(&back[0]), backLen));
        std::string padded = data + std::string(c.written - c.n, '\0');
        EXPECT_EQ(back.substr(0, c.written), padded) << "n=" << c.n;
    }
}

TEST_P(AesImpl, AgreesWithOpenSslOnManyBlocks) {
    // Every key size, block counts through the hardware path's groups of eight, the vector path's groups
    // of four and the vector-and-tables path's groups of six, with every rest after each: against OpenSSL.
    const std::string data = testing_support::pseudoRandomBytes(16000, 7);
    for (int bits : {128, 192, 256}) {
        const std::string k = testing_support::pseudoRandomBytes(bits / 8, static_cast<uint32_t>(bits));
        CRijndael aes;
        key(aes, hexOf(k));
        // 17 blocks, for example, make two groups of eight with 1 left, four groups of four with 1
        // left, or two groups of six with 5 left; 1000 uses all of data.
        for (size_t blocks : {1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 17}) {
            const std::string in = data.substr(0, blocks * 16);
            const std::string expect = opensslEcb(true, k, in);
            ASSERT_EQ(expect.size(), in.size());
            // Compared inside EXPECT_TRUE, so a mismatch prints the key size and block count, not
            // up to 16000 raw bytes.
            EXPECT_TRUE(ecb(aes, true, in) == expect) << bits << "-bit key, " << blocks << " blocks";
            EXPECT_TRUE(ecb(aes, false, expect) == in) << bits << "-bit key, " << blocks << " blocks";
            // Without padding any 16 bytes form a valid ciphertext block, so the plain data can be
            // decrypted too.
            EXPECT_TRUE(opensslEcb(false, k, in) == ecb(aes, false, in)) << "decrypting arbitrary blocks";
            // The whole-block decryption the frame codec uses gives the same bytes.
            std::string whole(in.size(), '\0');
            ASSERT_TRUE(aes.DecryptBlocks(u8(expect), reinterpret_cast<unsigned char*>(&whole[0]),
                                          static_cast<uint32_t>(blocks)));
            EXPECT_TRUE(whole == in) << bits << "-bit key, " << blocks << " blocks";
        }
    }
}

// Portable is whichever of the paths without AES instructions this CPU takes by default.
INSTANTIATE_TEST_SUITE_P(EveryPath, AesImpl,
                         ::testing::Values(CRijndael::Impl::Portable, CRijndael::Impl::Hardware,
                                           CRijndael::Impl::VectorPermute, CRijndael::Impl::Tables,
                                           CRijndael::Impl::VectorAndTables),
                         [](const ::testing::TestParamInfo<CRijndael::Impl>& info) {
                             // GoogleTest needs a distinct name for each parameter. A value added
                             // to the list without its own case would also be called Portable and
                             // clash.
                             switch (info.param) {
                                 case CRijndael::Impl::Hardware:
                                     return std::string("Hardware");
                                 case CRijndael::Impl::VectorPermute:
                                     return std::string("VectorPermute");
                                 case CRijndael::Impl::Tables:
                                     return std::string("Tables");
                                 case CRijndael::Impl::VectorAndTables:
                                     return std::string("VectorAndTables");
                                 default:
                                     return std::string("Portable");
                             }
                         });

TEST(AesKey, UnsupportedLengthsAreRefusedAndLeaveNoKey) {
    const std::string k = bytesFromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // Zero, a negative number, lengths one off a valid size, and multiples of 32 that AES does not
    // take.
    for (int bits : {0, -128, 64, 127, 129, 160, 224, 255, 257, 512}) {
        CRijndael aes;
        ASSERT_TRUE(aes.set_key(u8(k), 128));
        EXPECT_FALSE(aes.set_key(u8(k), bits)) << bits;
        EXPECT_FALSE(aes.hasKey()) << "a refused key must clear the previous one";

        unsigned char block[16];
        std::memset(block, 0x5A, sizeof block);
        // With no key set, both calls must leave the block as it is.
        aes.encrypt(block, block);
        aes.decrypt(block, block);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 16), std::string(16, '\x5A'));
        // 77 is not a multiple of 16, so it cannot be a length the calls would compute; finding it
        // afterwards shows that outLen was not written.
        uint32_t outLen = 77;
        unsigned char out[32] = {};
        EXPECT_FALSE(aes.AesEncrypt(block, 16, out, outLen));
        EXPECT_FALSE(aes.AesDecrypt(block, 16, nullptr, outLen));
        EXPECT_FALSE(aes.DecryptBlocks(block, out, 1));
        EXPECT_EQ(outLen, 77u);
    }
    CRijndael aes;
    EXPECT_FALSE(aes.set_key(nullptr, 128));
}

TEST(CEncrypter, FlagsSelectMethodAndDirection) {
    // The transport passes a 128-byte key table with 128 bits: the first 16 bytes are the key.
    std::string table =
        bytesFromHex("2b7e151628aed2a6abf7158809cf4f3c") + testing_support::pseudoRandomBytes(112, 3);
    const std::string plain = bytesFromHex("6bc1bee22e409f96e93d7e117393172a") + "tail";

    struct Case {
        int flags;
        int result;
    };
    // Direction without method, method without direction, both directions at once, the zip method,
    // and no flags at all.
    const Case refused[] = {{0x001, 0}, {0x002, 0}, {0x100, 0}, {0x103, 0}, {0x401, 0}, {0, 0}};
    for (const Case& c : refused) {
        uint32_t outLen = 1234;
        unsigned char out[48];
        EXPECT_EQ(CEncrypter::Encrypt(u8(table), 128, u8(plain), 20, out, outLen, c.flags), c.result)
            << std::hex << c.flags;
        EXPECT_EQ(outLen, 1234u) << "outLen touched for flags " << std::hex << c.flags;
    }

    uint32_t size = 0;
    ASSERT_EQ(CEncrypter::Encrypt(u8(table), 128, u8(plain), 20, nullptr, size, 0x101), 1);
    ASSERT_EQ(size, 32u);
    std::string cipher(size, '\0');
    ASSERT_EQ(CEncrypter::Encrypt(u8(table), 128, u8(plain), 20, reinterpret_cast<unsigned char*>(&cipher[0]),
                                  size, 0x101),
              1);
    // Key and first plaintext block are those of the AES-128 vector above, so its first ciphertext
    // block must appear here, which shows that the rest of the table does not affect the result.
    EXPECT_EQ(hexOf(cipher.substr(0, 16)), "3ad77bb40d7a3660a89ecaf32466ef97");

    std::string back(size, '\0');
    uint32_t backLen = 0;
    ASSERT_EQ(CEncrypter::Encrypt(u8(table), 128, u8(cipher), size,
                                  reinterpret_cast<unsigned char*>(&back[0]), backLen, 0x102),
              1);
    // 32 bytes come back for the 20 put in; the last 12 are the zero padding.
    EXPECT_EQ(back, plain + std::string(12, '\0'));

    uint32_t untouched = 5;
    // 100 bits is no AES key length, so even a size query fails and leaves its output alone.
    EXPECT_EQ(CEncrypter::Encrypt(u8(table), 100, u8(plain), 20, nullptr, untouched, 0x101), 0);
    EXPECT_EQ(untouched, 5u);
}

TEST(MethodFlags, ReceivedWordMustBeExactlyTheMethod) {
    struct Case {
        int received, method, flags;
    };
    // 0x500 holds both method bits and -1 holds every bit, so a mask test would accept them where
    // equality does not. In the last row the two words are equal, yet 0x500 is neither of the
    // known methods.
    const Case cases[] = {
        {0x400, kEkrMethodZip, 0x402}, {0x100, kEkrMethodAes, 0x102}, {0x401, kEkrMethodZip, 0},
        {0x402, kEkrMethodZip, 0},     {0x403, kEkrMethodZip, 0},     {0x101, kEkrMethodAes, 0},
        {0x500, kEkrMethodZip, 0},     {0x500, kEkrMethodAes, 0},     {0x100, kEkrMethodZip, 0},
        {0, kEkrMethodAes, 0},         {-1, kEkrMethodAes, 0},        {0x500, 0x500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkrReverseFlags(c.received, c.method), c.flags)
            << std::hex << c.received << " as " << c.method;
}

}  // namespace
