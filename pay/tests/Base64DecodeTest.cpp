// Base64 decoding of the verification picture, against OpenSSL's encoder.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "hall/ui/Base64.h"
#include "testing/netutil/PythonOracle.h"

namespace {

// Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
// writes but does not count. Four input bytes reserve 9 characters and keep 8.
std::string opensslEncode(const std::string& in) {
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(Base64Decode, EveryLengthAndByteRoundTrips) {
    // Lengths 0 to 69 go through all three padding cases many times, and the empty input as well.
    // The seed follows the length, so a failing case can be repeated.
    for (size_t n = 0; n < 70; ++n) {
        std::string bytes = testing_support::pseudoRandomBytes(n, static_cast<uint32_t>(n + 1));
        std::string text = opensslEncode(bytes);
        std::vector<unsigned char> out;
        ASSERT_EQ(base64Decode(text.data(), static_cast<unsigned>(text.size()), out), static_cast<int>(n));
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes) << n;
    }
}

TEST(Base64Decode, LineBreaksSkippedForeignCharactersRefused) {
    std::vector<unsigned char> out;
    const std::string broken = "aGVs\r\nbG8=";
    EXPECT_EQ(base64Decode(broken.data(), static_cast<unsigned>(broken.size()), out), 5);
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
    const std::string unpadded = "aGVsbG8";
    EXPECT_EQ(base64Decode(unpadded.data(), static_cast<unsigned>(unpadded.size()), out), 5);
    // A foreign character inside, a character after the padding, and a NUL byte. The last needs
    // its explicit length 4, since a plain literal would end at the NUL.
    for (const std::string& bad :
         {std::string("aGV%bG8="), std::string("aGVsbG8=x"), std::string("aG\0V", 4)}) {
        EXPECT_EQ(base64Decode(bad.data(), static_cast<unsigned>(bad.size()), out), -1) << bad;
        // out is shared with the decodes above and enters the loop with their result, so this also
        // checks that a refusal empties it.
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
