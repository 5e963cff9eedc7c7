#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "table/mahjong/MjHuAnalysis.h"
#include "table/mahjong/MjTiles.h"
#include "testing/mahjong/MjHand.h"

using testing_support::mjHand;
using testing_support::MjHand;
using testing_support::mjTileId;

namespace {

struct Unit {
    int type, s0, s1, s2, s3;
    bool operator==(const Unit& o) const {
        return type == o.type && s0 == o.s0 && s1 == o.s1 && s2 == o.s2 && s3 == o.s3;
    }
};

std::vector<Unit> unitsOf(const _tagHU_DETAILS& d) {
    std::vector<Unit> out;
    for (int u = 0; u < d.unitCount && u < MJ_MAX_HU_UNITS; ++u) {
        const auto& x = d.units[u];
        out.push_back({x.type, x.slots[0], x.slots[1], x.slots[2], x.slots[3]});
    }
    return out;
}

// Runs a win test on a copy and checks that the caller's array is left alone.
int canHu(const MjHand& hand, int cardID, int jokerID, unsigned int gameFlags, unsigned int huFlags,
          _tagHU_DETAILS& details, unsigned int huKind) {
    int before[MJ_INDEX_COUNT];
    std::memcpy(before, hand.counts, sizeof(before));
    int r = MJ_CanHu(hand.counts, cardID, jokerID, -1, gameFlags, huFlags, details, huKind);
    EXPECT_EQ(std::memcmp(before, hand.counts, sizeof(before)), 0);
    return r;
}

}  // namespace

TEST(MjSevenPairs, WinsAndRecordsPairsInIndexOrder) {
    MjHand hand = mjHand("11m 99m 44p 22s 33s 77s 5z");
    _tagHU_DETAILS d;
    std::memset(&d, 0x55, sizeof(d));
    EXPECT_EQ(MJ_CanHu_7Dui(hand.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_ZIMO), MJ_HU);
    EXPECT_EQ(d.flags[0], MJ_HU_7DUI);
    std::vector<Unit> want = {{4, 1, 1, 0, 0},   {4, 9, 9, 0, 0},   {4, 14, 14, 0, 0}, {4, 22, 22, 0, 0},
                              {4, 23, 23, 0, 0}, {4, 27, 27, 0, 0}, {4, 35, 35, 0, 0}};
    EXPECT_EQ(unitsOf(d), want);
    // A win kind that already carries the seven-pairs bit still asks for seven pairs (the bit is
    // ORed in, not added, which would have asked for thirteen unrelated tiles).
    EXPECT_EQ(MJ_CanHu_7Dui(hand.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_ZIMO | MJ_HU_7DUI),
              MJ_HU);
    EXPECT_EQ(d.flags[0], MJ_HU_7DUI);
    // The general test finds it too and marks the hand once.
    EXPECT_EQ(canHu(hand, mjTileId(35, 1), -1, 0, MJ_HU_7DUI, d, MJ_HU_FANG), MJ_HU);
    EXPECT_EQ(d.flags[0], MJ_HU_7DUI);
}

TEST(MjSevenPairs, NotRecognisedWithoutItsBitAndOrdinaryHandsAreNotWins) {
    _tagHU_DETAILS d;
    MjHand pairs = mjHand("11m 99m 44p 22s 33s 77s 5z");
    EXPECT_EQ(canHu(pairs, mjTileId(35, 1), -1, 0, 0, d, MJ_HU_FANG), 0);
    MjHand ordinary = mjHand("123m 456m 789p 111s 9s");
    EXPECT_EQ(canHu(ordinary, mjTileId(29, 1), -1, 0, 0x100317, d, MJ_HU_FANG), 0);
}

TEST(MjSevenPairs, FourEqualTilesAndJokersTable) {
    struct Case {
        const char* hand;  // 13 tiles
        int won;
        int jokerID;
        unsigned int flags;
        int result;
        std::vector<Unit> units;
    } cases[] = {
        {"1111m 22p 33p 44p 55p 6p",
         16,
         -1,
         0,
         MJ_HU,
         {{8, 1, 1, 1, 1},
          {4, 12, 12, 0, 0},
          {4, 13, 13, 0, 0},
          {4, 14, 14, 0, 0},
          {4, 15, 15, 0, 0},
          {4, 16, 16, 0, 0}}},
        // Jokers are 9s (index 29): two of them pair the singles 3p and 7p.
        {"11m 22m 33m 44m 5m 3p 7p 99s",
         5,
         mjTileId(29),
         MJ_GF_JOKER,
         MJ_HU,
         {{4, 1, 1, 0, 0},
          {4, 2, 2, 0, 0},
          {4, 3, 3, 0, 0},
          {4, 4, 4, 0, 0},
          {4, 5, 5, 0, 0},
          {4, 13, -29, 0, 0},
          {4, 17, -29, 0, 0}}},
        {"11m 22m 33m 44m 5m 3p 7p 99s", 5, -1, 0, 0, {}},  // without jokers the singles stay
        {"111m 22m 33m 44m 55m 6m 9s",
         6,
         mjTileId(29),
         MJ_GF_JOKER,
         MJ_HU,
         {{8, 1, 1, 1, -29},
          {4, 2, 2, 0, 0},
          {4, 3, 3, 0, 0},
          {4, 4, 4, 0, 0},
          {4, 5, 5, 0, 0},
          {4, 6, 6, 0, 0}}},
        {"11m 22m 33m 44m 3p 7p 99s", 5, mjTileId(29), MJ_GF_JOKER, 0, {}},  // thirteen tiles with the won
                                                                             // one
    };
    for (const auto& c : cases) {
        MjHand hand = mjHand(c.hand);
        _tagHU_DETAILS d;
        int r =
            canHu(hand, mjTileId(c.won, hand.counts[c.won]), c.jokerID, c.flags, MJ_HU_7DUI, d, MJ_HU_ZIMO);
        EXPECT_EQ(r, c.result) << c.hand;
        if (r) {
            EXPECT_EQ(unitsOf(d), c.units) << c.hand;
        }
    }
}

TEST(MjSpecialHands, FlowersJokersOnDiscardAndPermits) {
    _tagHU_DETAILS d;
    MjHand pairs = mjHand("11m 99m 44p 22s 33s 77s 5z");
    int withFlower[MJ_INDEX_COUNT];
    std::memcpy(withFlower, pairs.counts, sizeof(withFlower));
    withFlower[35] = 0;
    withFlower[41] = 1;
    EXPECT_EQ(MJ_CanHu(withFlower, 136, -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_ZIMO), 0);

    // Won joker (5z) on a discard without the natural-face rule.
    EXPECT_EQ(canHu(pairs, mjTileId(35, 1), mjTileId(35), MJ_GF_JOKER, MJ_HU_7DUI, d, MJ_HU_FANG), 0);
    EXPECT_EQ(canHu(pairs, mjTileId(35, 1), mjTileId(35), MJ_GF_JOKER | MJ_GF_JOKER_AS_NATURAL, MJ_HU_7DUI, d,
                    MJ_HU_FANG),
              MJ_HU);
    EXPECT_EQ(canHu(pairs, mjTileId(35, 1), -1, MJ_GF_NO_FANG_HU, MJ_HU_7DUI, d, MJ_HU_FANG), 0);
    EXPECT_EQ(canHu(pairs, mjTileId(35, 1), -1, MJ_GF_NO_QIANG_GANG, MJ_HU_7DUI, d, MJ_HU_QGNG), 0);
    EXPECT_EQ(canHu(pairs, mjTileId(35, 1), -1, MJ_GF_NO_QIANG_GANG, MJ_HU_7DUI, d, MJ_HU_FANG), MJ_HU);

    MjHand honours = mjHand("111z 222z 333z 444z 5z");
    EXPECT_EQ(MJ_CanHu_QFng(honours.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_QFNG, d, MJ_HU_ZIMO, 2), 0);
    EXPECT_EQ(MJ_CanHu_QFng(honours.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_QFNG, d, MJ_HU_ZIMO, 1), MJ_HU);
    EXPECT_EQ(d.flags[0], MJ_HU_QFNG);
    EXPECT_EQ(MJ_CanHu_QFng(honours.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_QFNG, d, MJ_HU_ZIMO, 0), MJ_HU);
    EXPECT_EQ(MJ_CanHu_258(honours.counts, mjTileId(35, 1), -1, -1, 0, MJ_HU_258, d, MJ_HU_ZIMO, 1), 0);
    MjHand twoFiveEight = mjHand("222m 555p 888s 22p 55s 8m");
    EXPECT_EQ(MJ_CanHu_258(twoFiveEight.counts, mjTileId(18, 3), -1, -1, 0, MJ_HU_258, d, MJ_HU_ZIMO, 2),
              MJ_HU);
    EXPECT_EQ(d.flags[0], MJ_HU_258);
    EXPECT_EQ(d.units[0].type, MJ_UNIT_258);
}

TEST(MjSpecialHands, ThirteenUnrelatedTable) {
    struct Case {
        const char* hand;  // 13 tiles
        int won;
        int expected;
    } cases[] = {
        {"147m 258p 369s 1234z", 37, MJ_HU}, {"147m 258p 369s 1234z", 36, MJ_HU},
        {"147m 258p 369s 1234z", 8, 0},                                       // 7m and 8m are one apart
        {"146m 258p 369s 1234z", 37, 0},                                      // 4m and 6m are two apart
        {"147m 258p 369s 1234z", 34, 0},                                      // a repeated honour
        {"147m 258p 36s 12345z", 29, MJ_HU}, {"147m 258p 369s 123z", 37, 0},  // thirteen tiles in all
    };
    for (const auto& c : cases) {
        MjHand hand = mjHand(c.hand);
        _tagHU_DETAILS d;
        int r = MJ_CanHu_13BK(hand.counts, mjTileId(c.won, hand.counts[c.won]), -1, -1, 0, MJ_HU_13BK, d,
                              MJ_HU_ZIMO);
        EXPECT_EQ(r, c.expected) << c.hand << " + " << c.won;
        if (r) {
            EXPECT_EQ(d.flags[0], MJ_HU_13BK);
        }
    }
}

// Seven honours only asks that every honour be present: the rest of the hand and its size are not
// examined, which lets the wait tests take any unit out of such a hand and still find the rest
// complete. The regional variant does not allow the hand.
TEST(MjSpecialHands, SevenHonoursLooksAtTheHonoursOnly) {
    _tagHU_DETAILS d;
    MjHand tiny = mjHand("123456z");
    EXPECT_EQ(MJ_CanHu_7Fng(tiny.counts, mjTileId(37), -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO), MJ_HU);
    MjHand big = mjHand("123456z 123m 456m 999p");
    EXPECT_EQ(MJ_CanHu_7Fng(big.counts, mjTileId(37), -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO), MJ_HU);
    EXPECT_EQ(MJ_CanHu_7Fng(big.counts, mjTileId(15), -1, -1, 0, MJ_HU_7FNG, d, MJ_HU_ZIMO), 0);
    // A joker may fill a missing honour, unless the rule forbids it.
    EXPECT_EQ(
        MJ_CanHu_7Fng(big.counts, mjTileId(19), mjTileId(19), -1, MJ_GF_JOKER, MJ_HU_7FNG, d, MJ_HU_ZIMO),
        MJ_HU);
    EXPECT_EQ(MJ_CanHu_7Fng(big.counts, mjTileId(19), mjTileId(19), -1, MJ_GF_JOKER | MJ_GF_NO_JOKER_7FNG,
                            MJ_HU_7FNG, d, MJ_HU_ZIMO),
              0);
}

// Every row of the unit table, also those that look odd and that no engine caller reaches: a
// triplet with three or more jokers keeps one slot; a run with its joker "in position 2" and gap 1
// reads i, J, i+3, the same as position 1 with gap 2; other run combinations record only the type.
// Variants read units slot by slot, so each row stays exactly as it is.
TEST(MjHuRecord, AddUnitSlotTable) {
    struct Case {
        int type, jn, jn2, jokerPos, gapPos;
        std::vector<int> slots;  // four slots; 0x7f marks a slot left unwritten
    } cases[] = {
        {8, 0, 0, 0, 0, {5, 5, 5, 5}},
        {8, 1, 0, 0, 0, {5, 5, 5, -31}},
        {8, 2, 0, 0, 0, {5, 5, 5, 0x7f}},
        {2, 0, 0, 0, 0, {5, 5, 5, 0x7f}},
        {2, 1, 0, 0, 0, {5, 5, -31, 0x7f}},
        {2, 1, 1, 0, 0, {5, -31, -32, 0x7f}},
        {2, 2, 1, 0, 0, {5, 0x7f, 0x7f, 0x7f}},
        {4, 0, 0, 0, 0, {5, 5, 0x7f, 0x7f}},
        {4, 0, 1, 0, 0, {5, -32, 0x7f, 0x7f}},
        {4, 2, 0, 0, 0, {-31, -31, 0x7f, 0x7f}},
        {1, 0, 0, 0, 0, {5, 6, 7, 0x7f}},
        {1, 0, 0, 0, 1, {5, 7, 8, 0x7f}},
        {1, 0, 0, 0, 2, {5, 6, 8, 0x7f}},
        {1, 1, 0, 0, 0, {-31, 5, 6, 0x7f}},
        {1, 1, 0, 1, 0, {5, -31, 7, 0x7f}},
        {1, 1, 0, 1, 2, {5, -31, 8, 0x7f}},
        {1, 0, 1, 2, 0, {5, 6, -32, 0x7f}},
        {1, 1, 0, 2, 1, {5, -31, 8, 0x7f}},
        {1, 1, 0, 1, 1, {0x7f, 0x7f, 0x7f, 0x7f}},
        {1, 2, 0, 0, 0, {0x7f, 0x7f, 0x7f, 0x7f}},
        {32, 0, 0, 0, 0, {0x7f, 0x7f, 0x7f, 0x7f}},
    };
    for (const auto& c : cases) {
        _tagHU_DETAILS d;
        std::memset(&d, 0, sizeof(d));
        d.units[0].slots[0] = d.units[0].slots[1] = d.units[0].slots[2] = d.units[0].slots[3] = 0x7f;
        EXPECT_EQ(MJ_AddUnit(d, c.type, 5, c.jn, c.jn2, 31, 32, c.jokerPos, c.gapPos), 1);
        EXPECT_EQ(d.units[0].type, c.type);
        std::vector<int> got(d.units[0].slots, d.units[0].slots + 4);
        EXPECT_EQ(got, c.slots) << "type " << c.type << " jokers " << c.jn << "+" << c.jn2 << " pos "
                                << c.jokerPos << " gap " << c.gapPos;
    }
}

TEST(MjHuRecord, NinthUnitIsNotWrittenOutsideTheRecord) {
    _tagHU_DETAILS d;
    std::memset(&d, 0, sizeof(d));
    for (int& w : d.reserved) w = 0x3c3c3c3c;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(MJ_AddUnit(d, MJ_UNIT_KE, k + 1, 0, 0, 0, 0, 0, 0), k + 1);
    EXPECT_EQ(MJ_AddUnit(d, MJ_UNIT_KE, 9, 0, 0, 0, 0, 0, 0), 8);
    EXPECT_EQ(MJ_AddUnit_Simple(d, MJ_UNIT_DUI, 1, 1, 0, 0), 0);
    EXPECT_EQ(MJ_AddJokerUnit(d, MJ_UNIT_DUI, 1, 0, 5, 0), 8);
    EXPECT_EQ(d.unitCount, 8);
    for (int w : d.reserved) EXPECT_EQ(w, 0x3c3c3c3c);
    d.unitCount = 12345;  // corrupt count: nothing is written
    EXPECT_EQ(MJ_AddUnit(d, MJ_UNIT_KE, 9, 0, 0, 0, 0, 0, 0), 12345);
    for (int w : d.reserved) EXPECT_EQ(w, 0x3c3c3c3c);
}

TEST(MjHuRecord, MixupTotalsAndJokerUnits) {
    _tagHU_DETAILS a, b;
    std::memset(&a, 0, sizeof(a));
    std::memset(&b, 0, sizeof(b));
    a.gains[3] = 3;
    b.gains[3] = 4;
    b.subGains[31] = 2;
    a.flags[0] = MJ_HU_FANG;
    b.flags[0] = MJ_HU_7DUI;
    b.flags[3] = 8;
    MJ_AddUnit(a, MJ_UNIT_DUI, 7, 0, 0, 0, 0, 0, 0);
    MJ_AddUnit(b, MJ_UNIT_KE, 9, 0, 0, 0, 0, 0, 0);
    MJ_MixupHuDetails(a, b);
    EXPECT_EQ(a.gains[3], 7);
    EXPECT_EQ(a.subGains[31], 2);
    EXPECT_EQ(a.flags[0], MJ_HU_FANG | MJ_HU_7DUI);
    EXPECT_EQ(a.flags[3], 8u);
    EXPECT_EQ(a.unitCount, 1);
    EXPECT_EQ(a.units[0].type, MJ_UNIT_DUI);
    EXPECT_EQ(MJ_TotalGains(a), 7);
    EXPECT_EQ(MJ_TotalSubGains(a), 2);

    _tagHU_DETAILS j;
    std::memset(&j, 0, sizeof(j));
    MJ_AddJokerUnit(j, MJ_UNIT_KE, 2, 1, 5, 6);
    // Each joker comes from the kind with fewer left.
    EXPECT_EQ(j.units[0].slots[0], -6);
    EXPECT_EQ(j.units[0].slots[1], -5);
    EXPECT_EQ(j.units[0].slots[2], -5);
    MJ_AddUnit(j, MJ_UNIT_SHUN, 3, 1, 0, 5, 6, 1, 0);  // 3, J(5), 5
    MJ_AddUnit(j, MJ_UNIT_GANG, 4, 0, 0, 5, 6, 0, 0);
    EXPECT_EQ(MJ_CalcFours(j, -1, -1, 0), 1);
    EXPECT_EQ(MJ_CalcJokerAsJokers(j, -1, -1, 0), 4);
    EXPECT_EQ(MJ_CanJokerReverseUnit(j.units[0], -1, -1, 0), 0);  // 6, 5, 5 read back is no triplet
    EXPECT_EQ(MJ_CanJokerReverse(j, -1, -1, 0), 0);
    MJ_ClearHuUnits(j);
    EXPECT_EQ(j.unitCount, 0);
    MJ_AddUnit(j, MJ_UNIT_SHUN, 4, 1, 0, 5, 0, 1, 0);  // 4, J(5), 6
    MJ_AddUnit(j, MJ_UNIT_KE, 5, 1, 0, 5, 0, 0, 0);    // 5, 5, J(5)
    EXPECT_EQ(MJ_CanJokerReverse(j, -1, -1, 0), 2);
    _tagHU_UNIT wind;
    std::memset(&wind, 0, sizeof(wind));
    wind.type = MJ_UNIT_KE;
    wind.slots[0] = wind.slots[1] = wind.slots[2] = 32;
    EXPECT_EQ(MJ_IsFengKG(wind, -1, -1, 0), 1);
    wind.slots[0] = wind.slots[1] = wind.slots[2] = 5;
    EXPECT_EQ(MJ_IsFengKG(wind, 4, -1, 0), 0);
    EXPECT_EQ(MJ_IsFengKG(wind, 4, -1, MJ_GF_BAIBAN_AS_JOKER), 1);
}

TEST(MjSpecialHands, HonourRunWithJokersNeedsTheHonourRule) {
    // East and south with the won west make a run; the rest is six pairs.
    MjHand hand = mjHand("12z 11m 22m 33m 44m 55m 66m");
    _tagHU_DETAILS d;
    EXPECT_EQ(
        MJ_CanHu_Chi_Joker(hand.counts, mjTileId(33), -1, -1, MJ_GF_FENG_CHI, MJ_HU_7DUI, d, MJ_HU_ZIMO),
        MJ_HU);
    ASSERT_GE(d.unitCount, 1);
    const _tagHU_UNIT& run = d.units[d.unitCount - 1];
    EXPECT_EQ(run.type, MJ_UNIT_SHUN);
    EXPECT_EQ(run.slots[0], 31);
    EXPECT_EQ(run.slots[1], 32);
    EXPECT_EQ(run.slots[2], 33);
    EXPECT_EQ(MJ_CanHu_Chi_Joker(hand.counts, mjTileId(33), -1, -1, 0, MJ_HU_7DUI, d, MJ_HU_ZIMO), 0);
    MjHand sameWind = mjHand("11z 11m 22m 33m 44m 55m 66m");
    EXPECT_EQ(
        MJ_CanHu_Chi_Joker(sameWind.counts, mjTileId(33), -1, -1, MJ_GF_FENG_CHI, MJ_HU_7DUI, d, MJ_HU_ZIMO),
        0);
}
