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

TEST(CRC32, CheckValueAndEmptyInput) {
    CCRC_32 crc;
    EXPECT_EQ(crc.CalcCRC("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc.CalcCRC("123456789", 0), 0u);
    EXPECT_EQ(crc.CalcCRC(nullptr, 9), 0u);
    EXPECT_EQ(CCRC_32::Reflect(0x04C11DB7u, 32), 0xEDB88320u);
    EXPECT_EQ(CCRC_32::Reflect(0x01u, 8), 0x80u);
    EXPECT_EQ(CCRC_32::Reflect(0xF1u, 4), 0x08u);  // only the low 4 bits count
}

TEST(CRC32, MatchesZlibOnRandomData) {
    CCRC_32 crc;
    const std::string data = testing_support::pseudoRandomBytes(70000, 99);
    // Lengths around the 8-byte folding step, at every alignment of the start.
    for (size_t len : {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 1000, 4099, 65536, 69990}) {
        for (size_t off = 0; off < 8; ++off) {
            const std::string s = data.substr(off, len);
            EXPECT_EQ(crc.CalcCRC(s.data(), static_cast<uint32_t>(s.size())), zlibCrc(s))
                << "length " << len << " offset " << off;
            EXPECT_EQ(crc.CalcCRC(data.data() + off, static_cast<uint32_t>(len)), zlibCrc(s));
        }
    }
    // Calculate continues a running register across pieces.
    uint32_t reg = 0xFFFFFFFFu;
    crc.Calculate(reinterpret_cast<const unsigned char*>(data.data()), 333, reg);
    crc.Calculate(reinterpret_cast<const unsigned char*>(data.data()) + 333, 70000 - 333, reg);
    EXPECT_EQ(~reg, zlibCrc(data));
}

}  // namespace
