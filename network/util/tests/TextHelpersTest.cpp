/*
 * Pins down the exact output of the hex, byte-order and memory-copy helpers, with edge inputs
 * beside the ordinary ones: empty and negative lengths, an unaligned read and null sources.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "network/util/ByteOrder.h"
#include "network/util/HexText.h"
#include "network/util/MemDup.h"

namespace {

TEST(HexText, EveryByteAsTwoLowerCaseDigits) {
    unsigned char all[256];
    std::string expect;
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<unsigned char>(i);
        char two[3];
        std::snprintf(two, sizeof two, "%02x", i);
        expect += two;
    }
    EXPECT_EQ(to_hex(all, 256), expect);

    std::string out = "prefix:";
    const unsigned char ff = 0xFF;
    EkrConvertHexToStr(&ff, 1, out);
    EXPECT_EQ(out, "prefix:ff");
    // A count of zero or below must leave the text already in out as it is.
    EkrConvertHexToStr(all, 0, out);
    EkrConvertHexToStr(all, -3, out);
    EXPECT_EQ(out, "prefix:ff");
    EXPECT_EQ(to_hex(all, 0), "");
}

TEST(ByteOrder, SwapsAndReadsBigEndian) {
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapBytes16(0xA1B2), 0xB2A1);
    const unsigned char frame[] = {0x00, 0x00, 0x01, 0x2C, 0xCB, 0xF4, 0x39, 0x26};
    EXPECT_EQ(ReadBeUInt32(frame), 300u);
    EXPECT_EQ(ReadBeUInt32(frame + 4), 0xCBF43926u);
    EXPECT_EQ(ReadBeUInt32(frame + 1), 0x00012CCBu);  // unaligned
}

TEST(MemDup, CopiesAndTerminates) {
    const char bytes[] = {'a', '\0', 'b'};
    McBytes copy(mc_memndup(bytes, 3));
    ASSERT_NE(copy, nullptr);
    // The fourth byte read is the terminator added after the three copied; the explicit length is
    // needed because the data holds a null of its own.
    EXPECT_EQ(std::string(copy.get(), 4), std::string("a\0b\0", 4));

    // Null with length 0 yields an empty string, whereas null with length 5 yields null.
    McBytes empty(mc_memndup(nullptr, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty.get()[0], '\0');

    McBytes text(mc_strdup("hall"));
    EXPECT_STREQ(text.get(), "hall");
    EXPECT_EQ(mc_strdup(nullptr), nullptr);
    EXPECT_EQ(mc_memndup(nullptr, 5), nullptr);
}

}  // namespace
