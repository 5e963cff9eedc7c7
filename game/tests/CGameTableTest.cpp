/*
 * Asks the variant's rule table for fans, waiting values and unit checks, and compares the answers
 * with results worked out by hand. Tests of whole hands go through the Table fixture, which writes
 * tile counts straight into a CGameTable, so no game or dealing is needed. Counts are indexed by
 * suit times ten plus value: 1-9 for m, 11-19 for p, 21-29 for s. A hand won from a discard is set
 * up without the won tile, while a self-drawn one normally holds it already. The last tests call
 * the helpers and unit predicates directly, on small arrays and records filled in by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/CGameTable.h"
#include "table/mahjong/MjTiles.h"
#include "testing/mahjong/MjHand.h"

using testing_support::mjHand;
using testing_support::MjHand;
using testing_support::mjTileId;

namespace {

// A table as every caller sets it up: one chair's hand, fan bounds 0 and 20.
struct Table {
    CGameTable t;
    // The tan marks are a second count array over tiles the hand also holds, so a marked tile must
    // appear in both strings. Without marks the array keeps what the CGameTable constructor left
    // there.
    explicit Table(const char* hand, int chair = 0, const char* tan = nullptr) {
        t.m_nMinFan = 0;
        t.m_nMaxFan = 20;
        std::memcpy(t.m_nHandCards[chair], mjHand(hand).counts, sizeof(t.m_nHandCards[chair]));
        if (tan) std::memcpy(t.m_nTanCards[chair], mjHand(tan).counts, sizeof(t.m_nTanCards[chair]));
    }
    // Asks for the fan of winning on the tile with this index and returns it. The record is zeroed
    // first, so a gain that shows up in out was put there by this call.
    int most(int index, unsigned int winFlags, _tagHU_DETAILS* out = nullptr, int chair = 0) {
        _tagHU_DETAILS d;
        std::memset(&d, 0, sizeof(d));
        // Picks a copy number that fits the counts. With 99s held, a discarded 9s is copy 2, after
        // copies 0 and 1. A self-drawn tile is already counted, so with three held it is also copy
        // 2, and with none held it is copy 0.
        int copy = t.m_nHandCards[chair][index];
        if (winFlags & LQDZ_WIN_ZIMO) copy = copy > 0 ? copy - 1 : 0;
        int fan = t.CalcHu_Most(chair, mjTileId(index, copy), d, winFlags);
        if (out) *out = d;
        return fan;
    }
    // Returns the waiting tiles of chair 0 as indices, in the order CalcTingEX lists them, and the
    // waiting value through value if given. The list ends at the first -1 or when all candidate
    // places are used.
    std::vector<int> waits(unsigned int extra = 0, int* value = nullptr) {
        int tiles[LQDZ_TING_CANDIDATES + 2];
        // Two guard words behind the list show whether CalcTingEX writes past its
        // LQDZ_TING_CANDIDATES entries.
        tiles[LQDZ_TING_CANDIDATES] = tiles[LQDZ_TING_CANDIDATES + 1] = 0x4d4d4d4d;
        _tagHU_DETAILS d;
        std::memset(&d, 0, sizeof(d));
        int v = t.CalcTingEX(0, d, tiles, extra);
        EXPECT_EQ(tiles[LQDZ_TING_CANDIDATES], 0x4d4d4d4d);
        EXPECT_EQ(tiles[LQDZ_TING_CANDIDATES + 1], 0x4d4d4d4d);
        if (value) *value = v;
        std::vector<int> out;
        for (int k = 0; k < LQDZ_TING_CANDIDATES && tiles[k] != -1; ++k)
            out.push_back(MJ_CalcIndexByID(tiles[k], CGameTable::kGameFlags));
        return out;
    }
};

}  // namespace

TEST(LqdzRuleTable, ConstructionKeepsTheVariantsOptions) {
    CGameTable t;
    EXPECT_EQ(t.m_dwGameFlags, 0xA0042100u);
    EXPECT_EQ(t.GetHuFlags(), 0x100317u);
    EXPECT_EQ(t.GetValueA(), 10);
    EXPECT_EQ(t.GetValueB(), 100);
    EXPECT_EQ(t.GetJokerID2(), -1);
    EXPECT_EQ(t.m_nJokerID, -1);
    EXPECT_EQ(t.m_nValueD[3], -1);
    EXPECT_EQ(FP_MJ_CalculateCardShape, &LQDZ_CalculateCardShape);
    EXPECT_EQ(t.CalculateCardValue(80), 9);
    EXPECT_EQ(t.CalculateCardShape(200), -1);
}

// In each winning row the gains add up to the fan: seven pairs waiting on 8s score 1 + 2 + 1 = 4.
// A better grade replaces the lesser one instead of joining it, as with the pungs of 2-5-8, which
// gain 3 at position 6 and nothing at position 3.
TEST(LqdzRuleTable, FanCountTable) {
    struct Case {
        const char* hand;  // the hand without the won tile
        int won;
        unsigned int winFlags;
        int fan;
        std::vector<int> gains;  // pairs of (position, value) expected non-zero
    } cases[] = {
        {"23m 456p 456p 789s 99s", 1, LQDZ_WIN_FANG, 1, {0, 1}},           // two-sided wait
        {"2m 4m 33m 567p 567p 999s", 3, LQDZ_WIN_FANG, 2, {0, 1, 14, 1}},  // middle wait beats single wait
        {"12m 456p 456p 789s 99s", 3, LQDZ_WIN_FANG, 2, {0, 1, 15, 1}},    // edge 1-2-3
        {"111m 444m 777p 999s 3s", 23, LQDZ_WIN_FANG, 3, {0, 1, 3, 1, 16, 1}},  // all pungs, single wait
        {"222m 555m 888p 222s 5s", 25, LQDZ_WIN_FANG, 5, {0, 1, 6, 3, 16, 1}},  // all pungs of 2-5-8
        {"111m 999m 111p 999p 1s",
         21,
         LQDZ_WIN_FANG,
         5,
         {0, 1, 3, 1, 5, 2, 16, 1}},  // and terminals everywhere
        {"111m 999m 111p 999p 1s",
         21,
         LQDZ_WIN_ESTIMATE | LQDZ_WIN_FANG,
         3,
         {0, 1, 3, 1, 16, 1}},  // estimate skips terminals
        {"111m 999m 111p 999p 1s", 21, LQDZ_WIN_QGNG, 6, {0, 1, 3, 1, 5, 2, 10, 1, 16, 1}},  // robbed kong
        {"11m 22m 44p 55p 66s 77s 8s", 28, LQDZ_WIN_FANG, 4, {0, 1, 1, 2, 16, 1}},           // seven pairs
        {"1111m 44p 55p 66s 77s 8s", 28, LQDZ_WIN_FANG, 5, {0, 1, 2, 3, 16, 1}},             // one gen
        {"1111m 4444p 66s 77s 8s", 28, LQDZ_WIN_FANG, 6, {0, 1, 16, 1, 21, 4}},              // two gen
        {"1111m 4444p 66s 77s 8s",
         28,
         LQDZ_WIN_ESTIMATE | LQDZ_WIN_FANG,
         4,
         {0, 1, 1, 2, 16, 1}},                                // estimate: no gen grading
        {"123m 456m 789p 11s 2s", 24, LQDZ_WIN_FANG, 0, {}},  // no win
    };
    for (const auto& c : cases) {
        Table table(c.hand);
        _tagHU_DETAILS d;
        EXPECT_EQ(table.most(c.won, c.winFlags, &d), c.fan) << c.hand << " + " << c.won;
        // A losing hand is checked for its zero fan only; what its record holds is left open.
        if (!c.fan) continue;
        std::vector<int> gains;
        // Positions are collected in rising order, so the expected pairs must be listed that way
        // too. A gain at a position the row does not name fails the comparison.
        for (int g = 0; g < 32; ++g)
            if (d.gains[g]) {
                gains.push_back(g);
                gains.push_back(d.gains[g]);
            }
        EXPECT_EQ(gains, c.gains) << c.hand << " + " << c.won;
        // The low three bits of the win flags, which say how the hand was won, must come back in
        // the record.
        EXPECT_EQ(d.flags[0] & 7u, c.winFlags & 7u);
    }
}

TEST(LqdzRuleTable, SevenPairsSplitFoursAndWinOnTies) {
    Table fours("1111m 4444p 66s 77s 8s");
    _tagHU_DETAILS d;
    ASSERT_EQ(fours.most(28, LQDZ_WIN_FANG, &d), 6);
    EXPECT_TRUE(d.flags[0] & MJ_HU_7DUI);
    EXPECT_EQ(d.unitCount, 7);
    // Each four counts as two pairs: 1111m and 4444p give four units, and 66s, 77s and 88s the
    // other three.
    for (int u = 0; u < d.unitCount; ++u) EXPECT_EQ(d.units[u].type, MJ_UNIT_DUI);

    // 112233m 778899p 99s: seven pairs and 123m 123m 789p 789p 99s both count 4; seven pairs stay.
    Table tie("112233m 778899p 9s");
    ASSERT_EQ(tie.most(29, LQDZ_WIN_FANG, &d), 4);
    EXPECT_TRUE(d.flags[0] & MJ_HU_7DUI);
    // Both readings have 1 for the win and 1 for the single wait. Seven pairs add 2 at position 1,
    // the sets add 2 at position 5 for terminals in every unit. Position 5 must be empty, so
    // nothing of the losing reading may stay in the record.
    EXPECT_EQ(d.gains[1], 2);
    EXPECT_EQ(d.gains[5], 0);
}

TEST(LqdzRuleTable, HandsThatNeverWin) {
    Table flower("123m 456m 789p 11s 2s");
    // The flower takes the place of the 2s, so the number of tiles stays the same.
    flower.t.m_nHandCards[0][41] = 1;
    flower.t.m_nHandCards[0][22] = 0;
    EXPECT_EQ(flower.most(23, LQDZ_WIN_FANG), 0);
    _tagHU_DETAILS d;
    EXPECT_EQ(flower.t.CalcTing(0, d), 0);

    Table sevenPairs("11m 22m 44p 55p 66s 77s 8s");
    EXPECT_EQ(sevenPairs.t.CalcHu_Most(4, 80, d, LQDZ_WIN_FANG), 0);  // no such chair
    EXPECT_EQ(sevenPairs.t.CalcHu_Most(-1, 80, d, LQDZ_WIN_FANG), 0);
    EXPECT_EQ(sevenPairs.t.CalcTing(9, d), 0);
    // Tile ids off either end of the set must give 0 as well.
    EXPECT_EQ(sevenPairs.t.CalcHu_Most(0, 200, d, LQDZ_WIN_FANG), 0);
    EXPECT_EQ(sevenPairs.t.CalcHu_Most(0, -1, d, LQDZ_WIN_FANG), 0);

    // The hand is worth 4 fan. A minimum of 5 refuses it outright, while a maximum of 2 only caps
    // it to 2. The minimum goes back to 0 in between, or the hand would still be refused and the
    // cap would not show.
    sevenPairs.t.m_nMinFan = 5;
    EXPECT_EQ(sevenPairs.most(28, LQDZ_WIN_FANG), 0);
    sevenPairs.t.m_nMinFan = 0;
    sevenPairs.t.m_nMaxFan = 2;
    EXPECT_EQ(sevenPairs.most(28, LQDZ_WIN_FANG), 2);
}

TEST(LqdzRuleTable, SelfDrawnTakesTheTileOutFirst) {
    Table drawn("23m 456p 456p 789s 99s 1m");
    EXPECT_EQ(drawn.most(1, LQDZ_WIN_ZIMO), 1);
    // A self-drawn tile that is not in the counts is simply joined.
    Table missing("23m 456p 456p 789s 99s");
    _tagHU_DETAILS d;
    std::memset(&d, 0, sizeof(d));
    EXPECT_EQ(missing.t.CalcHu_Most(0, mjTileId(4), d, LQDZ_WIN_ZIMO), 1);
    // Joining the tile must not show in the table: the caller's counts are as before the call.
    EXPECT_EQ(missing.t.m_nHandCards[0][4], 0);
}

// The marked tiles together with the won tile must form whole units of the reading, and the won
// tile must be in one of them. Marks on 45s with a won 3s make 345s and pass; marks on 456m are a
// whole unit but leave the 3s outside. Seven pairs pass here with one mark or with all thirteen,
// not with three.
TEST(LqdzRuleTable, TanMarksMustBeWholeUnitsWithTheWonTile) {
    struct Case {
        const char* hand;
        const char* tan;
        int won;
        int fan;
    } cases[] = {
        {"123m 456m 789p 99s 45s", "45s", 23, 1},         // 345s
        {"123m 456m 789p 99s 45s", "456m", 23, 0},        // the won tile is in no marked unit
        {"123m 456m 789p 99s 45s", "99s 45s", 26, 1},     // 456s and 99s
        {"123m 456m 789p 99s 45s", "4s", 23, 0},          // 34s is no unit
        {"2m 4m 33m 567p 567p 999s", "2m 4m", 3, 2},      // 234m: middle wait
        {"2m 4m 33m 567p 567p 999s", "33m", 3, 0},        // 333m would be needed
        {"11m 22m 44p 55p 66s 77s 8s", "8s", 28, 4},      // seven pairs: one mark
        {"11m 22m 44p 55p 66s 77s 8s", "11m 8s", 28, 0},  // seven pairs: 3 marks
        {"11m 22m 44p 55p 66s 77s 8s", "11m 22m 44p 55p 66s 77s 8s", 28, 4},
    };
    for (const auto& c : cases) {
        Table table(c.hand, 0, c.tan);
        EXPECT_EQ(table.most(c.won, 1), c.fan) << c.hand << " tan " << c.tan;
        // The table's marks are read, never changed: the same question gives the same answer.
        EXPECT_EQ(table.most(c.won, 1), c.fan) << c.hand << " tan " << c.tan;
        EXPECT_EQ(std::memcmp(table.t.m_nTanCards[0], mjHand(c.tan).counts, sizeof(int) * 64), 0);
    }
    // The waiting value tries many tiles against the same marks, so a mark used up by one try
    // would change the second answer.
    Table twice("123m 456m 789p 99s 45s", 0, "45s");
    _tagHU_DETAILS d;
    int first = twice.t.CalcTing(0, d);
    EXPECT_EQ(twice.t.CalcTing(0, d), first);
    EXPECT_EQ(first, 1);
}

// The value doubles with each fan of the best wait: 1 fan gives 1, 3 fan give 4 and 5 fan give 16.
// A hand that waits for nothing has value 0 and an empty list.
TEST(LqdzTing, ValuesAndWaitLists) {
    struct Case {
        const char* hand;
        int value;
        std::vector<int> waits;
        unsigned int extra = 0;
    } cases[] = {
        {"123m 456m 789p 11s 5s 9s", 0, {}},
        {"23m 456p 456p 789s 99s", 1, {1, 4}},
        {"111m 444m 777p 999s 3s", 4, {23}},
        {"222m 555m 888p 222s 5s", 16, {25}},
        {"1112345678999m", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // nine gates
        // All four 1m held: 11111 would complete the hand, but no fifth 1m exists.
        {"1111m 456p 789p 123s", 0, {}},
        {"1111m 23m 456p 789p 9s", 2, {29}},
        // Self-drawn, the hand holds the drawn tile: the fourth 1m is no fifth copy.
        {"1111m 23m 55m", 2, {1, 2, 3, 5}, LQDZ_WIN_ZIMO},
        {"1111m 23m 456p 789p 9s", 0, {}, LQDZ_WIN_ZIMO},
    };
    for (const auto& c : cases) {
        Table table(c.hand);
        // Starts at -1 so that a value left unset cannot pass for the 0 of a hand without waits.
        int value = -1;
        EXPECT_EQ(table.waits(c.extra, &value), c.waits) << c.hand;
        EXPECT_EQ(value, c.value) << c.hand;
        _tagHU_DETAILS d;
        // CalcTing takes no extra flags, so it can be compared only in rows without them.
        if (!c.extra) {
            EXPECT_EQ(table.t.CalcTing(0, d), c.value) << c.hand;
        }
        // The tile list is optional: a null one must give the same value.
        EXPECT_EQ(table.t.CalcTingEX(0, d, nullptr, c.extra), c.value) << c.hand;
    }
}

TEST(LqdzRuleTable, FreeHelpers) {
    // The answer is the index itself for terminals and honours, and 0 for middle tiles and
    // flowers.
    EXPECT_EQ(MJ_IsYao(31, 0), 31);
    EXPECT_EQ(MJ_IsYao(19, 0), 19);
    EXPECT_EQ(MJ_IsYao(15, 0), 0);
    EXPECT_EQ(MJ_IsYao(41, 0), 0);
    EXPECT_EQ(IsRestCard(3, 4), 0);
    int slots[4] = {5, 6, 7, 0};
    EXPECT_EQ(GetUnitIndex(slots, 0, 0), 7);
    int jokers[4] = {-5, -6, -5, -7};
    EXPECT_EQ(GetUnitIndex(jokers, 0, 0), 5);
    int jokers2[4] = {-5, -6, -7, -8};
    EXPECT_EQ(GetUnitIndex(jokers2, 0, 0), 6);
    int taken = 0, skipped = -1;
    // With taken at 0 the answer lies two places before the start, with taken at 1 one place
    // before it.
    EXPECT_EQ(MJ_GetGangNO_KAI(100, -1, 108, taken, skipped), 98);
    taken = 1;
    EXPECT_EQ(MJ_GetGangNO_KAI(100, -1, 108, taken, skipped), 99);
    taken = 0;
    // Two before 1 wraps round to 107 in a ring of 108. The second argument names that very place,
    // so the answer moves on to 0, and both skipped and taken come back as 1.
    EXPECT_EQ(MJ_GetGangNO_KAI(1, 107, 108, taken, skipped), 0);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(taken, 1);
    CGameTable t;
    int values[] = {5, -1, 3, 3, 0};
    // Despite its name the method sorts upwards, with -1 first and duplicates kept.
    t.reversal(values, 5);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{-1, 0, 3, 3, 5}));
}

TEST(LqdzRuleTable, BonusFlagsAddDisplayGainsOnlyAndKongDiscardAddsAFan) {
    Table table("23m 456p 456p 789s 99s");
    _tagHU_DETAILS d;
    table.t.m_nBonusA[0] = 1;
    table.t.m_nBonusB[0] = 1;
    table.t.m_nBonusC[0] = 1;
    // The three bonuses put 1 + 2 + 2 into the gains while the fan stays 1, so with bonuses set
    // the gains no longer add up to the fan.
    EXPECT_EQ(table.most(1, LQDZ_WIN_FANG, &d), 1);
    EXPECT_EQ(d.gains[LQDZ_GAIN_BONUS_A], 1);
    EXPECT_EQ(d.gains[LQDZ_GAIN_BONUS_B], 2);
    EXPECT_EQ(d.gains[LQDZ_GAIN_BONUS_C], 2);
    table.t.m_nGangPao = 1;
    EXPECT_EQ(table.most(1, LQDZ_WIN_FANG, &d), 2);
    EXPECT_EQ(d.gains[LQDZ_GAIN_GPAO], 1);
    EXPECT_EQ(table.most(1, LQDZ_WIN_ZIMO, &d), 1);  // only a discard pays the kong-discard fan
}

TEST(LqdzRuleTable, UnitPredicatesTable) {
    // Reading: run 3-4-5m (stored out of order), triplet 7p, pair 9s, four 1m.
    _tagHU_DETAILS d;
    std::memset(&d, 0, sizeof(d));
    d.unitCount = 4;
    // The 4 stands in the last used slot but is the middle of the run, so the predicates have to
    // go by value and not by slot position.
    d.units[0] = {MJ_UNIT_SHUN, {5, 3, 4, 0}, {0, 0}};
    d.units[1] = {MJ_UNIT_KE, {17, 17, 17, 0}, {0, 0}};
    d.units[2] = {MJ_UNIT_DUI, {29, 29, 0, 0}, {0, 0}};
    d.units[3] = {MJ_UNIT_GANG, {1, 1, 1, 1}, {0, 0}};
    CGameTable t;
    struct Case {
        int index;
        int kanz, ka, twoTou, bianz, diao, duid;
    } cases[] = {
        {4, 8, 8, 0, 0, 0, 0},  // middle of 3-4-5
        {3, 0, 0, 8, 8, 0, 0},  // low end of 3-4-5: an edge needs a low 7 or a high 3
        {5, 0, 0, 8, 0, 0, 0}, {17, 0, 0, 0, 0, 0, 8}, {29, 0, 0, 0, 0, 8, 0},
    };
    for (const auto& c : cases) {
        int id = mjTileId(c.index);
        EXPECT_EQ(t.HU_KanZ(0, id, d, 0), c.kanz) << c.index;
        EXPECT_EQ(t.HU_KA(0, id, d, 0), c.ka) << c.index;
        EXPECT_EQ(t.HU_2Tou(0, id, d, 0), c.twoTou) << c.index;
        EXPECT_EQ(t.HU_Diao(0, id, d, 0), c.diao) << c.index;
        EXPECT_EQ(t.HU_DIAO(0, id, d, 0), c.diao) << c.index;
        EXPECT_EQ(t.HU_DuiD(0, id, d, 0), c.duid) << c.index;
    }
    EXPECT_EQ(t.HU_BianZ(0, mjTileId(3), d, 0), 0);
    d.units[0] = {MJ_UNIT_SHUN, {1, 2, 3, 0}, {0, 0}};
    EXPECT_EQ(t.HU_BianZ(0, mjTileId(3), d, 0), 8);  // 3 completing 1-2
    d.units[0] = {MJ_UNIT_SHUN, {7, 8, 9, 0}, {0, 0}};
    EXPECT_EQ(t.HU_BianZ(0, mjTileId(7), d, 0), 8);  // 7 completing 8-9
    EXPECT_EQ(t.HU_19(0, 0, d, 0), 0);               // the 7p triplet has no terminal
    // With 1p in place of 7p each unit holds a terminal: 789m, 111p, 99s and 1111m. A single unit
    // without one is enough to fail the hand.
    d.units[1] = {MJ_UNIT_KE, {11, 11, 11, 0}, {0, 0}};
    EXPECT_EQ(t.HU_19(0, 0, d, 0), 8);
    EXPECT_EQ(t.CalFourNum(d), 1);
    EXPECT_EQ(t.Hu_PnPn(0, 0, d, 0), 0);  // a run
    EXPECT_EQ(t.HU_Gen(0, mjTileId(1), d, 1), 0);
    _tagHU_DETAILS pungs;
    std::memset(&pungs, 0, sizeof(pungs));
    pungs.unitCount = 3;
    pungs.units[0] = {MJ_UNIT_KE, {2, 2, 2, 0}, {0, 0}};
    pungs.units[1] = {MJ_UNIT_GANG, {15, 15, 15, 15}, {0, 0}};
    pungs.units[2] = {MJ_UNIT_DUI, {28, 28, 0, 0}, {0, 0}};
    // A kong counts as a pung here. The call also sets the 0x1000 bit in the record it is given,
    // so it changes its argument.
    EXPECT_EQ(t.Hu_PnPn(0, 0, pungs, 0), 0x1000);
    EXPECT_EQ(pungs.flags[0] & 0x1000u, 0x1000u);
    // The values are 2, 5 and 8 in three different suits; only the value matters, not the suit.
    EXPECT_EQ(t.HU_258JIANG(0, 0, pungs, 0), 8);
    pungs.units[3] = {MJ_UNIT_DUI, {5, 5, 0, 0}, {0, 0}};
    // The second pair is a 5, so the tiles still fit 2-5-8 and only the number of pairs is wrong.
    // The answer must come from the units, not from the bit the earlier call set.
    pungs.unitCount = 4;
    EXPECT_EQ(t.Hu_PnPn(0, 0, pungs, 0), 0);  // two pairs
}
