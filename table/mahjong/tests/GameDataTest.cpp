/*
 * Checks how the mahjong start data is read from and written to its raw bytes. The tests build a
 * 2316-byte block of zeros, put little-endian 32-bit values at known offsets, hand it to a
 * TestGameInfo with setStartBytes() and compare what the accessors return; the setters are checked
 * the other way, by reading the bytes back. Other tests cover an object that was given no block
 * and the layout values that depend on the frame height. Each case uses a new object, so no start
 * data carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/director/Director.h"
#include "testing/EngineTest.h"
#include "testing/table/TableTestbed.h"

using testing_support::putLe32;
using testing_support::TestGameInfo;

namespace {

class MJGameData : public testing_support::EngineTest {};

TEST_F(MJGameData, StartDataAccessorsReadTheirWords) {
    struct Case {
        int word;
        int value;
        std::function<long long(TestGameInfo&)> read;
        long long want;
    };
    // Some words are read by more than one accessor. For word 14, IsWaitThrow() must give 1 for
    // 0x100 and 0 for 0x0ff, so it looks at that bit and not at whether the word is zero. For word
    // 36, -1 makes IsFanJoker() false.
    const Case cases[] = {
        {8, 12, [](TestGameInfo& g) { return g.GetBoutCount(); }, 12},
        {9, 500, [](TestGameInfo& g) { return g.GetBaseDeposit(); }, 500},
        {10, 40, [](TestGameInfo& g) { return g.GetBaseScore(); }, 40},
        {11, 3, [](TestGameInfo& g) { return g.GetBanker(); }, 3},
        {13, 1, [](TestGameInfo& g) { return g.GetCurrentChairNO(); }, 1},
        {14, 0x101, [](TestGameInfo& g) { return g.GetStatus(); }, 0x101},
        {14, 0x100, [](TestGameInfo& g) { return g.IsWaitThrow(); }, 1},
        {14, 0x0ff, [](TestGameInfo& g) { return g.IsWaitThrow(); }, 0},
        {14, 1, [](TestGameInfo& g) { return g.IsGamePlaying(); }, 1},
        {15, 0x29, [](TestGameInfo& g) { return g.GetCurrentFlags(); }, 0x29},
        {18, 15, [](TestGameInfo& g) { return g.GetThrowSecond(); }, 15},
        {22, 1, [](TestGameInfo& g) { return g.IsForbidDesert(); }, 1},
        {27, 1, [](TestGameInfo& g) { return g.IsQuickCatch(); }, 1},
        {29, 1, [](TestGameInfo& g) { return g.IsAnGangShow(); }, 1},
        {30, 1, [](TestGameInfo& g) { return g.IsJokerSortIn(); }, 1},
        {31, 1, [](TestGameInfo& g) { return g.IsBaibanNoSort(); }, 1},
        {32, 57, [](TestGameInfo& g) { return g.GetBeginNO(); }, 57},
        {33, 2, [](TestGameInfo& g) { return g.GetJokerNO(); }, 2},
        {34, 44, [](TestGameInfo& g) { return g.GetJokerID(); }, 44},
        {35, 45, [](TestGameInfo& g) { return g.GetJokerID2(); }, 45},
        {36, 17, [](TestGameInfo& g) { return g.GetFanPaiID(); }, 17},
        {36, 17, [](TestGameInfo& g) { return g.IsFanJoker(); }, 1},
        {36, -1, [](TestGameInfo& g) { return g.IsFanJoker(); }, 0},
        {37, 6, [](TestGameInfo& g) { return g.GetTailTaken(); }, 6},
        {38, 70, [](TestGameInfo& g) { return g.GetCurrentCatchNO(); }, 70},
        {39, 8, [](TestGameInfo& g) { return g.GetPGCHSecond(); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TestGameInfo g;
        // The other words stay 0, so an accessor that reads a neighbouring word gets 0 instead of
        // the value.
        std::string start(2316, '\0');
        putLe32(start, 4 * c.word, c.value);
        g.setStartBytes(start);
        EXPECT_EQ(c.read(g), c.want);
    }
}

TEST_F(MJGameData, DiceAndTheSecondThrow) {
    struct Case {
        int d[4];
        bool twice;
    } cases[] = {{{3, 4, 0, 0}, false}, {{3, 4, 1, 0}, false}, {{3, 4, 0, 6}, false},
                 {{3, 4, 1, 1}, true},  {{6, 6, 6, 6}, true},  {{1, 1, -1, 5}, false}};
    for (const auto& c : cases) {
        TestGameInfo g;
        std::string start(2316, '\0');
        // The dice are words 23 to 26, from byte 92. A second throw needs both the third and the
        // fourth value above zero: {3, 4, 1, 0} and {1, 1, -1, 5} are single throws.
        for (int i = 0; i < 4; ++i) putLe32(start, 92 + 4 * i, c.d[i]);
        g.setStartBytes(start);
        int out[5] = {9, 9, 9, 9, 9};
        g.GetDices(out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.d[i]);
        EXPECT_EQ(out[4], 9) << "exactly four words are copied";
        EXPECT_EQ(g.IsThrowDiceTwice(), c.twice);
    }
}

TEST_F(MJGameData, WithoutStartDataEverythingIsZeroAndSettersDoNothing) {
    TestGameInfo g;
    g.SetStatus(0x100);
    g.SetCurrentChairNO(2);
    EXPECT_EQ(g.GetStatus(), 0u);
    EXPECT_EQ(g.GetCurrentChairNO(), 0);
    EXPECT_FALSE(g.IsWaitThrow());
    EXPECT_FALSE(g.IsFanJoker());
    EXPECT_FALSE(g.IsThrowDiceTwice());
    EXPECT_EQ(g.GetHuChair(), -1);
    EXPECT_FALSE(g.IsZiMoHu());
    // The 7 shows that GetDices() leaves the array alone when there is no data to copy, so a
    // caller has to fill it beforehand.
    int out[4] = {7, 7, 7, 7};
    g.GetDices(out);
    EXPECT_EQ(out[0], 7);
}

TEST_F(MJGameData, SettersWriteTheStartDataWords) {
    TestGameInfo g;
    g.setStartBytes(std::string(2316, '\0'));
    g.SetStatus(0x100);
    g.SetCurrentChairNO(3);
    // Byte 56 is word 14 and byte 52 is word 13, the same words the accessors read above.
    EXPECT_EQ(testing_support::le32(g.start, 56), 0x100);
    EXPECT_EQ(testing_support::le32(g.start, 52), 3);
}

TEST_F(MJGameData, ResetStatusWhenStartClearsBothWords) {
    TestGameInfo g;
    g.SetStatus(5);
    g.ResetStatusWhenStart();
    EXPECT_EQ(g.GetStatusWord(0), 0u);
    EXPECT_EQ(g.GetStatusWord(1), 0u);
}

TEST_F(MJGameData, StyleTableAndTheSmallScreenValues) {
    const int want[33] = {78, 114, 21, 36, 26, 27, 9,  35, 60, 15, 44, 50, 14, 35, 60, 15, 44,
                          50, 14,  26, 50, 28, 52, 62, 14, 26, 50, 28, 0,  0,  0,  0,  0};
    struct Case {
        // A frame 320 high already gets the small values, 321 still the normal ones. Three entries
        // differ, 78 to 76, 114 to 112 and 52 to 49; the other thirty must stay the same.
        float height;
        int i0, i1, i22;
    } cases[] = {{720, 78, 114, 52}, {321, 78, 114, 52}, {320, 76, 112, 49}, {240, 76, 112, 49}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(480, c.height);
        TestGameInfo g;
        const int* style = g.GetMJStyleInfo();
        for (int i = 0; i < 33; ++i) {
            int expected = want[i];
            if (i == 0) expected = c.i0;
            if (i == 1) expected = c.i1;
            if (i == 22) expected = c.i22;
            EXPECT_EQ(style[i], expected) << "index " << i;
        }
    }
}

}  // namespace
