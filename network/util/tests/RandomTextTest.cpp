/*
 * Checks the random text helpers by the limits they keep: accepted lengths return 1, and refused
 * ones return 0 with the output untouched. The limit tests prefill their outputs with a known
 * value, so a stray write shows up afterwards. Drawn values cannot be predicted, so the checks
 * look at range, character set, layout and whether repeated draws differ.
 */
#include "network/util/RandomText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(RandomText, NumbersHaveAtMostNDigits) {
    int limit = 1;
    // limit is 10 to the power n: n = 0 permits just 0, and n = 3 permits 0 to 999. The last step
    // leaves 1000000000, which still fits a 32-bit int.
    for (int n = 0; n <= 8; ++n, limit *= 10) {
        int out = -1;
        ASSERT_EQ(EkrCreateRandomNumbers(out, n), 1) << n;
        EXPECT_GE(out, 0);
        EXPECT_LT(out, limit) << n << " digits";
    }
    for (int n : {9, 10, -1}) {
        int out = 4242;
        EXPECT_EQ(EkrCreateRandomNumbers(out, n), 0) << n;
        EXPECT_EQ(out, 4242);
    }
}

TEST(RandomText, BytesAreDigitsAndRefusedAboveTextSize) {
    for (int n : {0, 1, 31, 32}) {
        char buf[40];
        std::memset(buf, '#', sizeof buf);
        ASSERT_EQ(EkrCreateRandomBytes(buf, n), 1) << n;
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(buf[i] >= '0' && buf[i] <= '9') << "char " << i << " of " << n;
        EXPECT_EQ(buf[n], '#') << "no terminator and nothing past n";
    }
    for (int n : {33, 64, -1}) {
        char buf[80];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(EkrCreateRandomBytes(buf, n), 0) << n;
        EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#'));
    }
}

TEST(RandomText, UniqueIdHasThreeAtEvenPositionsAndIsTerminated) {
    std::set<char> oddDigits;
    for (int round = 0; round < 50; ++round) {
        char id[40];
        std::memset(id, '#', sizeof id);
        ASSERT_EQ(EkrCreateUniqueID(id), 1);
        EXPECT_EQ(id[31], '\0');
        EXPECT_EQ(id[32], '#');
        // Positions 0 to 30 hold 16 fixed and 15 random characters, so 50 rounds give the 750
        // random digits counted below.
        for (int i = 0; i < 31; ++i) {
            if (i % 2 == 0) {
                EXPECT_EQ(id[i], '3') << "position " << i;
            } else {
                EXPECT_TRUE(id[i] >= '0' && id[i] <= '9') << "position " << i;
                oddDigits.insert(id[i]);
            }
        }
    }
    EXPECT_EQ(oddDigits.size(), 10u) << "750 random digits should show every digit";
}

TEST(RandomText, QuickCallsDiffer) {
    // Two calls within the same second must not repeat (a time-seeded generator would).
    char a[32], b[32];
    ASSERT_EQ(EkrCreateRandomBytes(a, 32), 1);
    ASSERT_EQ(EkrCreateRandomBytes(b, 32), 1);
    EXPECT_NE(std::string(a, 32), std::string(b, 32));
    char idA[32], idB[32];
    ASSERT_EQ(EkrCreateUniqueID(idA), 1);
    ASSERT_EQ(EkrCreateUniqueID(idB), 1);
    EXPECT_STRNE(idA, idB);
    int x = 0, y = 0;
    ASSERT_EQ(EkrCreateRandomNumbers(x, 8), 1);
    ASSERT_EQ(EkrCreateRandomNumbers(y, 8), 1);
    int z = 0;
    ASSERT_EQ(EkrCreateRandomNumbers(z, 8), 1);
    // One pair may match by chance, so the test fails just when all three draws agree.
    EXPECT_FALSE(x == y && y == z) << "three 8-digit draws equal";
}

}  // namespace
