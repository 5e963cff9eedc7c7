/*
 * Pins down the arithmetic that turns tile ids into suits, values and table indexes, and the joker
 * and hand-counting functions built on it. Most cases are tables of inputs and expected results,
 * with ids that are no tiles mixed in to fix how they are rejected. The index functions reach
 * shape and value through global function pointers, which constructing a CMjTable replaces, so a
 * table built in one test can change the results of a later one unless the defaults are put back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "table/mahjong/CMjTable.h"
#include "table/mahjong/MjTiles.h"

namespace {

// Undoes what a table constructor did to the global hooks. Call it before relying on default
// results and again after installing substitutes.
void restoreDefaultHooks() {
    FP_MJ_CalculateCardShape = MJ_CalculateCardShape;
    FP_MJ_CalculateCardValue = MJ_CalculateCardValue;
    FP_MJ_IsHua = MJ_IsHua;
    FP_MJ_IsFeng = MJ_IsFeng;
    FP_MJ_IsJoker = MJ_IsJoker;
    FP_MJ_GetBaiban = MJ_GetBaiban;
}

// Installs the given shape and value functions as a side effect of construction; the other four
// hooks stay at their defaults.
class TableWithHooks : public CMjTable {
public:
    TableWithHooks(FN_MJ_CalculateCardShape shape, FN_MJ_CalculateCardValue value)
        : CMjTable(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 10, 100, 0x10, 0,
                   shape, value, MJ_IsHua, MJ_IsFeng, MJ_IsJoker, MJ_GetBaiban) {}
};

int everythingIsSuitZero(int, unsigned int) {
    return 0;
}
int everythingIsFive(int, unsigned int) {
    return 5;
}

}  // namespace

// The index is shape * 10 + value: id 71 has shape 1 and value 9, giving 19. An id that is no tile
// has shape -1 and value 0, giving -10, so an index must be checked before it is used as a
// subscript.
TEST(MjTileId, ShapeValueAndIndexTable) {
    struct Case {
        int id, shape, value, index;
    } cases[] = {{0, 0, 1, 1},     {8, 0, 9, 9},      {9, 0, 1, 1},      {35, 0, 9, 9},   {36, 1, 1, 11},
                 {71, 1, 9, 19},   {72, 2, 1, 21},    {107, 2, 9, 29},   {108, 3, 1, 31}, {111, 3, 4, 34},
                 {112, 3, 5, 35},  {114, 3, 7, 37},   {115, 3, 1, 31},   {135, 3, 7, 37}, {136, 4, 1, 41},
                 {151, 4, 16, 56}, {152, -1, 0, -10}, {200, -1, 0, -10}, {-1, -1, 0, -10}};
    for (const auto& c : cases) {
        EXPECT_EQ(MJ_CalculateCardShape(c.id, 0), c.shape) << c.id;
        EXPECT_EQ(MJ_CalculateCardValue(c.id, 0), c.value) << c.id;
        EXPECT_EQ(MJ_CalcIndexByID(c.id, 0), c.index) << c.id;
    }
    // Several ids share an index, and the reverse gives the lowest: 37 comes back as 114, although
    // 135 has that index too. Index 10 has value 0, which no tile has, hence -1.
    EXPECT_EQ(MJ_ReverseIndexToID(37, 0), 114);
    EXPECT_EQ(MJ_ReverseIndexToID(10, 0), -1);
    EXPECT_EQ(MJ_ReverseIndexToID(19, 0), 44);
    EXPECT_EQ(MJ_IsSameCard(0, 27, 0), 1);
    EXPECT_EQ(MJ_IsSameCard(0, 36, 0), 0);
}

// The plain forms take a table index and the Ex forms take a tile id. Some answer with the
// matching index instead of 1, so callers may test for nonzero but not compare with 1.
TEST(MjTileId, HonourFlowerAndBaibanPredicates) {
    EXPECT_EQ(MJ_IsFengDnxb(34), 34);
    EXPECT_EQ(MJ_IsFengDnxb(35), 0);
    EXPECT_EQ(MJ_IsFengZfb(37), 37);
    EXPECT_EQ(MJ_IsFeng(30, -1, -1, 0), 0);
    EXPECT_EQ(MJ_IsFengEx(108, -1, -1, 0), 1);
    EXPECT_EQ(MJ_IsFengDxnbEx(111, 0), 34);
    EXPECT_EQ(MJ_IsFengZfbEx(113, 0), 36);
    EXPECT_EQ(MJ_IsHua(40, -1, -1, 0), 1);
    EXPECT_EQ(MJ_IsHuaEx(135, -1, -1, 0), 0);
    EXPECT_EQ(MJ_IsHuaEx(136, -1, -1, 0), 1);
    EXPECT_EQ(MJ_IsBaibanEx(114, -1, -1, 0), 37);
    EXPECT_EQ(MJ_IsBaiban(36, -1, -1, 0), 0);
    int yes[] = {2, 5, 8, 12, 15, 18, 22, 25, 28};
    for (int i : yes) EXPECT_EQ(MJ_Is258(i), 1) << i;
    // 32, 35 and 38 end in the right digit but belong to shape 3, so the digit alone does not
    // decide.
    int no[] = {0, 1, 3, 9, 10, 32, 35, 38};
    for (int i : no) EXPECT_EQ(MJ_Is258(i), 0) << i;
}

// The first argument is an index while the joker arguments are ids: joker id 4 is compared as
// index 5, id 5 as index 6.
TEST(MjTileId, JokerNeedsFlagAndFirstId) {
    EXPECT_EQ(MJ_IsJoker(5, 4, -1, 0), 0);            // jokers not in play
    EXPECT_EQ(MJ_IsJoker(5, 4, -1, MJ_GF_JOKER), 1);  // id 4 is the 5 of the first suit
    EXPECT_EQ(MJ_IsJoker(5, -1, 4, MJ_GF_JOKER), 0);  // no first joker: the second is ignored
    EXPECT_EQ(MJ_IsJoker(5, -2, 4, MJ_GF_JOKER), 0);  // nor with any other negative first id
    EXPECT_EQ(MJ_IsJoker(6, 4, 5, MJ_GF_JOKER), 1);
    EXPECT_EQ(MJ_IsJoker(0, 4, 5, MJ_GF_JOKER), 0);
    EXPECT_EQ(MJ_IsJokerEx(-1, 4, 5, MJ_GF_JOKER), 0);
    EXPECT_EQ(MJ_IsJokerEx(200, 4, 5, MJ_GF_JOKER), 0);
}

TEST(MjTileId, JokerShownWrapsInsideItsGroup) {
    CMjTable table(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 10, 100, 0x10, 0,
                   MJ_CalculateCardShape, MJ_CalculateCardValue, MJ_IsHua, MJ_IsFeng, MJ_IsJoker,
                   MJ_GetBaiban);
    // In the three suits the next id follows, wrapping at the end of the suit (35 to 0). In shape
    // 3, values 1-4 and 5-7 wrap separately and by value, not id: 118 is a second copy of value 4,
    // so it gives 108, and 135 has value 7, so it gives 112.
    struct Case {
        int shown, joker;
    } cases[] = {{0, 1},     {8, 9},     {35, 0},    {71, 36},   {107, 72},  {110, 111},
                 {111, 108}, {118, 108}, {132, 108}, {112, 113}, {114, 112}, {135, 112},
                 {136, 137}, {150, 151}, {151, 136}, {152, -1},  {200, -1},  {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(table.PlusJokerIDFromShown(c.shown), c.joker) << c.shown;
    for (int id = 0; id <= 151; ++id) {
        int joker = table.PlusJokerIDFromShown(id);
        ASSERT_EQ(MJ_CalculateCardShape(joker, 0), MJ_CalculateCardShape(id, 0)) << id;
    }
}

TEST(MjTileId, BaseTableKeepsOptionsAndResets) {
    CMjTable table(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, nullptr, 16, 17, 18, 19, 20, 21, 10, 100,
                   0x100317, 7, MJ_CalculateCardShape, MJ_CalculateCardValue, MJ_IsHua, MJ_IsFeng, MJ_IsJoker,
                   MJ_GetBaiban);
    EXPECT_EQ(table.GetValueA(), 10);
    EXPECT_EQ(table.GetValueB(), 100);
    EXPECT_EQ(table.GetHuFlags(), 0x100317u);
    EXPECT_EQ(table.GetHuFlags2(), 7u);
    EXPECT_EQ(table.GetJokerID2(), -1);
    EXPECT_EQ(table.BreakDoubleOfDeposit(3), -8);
    EXPECT_EQ(table.CalcGangEtcPoints(nullptr, 0, 0, nullptr), 1);
    // Three entries are nonzero, so the expected 3 counts the shapes present; the sum would be 13.
    int shapes[5] = {3, 0, 1, 0, 9};
    EXPECT_EQ(table.GetTotalShapes(shapes), 3);
}

TEST(MjHooks, LastConstructedTableWinsForEveryCaller) {
    restoreDefaultHooks();
    EXPECT_EQ(MJ_CalcIndexByID(40, 0), 15);
    {
        TableWithHooks first(everythingIsSuitZero, MJ_CalculateCardValue);
        EXPECT_EQ(MJ_CalcIndexByID(40, 0), 5);
        TableWithHooks second(MJ_CalculateCardShape, everythingIsFive);
        EXPECT_EQ(MJ_CalcIndexByID(40, 0), 15);  // also for calls made on behalf of the first table
        // Id 40 already has value 5, so its 15 only proves that the first table's shape hook is
        // gone. Id 0 normally gives 1, and 5 here shows the second table's value hook at work.
        EXPECT_EQ(MJ_CalcIndexByID(0, 0), 5);
    }
    restoreDefaultHooks();
    EXPECT_EQ(MJ_CalcIndexByID(0, 0), 1);
}

TEST(MjIdArrays, LaySkipsIdsThatAreNoTiles) {
    // Four of the eight are tiles: 0 and 9 share index 1, 114 goes to 37 and 151 to 56. The others
    // map to -10 and would write before the array if they were not skipped.
    int ids[] = {0, 9, -1, 200, 152, -7, 114, 151};
    int cards[MJ_INDEX_COUNT + 2];
    std::memset(cards, 0, sizeof(cards));
    cards[MJ_INDEX_COUNT] = cards[MJ_INDEX_COUNT + 1] = 0x5a5a5a5a;  // canaries
    EXPECT_EQ(MJ_LayCards(ids, 8, cards, 0), 4);
    EXPECT_EQ(cards[1], 2);
    EXPECT_EQ(cards[37], 1);
    EXPECT_EQ(cards[56], 1);
    EXPECT_EQ(cards[MJ_INDEX_COUNT], 0x5a5a5a5a);
    EXPECT_EQ(cards[MJ_INDEX_COUNT + 1], 0x5a5a5a5a);

    int out[3] = {-1, -1, 0x77};
    EXPECT_EQ(MJ_DrawSameCards(ids, 8, 18, out, 2, 0), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 0x77);
    EXPECT_EQ(MJ_DrawCardsByIndex(ids, 8, 64, out, 2, 0), 0);
    // The invalid ids in the list also compute to -10, so a bare comparison of indexes would draw
    // them as tiles.
    EXPECT_EQ(MJ_DrawCardsByIndex(ids, 8, -10, out, 2, 0), 0);
    _tagCARDS_UNIT unit;
    // Zero is a valid tile id, so the -1 checked below can only come from the initializer.
    std::memset(&unit, 0, sizeof(unit));
    MJ_InitializeCardsUnit(&unit);
    for (int id : unit.nCardIDs) EXPECT_EQ(id, -1);
}

// The smaller nonzero count is used up first, then the other; on a tie the first goes first. With
// 2 and 3 and a demand of 3, both of the first are taken and one of the second, leaving 0 and 2. A
// demand beyond the total takes what there is.
TEST(MjJokers, DecreaseTakesFromTheSmallerCount) {
    struct Case {
        int n1, n2, k, taken, after1, after2;
    } cases[] = {{2, 1, 2, 2, 1, 0}, {0, 0, 3, 0, 0, 0}, {1, 1, 1, 1, 0, 1},
                 {3, 0, 2, 2, 1, 0}, {0, 2, 5, 2, 0, 0}, {2, 3, 3, 3, 0, 2}};
    for (const auto& c : cases) {
        int n1 = c.n1, n2 = c.n2, s1 = -9, s2 = -9;
        EXPECT_EQ(MJ_DecreaseJokerNum(s1, s2, n1, n2, c.k), c.taken) << c.n1 << "," << c.n2;
        EXPECT_EQ(n1, c.after1) << c.n1 << "," << c.n2;
        EXPECT_EQ(n2, c.after2) << c.n1 << "," << c.n2;
        EXPECT_EQ(s1, c.n1);
        // s1 and s2 received the counts from before the decrease, which lets a caller try a
        // combination and back out of it.
        MJ_RestoreJokerNum(s1, s2, n1, n2);
        EXPECT_EQ(n1, c.n1);
        EXPECT_EQ(n2, c.n2);
    }
    int a = 1, b = 0;
    // The single joker of the first kind is spent here and its index 5 returned; the same call
    // then finds none left and returns 0.
    EXPECT_EQ(MJ_UseJokerNum(a, b, 5, 6), 5);
    EXPECT_EQ(MJ_UseJokerNum(a, b, 5, 6), 0);
    EXPECT_EQ(MJ_TotalJokerNum(2, 3), 5);
    EXPECT_EQ(MJ_TotalJokerNum(-1, 3), 0);
    EXPECT_EQ(MJ_CalcJokerIndex(-1, 3), 0);
    EXPECT_EQ(MJ_CalcJokerIndex(2, 0), 0);
    EXPECT_EQ(MJ_CalcJokerIndex(2, 4), 24);
}

TEST(MjJokers, CountAndJoinTable) {
    // Hand: two 5m (the joker, id 4), one white dragon, one 1m.
    int base[MJ_INDEX_COUNT] = {0};
    base[5] = 2;
    base[37] = 1;
    base[1] = 1;
    // Each row gives the inputs of one join, then the expected joker counts, the index of the
    // joined tile (0 if none was joined) and what remains at indexes 1, 5 and 37. The tile is
    // added before jokers are taken out, so joining id 4 yields three jokers from a hand of two.
    // Whites move to the joker's index only after that, or they would be counted as jokers.
    struct Case {
        unsigned int flags;
        int jokerID, jokerID2;
        int keep;
        int cardID;
        int jokerNum, jokerNum2, cardIndex, at1, at5, at37;
    } cases[] = {
        {0, 4, -1, 0, 0, 0, 0, 1, 2, 2, 1},                                     // no jokers in play
        {MJ_GF_JOKER, 4, -1, 0, 0, 2, 0, 1, 2, 0, 1},                           // taken out
        {MJ_GF_JOKER | MJ_GF_BAIBAN_AS_JOKER, 4, -1, 0, 0, 2, 0, 1, 2, 1, 0},   // white moves over
        {MJ_GF_JOKER | MJ_GF_JOKER_AS_NATURAL, 4, -1, 1, 0, 0, 0, 1, 2, 2, 1},  // kept as natural
        {MJ_GF_JOKER | MJ_GF_JOKER_AS_NATURAL, 4, -1, 0, 4, 3, 0, 5, 1, 0, 1},  // won joker counted
        {MJ_GF_JOKER, 4, -1, 0, 200, 2, 0, 0, 1, 0, 1},                         // unknown tile
        {MJ_GF_JOKER, 4, 0, 0, -1, 2, 1, 0, 0, 0, 1},                           // both kinds out
        // Without a first joker no tile is a joker, whatever the second id names.
        {MJ_GF_JOKER, -1, 4, 0, -1, 0, 0, 0, 1, 2, 1},
        {MJ_GF_JOKER, -1, 0, 0, 0, 0, 0, 1, 2, 2, 1},
        {MJ_GF_JOKER | MJ_GF_BAIBAN_AS_JOKER, -1, 4, 0, -1, 0, 0, 0, 1, 2, 1},
    };
    for (const auto& c : cases) {
        int cards[MJ_INDEX_COUNT];
        // The join edits the counts in place, so each row needs a fresh copy of the hand.
        std::memcpy(cards, base, sizeof(cards));
        // No valid result is -5, so these values reveal an output the join failed to write.
        int cardIndex = -5, jokerNum2 = -5;
        int jokerNum =
            MJ_JoinCard(cards, c.cardID, c.jokerID, c.jokerID2, cardIndex, c.flags, c.keep, jokerNum2);
        std::string what = "flags " + std::to_string(c.flags) + " jokers " + std::to_string(c.jokerID) + "," +
                           std::to_string(c.jokerID2) + " card " + std::to_string(c.cardID);
        EXPECT_EQ(jokerNum, c.jokerNum) << what;
        EXPECT_EQ(jokerNum2, c.jokerNum2) << what;
        EXPECT_EQ(cardIndex, c.cardIndex) << what;
        EXPECT_EQ(cards[1], c.at1) << what;
        EXPECT_EQ(cards[5], c.at5) << what;
        EXPECT_EQ(cards[37], c.at37) << what;
        // The join takes out exactly the tiles that the tile test calls jokers.
        if (!(c.keep && (c.flags & MJ_GF_JOKER_AS_NATURAL))) {
            int jokers = 0;
            // base lacks the joined tile, so it is added back at its index. Starting at 1 keeps a
            // cardIndex of 0, meaning nothing joined, from counting as a tile.
            for (int i = 1; i < MJ_INDEX_COUNT; ++i)
                if (MJ_IsJoker(i, c.jokerID, c.jokerID2, c.flags))
                    jokers += base[i] + (i == cardIndex ? 1 : 0);
            EXPECT_EQ(jokerNum + jokerNum2, jokers) << what;
        }
    }
    int jokerNum2 = 0;
    EXPECT_EQ(MJ_GetJokerNum(base, 4, 0, MJ_GF_JOKER, jokerNum2), 2);
    EXPECT_EQ(jokerNum2, 1);
    jokerNum2 = 0;
    EXPECT_EQ(MJ_GetJokerNum(base, -1, 0, MJ_GF_JOKER, jokerNum2), 0);
    EXPECT_EQ(jokerNum2, 0);
    EXPECT_EQ(MJ_GetJokerNum(base, -2, 0, MJ_GF_JOKER, jokerNum2), 0);
    EXPECT_EQ(jokerNum2, 0);
    // A first joker id that is no tile has no place in the counts and must yield zero, not a read
    // at index -10.
    EXPECT_EQ(MJ_GetJokerNum(base, 200, -1, MJ_GF_JOKER, jokerNum2), 0);
    int i1 = 0, i2 = 0;
    // The result is the number of joker kinds found; id 113 is value 6 of shape 3, hence index 36.
    EXPECT_EQ(MJ_GetJokerIndex(4, 113, MJ_GF_JOKER, i1, i2), 2);
    EXPECT_EQ(i1, 5);
    EXPECT_EQ(i2, 36);
}
