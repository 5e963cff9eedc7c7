/*
 * Checks the MD5 functions against three sources: the published test suite, Python's hashlib, and
 * a slow reference written out in this test. The reference exists because the code under test can
 * start from a caller's own state, which hashlib does not offer; it is itself checked against the
 * published suite first. Messages are fed whole and in uneven pieces, with lengths around the
 * points where padding spills into another block. The last test also ties EncodePassword to the
 * same digests and checks how it cuts the hex text to the caller's length.
 */
#include "network/util/MD5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "network/util/CEncrypter.h"
#include "network/util/HexText.h"
#include "testing/netutil/Bytes.h"
#include "testing/netutil/PythonOracle.h"

using testing_support::u8;

namespace {

// A null state selects the standard starting values, which the suite test confirms by also passing
// them explicitly. The calls must run in the order init, update, final, and ctx.digest is read
// after the last one.
std::string digestHex(const std::string& msg, const uint32_t* state = nullptr) {
    MD5_CTX ctx;
    EkrMD5Init(&ctx, state);
    EkrMD5Update(&ctx, u8(msg), static_cast<unsigned>(msg.size()));
    EkrMD5Final(&ctx);
    return to_hex(ctx.digest, 16);
}

// Feeds the message in pieces of the given sizes (cycled), to cross the block buffer at odd places.
std::string md5HexPieces(const std::string& msg, const std::vector<size_t>& pieces) {
    MD5_CTX ctx;
    EkrMD5Init(&ctx, nullptr);
    size_t at = 0;
    for (size_t i = 0; at < msg.size(); ++i) {
        // The last piece is cut to what is left. With sizes 1, 63, 7, 64, 130 the running totals
        // are 1, 64, 71, 135 and 265: the second piece exactly fills a block, and the later ones
        // start in the middle of one.
        const size_t n = std::min(pieces[i % pieces.size()], msg.size() - at);
        EkrMD5Update(&ctx, u8(msg) + at, static_cast<unsigned>(n));
        at += n;
    }
    EkrMD5Final(&ctx);
    return to_hex(ctx.digest, 16);
}

// A slow, literal reading of RFC 1321 (sections 3.1 to 3.5): whole padded message, the four round
// functions written out, T computed from the sine function.
std::string referenceMd5(const std::string& msg, const uint32_t init[4]) {
    std::vector<uint8_t> m(msg.begin(), msg.end());
    const uint64_t bitLen = uint64_t{msg.size()} * 8;
    // The padding is one 0x80 byte, zeros up to 56 modulo 64, then the bit length in 8 bytes, low
    // byte first. A 55-byte message becomes 56 and needs no zeros, 64 in total; a 56-byte one
    // becomes 57, is filled to 120 and takes two blocks.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 0; i < 8; ++i) m.push_back(static_cast<uint8_t>(bitLen >> (8 * i)));

    // The table is indexed from 1 to 64 like the step number i, so element 0 is not used.
    uint32_t T[65];
    for (int i = 1; i <= 64; ++i)
        T[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(double(i))) * 4294967296.0));
    auto F = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); };
    auto G = [](uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); };
    auto H = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };
    auto I = [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); };
    // The shifts in the tables run from 4 to 23, so neither s nor 32 - s reaches 0 or 32, where a
    // shift would be undefined.
    auto rot = [](uint32_t x, int s) { return (x << s) | (x >> (32 - s)); };

    uint32_t A = init[0], B = init[1], C = init[2], D = init[3];
    for (size_t off = 0; off < m.size(); off += 64) {
        uint32_t X[16];
        for (int j = 0; j < 16; ++j)
            X[j] = uint32_t{m[off + 4 * j]} | uint32_t{m[off + 4 * j + 1]} << 8 |
                   uint32_t{m[off + 4 * j + 2]} << 16 | uint32_t{m[off + 4 * j + 3]} << 24;
        // The state from before the block is kept because it is added back after the 64 steps.
        const uint32_t AA = A, BB = B, CC = C, DD = D;
        // [abcd k s i]: a = b + ((a + Fn(b,c,d) + X[k] + T[i]) <<< s), rotating the roles abcd each step.
        struct Step {
            int k, s;
        };
        const Step r1[16] = {{0, 7}, {1, 12}, {2, 17},  {3, 22},  {4, 7},  {5, 12},  {6, 17},  {7, 22},
                             {8, 7}, {9, 12}, {10, 17}, {11, 22}, {12, 7}, {13, 12}, {14, 17}, {15, 22}};
        const Step r2[16] = {{1, 5}, {6, 9},  {11, 14}, {0, 20}, {5, 5},  {10, 9}, {15, 14}, {4, 20},
                             {9, 5}, {14, 9}, {3, 14},  {8, 20}, {13, 5}, {2, 9},  {7, 14},  {12, 20}};
        const Step r3[16] = {{5, 4},  {8, 11}, {11, 16}, {14, 23}, {1, 4}, {4, 11},  {7, 16},  {10, 23},
                             {13, 4}, {0, 11}, {3, 16},  {6, 23},  {9, 4}, {12, 11}, {15, 16}, {2, 23}};
        const Step r4[16] = {{0, 6}, {7, 10},  {14, 15}, {5, 21},  {12, 6}, {3, 10},  {10, 15}, {1, 21},
                             {8, 6}, {15, 10}, {6, 15},  {13, 21}, {4, 6},  {11, 10}, {2, 15},  {9, 21}};
        const Step* rounds[4] = {r1, r2, r3, r4};
        // This counter runs on through all four rounds from 1 to 64, while j starts again at 0 in
        // each.
        int i = 1;
        for (int r = 0; r < 4; ++r) {
            for (int j = 0; j < 16; ++j, ++i) {
                // The roles move instead of the values. For j = 1 the indexes are 3, 0, 1, 2, so a
                // is D and b, c, d are A, B, C. Since a is a reference, the assignment below
                // changes the state variable itself, while the other three are copies.
                uint32_t* w[4] = {&A, &B, &C, &D};
                // Step j of a round works on (a,b,c,d) = rotate right by j of (A,B,C,D).
                uint32_t& a = *w[(4 - j % 4) % 4];
                uint32_t b = *w[(5 - j % 4) % 4], c = *w[(6 - j % 4) % 4], d = *w[(7 - j % 4) % 4];
                const uint32_t f = r == 0   ? F(b, c, d)
                                   : r == 1 ? G(b, c, d)
                                   : r == 2 ? H(b, c, d)
                                            : I(b, c, d);
                a = b + rot(a + f + X[rounds[r][j].k] + T[i], rounds[r][j].s);
            }
        }
        A += AA;
        B += BB;
        C += CC;
        D += DD;
    }
    std::string digest;
    // The words leave in the order A, B, C, D with the low byte first, so 0x67452301 would come
    // out as 01 23 45 67.
    for (uint32_t v : {A, B, C, D})
        for (int i = 0; i < 4; ++i) digest.push_back(static_cast<char>(v >> (8 * i)));
    return testing_support::hexOf(digest);
}

// The starting state that RFC 1321 prescribes, in the order A, B, C, D.
const uint32_t kStandard[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

TEST(MD5, Rfc1321TestSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : suite) {
        // Three computations meet the same published digest: the one-call helper, the context
        // functions with an explicit state, and the reference. If the last fails, the custom-state
        // test has no valid yardstick.
        EXPECT_EQ(md5Hex(v.first), v.second) << '"' << v.first << '"';
        EXPECT_EQ(digestHex(v.first, kStandard), v.second) << "explicit standard state";
        EXPECT_EQ(referenceMd5(v.first, kStandard), v.second) << "the test's own reference";
    }
}

TEST(MD5, MatchesHashlibAtBlockEdgesAndRandomLengths) {
    // With 55 bytes the padding still fits in the same block and with 56 it does not; 119 and 120
    // repeat this one block later, and 63 to 65 surround the block size itself.
    std::vector<size_t> lengths = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4096};
    uint32_t x = 12345;
    for (int i = 0; i < 25; ++i) {
        // A fixed generator gives the same lengths, 0 to 5999, on every run; the unsigned
        // arithmetic wraps by definition.
        x = x * 1103515245u + 12345u;
        lengths.push_back((x >> 8) % 6000);
    }
    std::vector<std::string> messages;
    for (size_t i = 0; i < lengths.size(); ++i)
        messages.push_back(testing_support::pseudoRandomBytes(lengths[i], static_cast<uint32_t>(i + 1)));

    const std::string script = std::string(testing_support::kPythonRecordReader) +
                               "import hashlib\n"
                               "for m in readRecords(sys.argv[1]):\n"
                               "    print(hashlib.md5(m).hexdigest())\n";
    std::string out;
    ASSERT_TRUE(testing_support::runPython(HC_PYTHON, script, testing_support::packRecords(messages), out));
    // The script prints one digest per line in the order of the records, so line i belongs to
    // message i.
    std::istringstream lines(out);
    for (size_t i = 0; i < messages.size(); ++i) {
        std::string expect;
        ASSERT_TRUE(std::getline(lines, expect)) << "oracle gave fewer digests";
        EXPECT_EQ(digestHex(messages[i]), expect) << "length " << messages[i].size();
        EXPECT_EQ(md5HexPieces(messages[i], {1, 63, 7, 64, 130}), expect)
            << "pieces, length " << messages[i].size();
    }
}

TEST(MD5, CustomInitialStateMatchesReference) {
    const uint32_t states[][4] = {
        {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210},
        {0, 0, 0, 0},
        {0xffffffff, 0x80000000, 0x00000001, 0xdeadbeef},
    };
    for (const auto& state : states) {
        for (size_t len : {0, 3, 55, 56, 64, 100, 300}) {
            // The seed depends on the length, so the messages differ from each other yet stay the
            // same from run to run.
            const std::string msg =
                testing_support::pseudoRandomBytes(len, static_cast<uint32_t>(len * 7 + 1));
            const std::string expect = referenceMd5(msg, state);
            EXPECT_EQ(digestHex(msg, state), expect) << "length " << len;

            // The saved accounts' verify code: the same hex, cut to the caller's length.
            char code[40];
            std::memset(code, '#', sizeof code);
            // Given room for 40 characters, it writes the 32 hex digits and returns 32. The '#'
            // left at index 32 shows that no terminating zero is added, so callers must use the
            // returned count.
            EXPECT_EQ(CEncrypter::EncodePassword(state, u8(msg), static_cast<uint32_t>(len), code, 40), 32);
            EXPECT_EQ(std::string(code, 32), expect);
            EXPECT_EQ(code[32], '#');
            // With room for 10 it writes the first 10 digits and returns 10, a shortened code and
            // not an error.
            EXPECT_EQ(CEncrypter::EncodePassword(state, u8(msg), static_cast<uint32_t>(len), code, 10), 10);
            EXPECT_EQ(std::string(code, 10), expect.substr(0, 10));
        }
    }
}

}  // namespace
