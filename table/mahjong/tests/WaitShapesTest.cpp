#include <gtest/gtest.h>

#include <cstring>

#include "table/mahjong/MjHuAnalysis.h"
#include "table/mahjong/MjWaitShapes.h"
#include "testing/mahjong/MjHand.h"

using testing_support::mjHand;
using testing_support::MjHand;
using testing_support::mjTileId;

namespace {

const _tagHU_UNIT& lastUnit(const _tagHU_DETAILS& d) {
    return d.units[d.unitCount - 1];
}

}  // namespace

TEST(MjWait, SingleWaitInSevenPairsFollowsTheRestsPairs) {
    MjHand hand = mjHand("11m 99m 44p 22s 33s 77s 5z");
    int before[MJ_INDEX_COUNT];
    std::memcpy(before, hand.counts, sizeof(before));
    _tagHU_DETAILS d;
    EXPECT_EQ(MJ_CanHu_Diao(hand.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_FANG), MJ_HU);
    EXPECT_EQ(d.flags[1], MJ_WAIT_DIAO);
    ASSERT_EQ(d.unitCount, 7);
    for (int u = 0; u < 6; ++u) EXPECT_EQ(d.units[u].type, MJ_UNIT_DUI);
    EXPECT_EQ(lastUnit(d).type, MJ_UNIT_DUI);
    EXPECT_EQ(lastUnit(d).slots[0], 35);
    EXPECT_EQ(lastUnit(d).slots[1], 35);
    EXPECT_EQ(std::memcmp(before, hand.counts, sizeof(before)), 0);
    // With only the engine's special hands, no run-based shape can hold for this hand.
    EXPECT_EQ(MJ_CanHu_Qian(hand.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_FANG), 0);
    EXPECT_EQ(MJ_CanHu_Bian(hand.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_FANG), 0);
}

// Seven honours look at nothing but the honours, so the suited tiles of such a hand can show the
// run-based waits.
TEST(MjWait, RunShapesTable) {
    struct Case {
        const char* hand;
        int won;
        int qian, bian;
    } cases[] = {
        {"1234567z 24m", 3, MJ_HU, 0},  // 3 between 2 and 4: embedded
        {"1234567z 12m", 3, 0, MJ_HU},  // 3 after 1 and 2: edge
        {"1234567z 89m", 7, 0, MJ_HU},  // 7 before 8 and 9: edge
        {"1234567z 23m", 1, 0, 0},      // a 1 is never embedded, and no edge
        {"1234567z 78m", 9, 0, 0},      // a 9 neither
        {"1234567z 45m", 6, 0, 0},      // 4-5-6 is no edge: only 3 and 7 are
        {"1234567z 46m", 5, MJ_HU, 0}, {"1234567z 13m", 2, MJ_HU, 0},
    };
    for (const auto& c : cases) {
        MjHand hand = mjHand(c.hand);
        _tagHU_DETAILS d;
        int id = mjTileId(c.won, hand.counts[c.won]);
        EXPECT_EQ(MJ_CanHu_Qian(hand.counts, id, -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO), c.qian)
            << c.hand << " + " << c.won;
        if (c.qian) {
            EXPECT_EQ(d.flags[1], MJ_WAIT_QIAN);
            EXPECT_EQ(lastUnit(d).type, MJ_UNIT_SHUN);
            EXPECT_EQ(lastUnit(d).slots[1], c.won);
        }
        EXPECT_EQ(MJ_CanHu_Bian(hand.counts, id, -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO), c.bian)
            << c.hand << " + " << c.won;
        if (c.bian) {
            EXPECT_EQ(d.flags[1], MJ_WAIT_BIAN);
        }
    }
}

TEST(MjWait, VariousReportsTheFirstShapeOnly) {
    MjHand hand = mjHand("1234567z 55m");  // a won 5m is a single wait and a double-pair wait
    _tagHU_DETAILS d;
    EXPECT_EQ(MJ_CanHu_Duid(hand.counts, mjTileId(5, 2), -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO), MJ_HU);
    EXPECT_EQ(d.flags[1], MJ_WAIT_DUID);
    EXPECT_EQ(MJ_CanHu_Various(hand.counts, mjTileId(5, 2), -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO, 0), MJ_HU);
    EXPECT_EQ(d.flags[1], MJ_WAIT_DIAO);
    EXPECT_EQ(lastUnit(d).type, MJ_UNIT_DUI);
    EXPECT_EQ(lastUnit(d).slots[0], 5);
}

TEST(MjWait, JokerFormsOnlyOnSelfDrawnWins) {
    // Jokers are 9p (index 19). The won tile is a joker; its pair partner is the single 6m.
    const unsigned int flags = MJ_GF_JOKER | MJ_GF_JOKER_AS_NATURAL;
    const int joker = mjTileId(19);
    MjHand hand = mjHand("11m 22m 33m 44m 55m 6m 7m 9p");
    _tagHU_DETAILS d;
    // Taking the natural 9p out first fails; the joker form must then see the hand whole again,
    // with that 9p still there as a joker.
    EXPECT_EQ(MJ_CanHu_Diao(hand.counts, mjTileId(19, 1), joker, -1, flags, MJ_HU_7DUI, d, MJ_HU_ZIMO),
              MJ_HU);
    EXPECT_EQ(d.flags[1], MJ_WAIT_DIAO);
    EXPECT_EQ(lastUnit(d).slots[0], 6);
    EXPECT_EQ(MJ_CanHu_Diao(hand.counts, mjTileId(19, 1), joker, -1, flags, MJ_HU_7DUI, d, MJ_HU_FANG), 0);
}

TEST(MjWait, RestKeepsTheJokersNotSpentOnTheWait) {
    // Two jokers (9p); the won 7m pairs with one, and the rest needs the other for its single 5m.
    MjHand hand = mjHand("11m 22m 33m 44m 5m 66m 99p");
    const int joker = mjTileId(19);
    _tagHU_DETAILS d;
    EXPECT_EQ(MJ_CanHu_Diao(hand.counts, mjTileId(7), joker, -1, MJ_GF_JOKER, MJ_HU_7DUI, d, MJ_HU_FANG),
              MJ_HU);
    EXPECT_EQ(lastUnit(d).type, MJ_UNIT_DUI);
    EXPECT_EQ(lastUnit(d).slots[0], 7);
    EXPECT_EQ(lastUnit(d).slots[1], -19);
    // The joker pair is refused on a discard when the rule says so.
    EXPECT_EQ(MJ_CanHu_Diao(hand.counts, mjTileId(7), joker, -1, MJ_GF_JOKER | MJ_GF_NO_JOKER_DIAO,
                            MJ_HU_7DUI, d, MJ_HU_FANG),
              0);
    EXPECT_EQ(MJ_CanHu_BaoTou(hand.counts, mjTileId(7), joker, -1, MJ_GF_JOKER, MJ_HU_7DUI, d, MJ_HU_ZIMO),
              MJ_HU);
    EXPECT_EQ(d.flags[1], MJ_WAIT_BAOTOU);
    EXPECT_EQ(MJ_CanHu_BaoTou(hand.counts, mjTileId(7), joker, -1, MJ_GF_JOKER, MJ_HU_7DUI, d, MJ_HU_FANG),
              0);
}

TEST(MjWait, EdgeNextToAJoker) {
    // Joker 4m: a 7m lies three above it and a 1m three below.
    EXPECT_EQ(MJ_IsBianCardRightWithJoker(0, 7, mjTileId(4), -1, MJ_GF_JOKER), 1);
    EXPECT_EQ(MJ_IsBianCardLeftWithJoker(0, 1, mjTileId(4), -1, MJ_GF_JOKER), 1);
    EXPECT_EQ(MJ_IsBianCardRightWithJoker(1, 7, mjTileId(4), -1, MJ_GF_JOKER), 0);
    EXPECT_EQ(MJ_IsBianCardRightWithJoker(0, 7, mjTileId(4), -1, MJ_GF_JOKER | MJ_GF_BAIBAN_AS_JOKER), 0);
    EXPECT_EQ(MJ_IsBianCardRightWithJoker(0, 7, mjTileId(4), -1, 0), 0);
}
