/*
 * Compares the CRC-32 class with zlib's crc32 and with known values, running the same tests once
 * for the table path and once for the CPU path. The fixture selects the path before a test body
 * runs, so the bodies do not depend on which one is active. They cover one-shot sums, a register
 * carried across several calls, and a sum taken as if four bytes of the input were zero. Input is
 * pseudo-random data from fixed seeds.
 */
#include "network/util/CCRC_32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "testing/netutil/PythonOracle.h"

namespace {

uint32_t zlibCrc(const std::string& s, size_t off = 0) {
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(s.data() + off), static_cast<uInt>(s.size() - off)));
}

// Both paths: the CPU's (carry-less multiply or CRC instructions) and the tables.
class Crc32Impl : public ::testing::TestWithParam<CCRC_32::Impl> {
protected:
    // GTEST_SKIP returns from here before select is called, and gtest then leaves out the test
    // body. On a CPU without the instructions the hardware run is thus reported as skipped, not
    // failed.
    void SetUp() override {
        if (GetParam() == CCRC_32::Impl::Hardware && !CCRC_32::hardwareAvailable())
            GTEST_SKIP() << "no CRC instructions on this CPU";
        ASSERT_TRUE(crc.select(GetParam()));
    }
    CCRC_32 crc;
};

TEST_P(Crc32Impl, CheckValueAndEmptyInput) {
    EXPECT_EQ(crc.CalcCRC("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc.CalcCRC("123456789", 0), 0u);
    // A null pointer gives 0 even with a nonzero length, the same result as for empty input.
    EXPECT_EQ(crc.CalcCRC(nullptr, 9), 0u);
    EXPECT_EQ(CCRC_32::Reflect(0x04C11DB7u, 32), 0xEDB88320u);
    EXPECT_EQ(CCRC_32::Reflect(0x01u, 8), 0x80u);
    EXPECT_EQ(CCRC_32::Reflect(0xF1u, 4), 0x08u);  // only the low 4 bits count
}

TEST_P(Crc32Impl, MatchesZlibOnRandomData) {
    const std::string data = testing_support::pseudoRandomBytes(70000, 99);
    // Lengths around the 8-byte table step and the 16- and 64-byte folding steps, at every alignment
    // of the start.
    for (size_t len : {1,   2,   7,   8,   9,   15,  16,  17,  31,  32,  33,  47,   48,   63,    64,   65,
                       100, 111, 112, 127, 128, 129, 143, 144, 191, 192, 193, 1000, 4099, 65536, 69990}) {
        // The sum is taken twice: over a copy in a string of its own, and in place at data + off,
        // where the start address really shifts by 0 to 7 bytes. The largest case ends at 69990 +
        // 7 = 69997, inside the 70000 bytes.
        for (size_t off = 0; off < 8; ++off) {
            const std::string s = data.substr(off, len);
            EXPECT_EQ(crc.CalcCRC(s.data(), static_cast<uint32_t>(s.size())), zlibCrc(s))
                << "length " << len << " offset " << off;
            EXPECT_EQ(crc.CalcCRC(data.data() + off, static_cast<uint32_t>(len)), zlibCrc(s));
        }
    }
    // Calculate continues a running register across pieces.
    uint32_t reg = 0xFFFFFFFFu;
    // Calculate works on the raw register: the caller supplies the initial all-ones value and
    // inverts the result at the end. The cut at 333 is no multiple of 8 or 16, so the second call
    // starts off the step sizes.
    crc.Calculate(reinterpret_cast<const unsigned char*>(data.data()), 333, reg);
    crc.Calculate(reinterpret_cast<const unsigned char*>(data.data()) + 333, 70000 - 333, reg);
    EXPECT_EQ(~reg, zlibCrc(data));
    // Any running register, not only the initial one, folds in.
    for (uint32_t start : {0u, 1u, 0x80000000u, 0xDEADBEEFu}) {
        for (uint32_t len : {5u, 16u, 80u, 300u}) {
            uint32_t ours = start;
            crc.Calculate(reinterpret_cast<const unsigned char*>(data.data()), len, ours);
            // zlib takes and returns the inverted register, so the start value is inverted on the
            // way in and our result on the way out.
            const uLong theirs =
                crc32(~start & 0xFFFFFFFFu, reinterpret_cast<const Bytef*>(data.data()), len);
            EXPECT_EQ(~ours, static_cast<uint32_t>(theirs)) << "register " << start << " length " << len;
        }
    }
}

TEST_P(Crc32Impl, ZeroingWordEqualsTheCrcOfACopyWithTheWordZeroed) {
    const std::string data = testing_support::pseudoRandomBytes(300, 7);
    // The frame check zeroes its own word at 4; every other place, near and past the end, too.
    for (uint32_t len : {1u, 3u, 4u, 8u, 15u, 16u, 17u, 19u, 20u, 31u, 32u, 109u, 300u}) {
        for (uint32_t pos = 0; pos <= len + 1; ++pos) {
            std::string copy = data.substr(0, len);
            // The zeroed word may be cut off by the end: with length 17 and position 15 just bytes
            // 15 and 16 are cleared. At positions len and len + 1 nothing is cleared and the plain
            // CRC is expected.
            for (uint32_t i = pos; i < pos + 4 && i < len; ++i) copy[i] = '\0';
            EXPECT_EQ(crc.CalcCRCZeroingWord(data.data(), len, pos), zlibCrc(copy))
                << "length " << len << " word at " << pos;
        }
    }
    EXPECT_EQ(crc.CalcCRCZeroingWord(nullptr, 16, 4), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Crc32Impl,
                         ::testing::Values(CCRC_32::Impl::Portable, CCRC_32::Impl::Hardware),
                         [](const ::testing::TestParamInfo<CCRC_32::Impl>& info) {
                             return info.param == CCRC_32::Impl::Portable ? std::string("Portable")
                                                                          : std::string("Hardware");
                         });

}  // namespace
