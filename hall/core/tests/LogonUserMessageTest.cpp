#include <gtest/gtest.h>

#include <string>

#include "hall/core/logon_user.pb.h"

// Field numbers and wire types against the encoding's own worked examples: 150 in field 1 is
// 08 96 01, and a text in field n is the tag (n << 3 | 2), the length, then the bytes.
TEST(LogonUserMessage, FieldsOneToSixAreVarintsSevenToElevenTexts) {
    hall::logon_user m;
    EXPECT_FALSE(m.has_user_id());
    m.set_user_id(150);
    EXPECT_EQ(m.SerializeAsString(), std::string("\x08\x96\x01", 3));

    hall::logon_user all;
    all.set_user_id(1);
    all.set_game_id(2);
    all.set_agent_group(3);
    all.set_nick_sex(4);
    all.set_sys_ver(5);
    all.set_flags(6);
    all.set_user_name("a");
    all.set_password("b");
    all.set_hard_id("c");
    all.set_unique_id("d");
    all.set_version("e");
    const std::string want(
        "\x08\x01\x10\x02\x18\x03\x20\x04\x28\x05\x30\x06"
        "\x3a\x01"
        "a\x42\x01"
        "b\x4a\x01"
        "c\x52\x01"
        "d\x5a\x01"
        "e",
        27);
    EXPECT_EQ(all.SerializeAsString(), want);

    hall::logon_user back;
    ASSERT_TRUE(back.ParseFromString(want));
    EXPECT_EQ(back.flags(), 6);
    EXPECT_EQ(back.version(), "e");
}
