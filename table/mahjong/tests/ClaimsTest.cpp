/*
 * Checks the claim tests for peng, kong, chi and flowers, and the wall position of a kong's
 * replacement tile. Claims come in two forms: one reads a count array by tile index, the other
 * reads an array of tile ids and lists the chosen ids in an out array. IdArrays supplies the
 * second form with guard values behind the out array, so a write past its end shows up. Ids run
 * from 0 within a suit and copies of a face lie nine apart, so 4, 13, 22 and 31 are all 5m, at
 * index 5.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjTiles.h"
#include "testing/mahjong/MjHand.h"

using testing_support::mjHand;
using testing_support::MjHand;

namespace {

// Differs from -1 and from the tile ids used here, so an overwritten guard is noticed.
constexpr int kCanary = 0x6b6b6b6b;

// An id array of n slots padded with -1, and an out array of n entries followed by canaries.
struct IdArrays {
    std::vector<int> ids;
    std::vector<int> out;
    // A hand longer than n is cut off: "5555m" with n = 2 keeps only its first two ids.
    IdArrays(const MjHand& hand, int n) : ids(n, -1), out(n + 4, kCanary) {
        for (size_t i = 0; i < hand.ids.size() && i < size_t(n); ++i) ids[i] = hand.ids[i];
    }
    // n must be the size given to the constructor, as the four guards start right there.
    bool canariesIntact(int n) const {
        for (int i = n; i < n + 4; ++i)
            if (out[i] != kCanary) return false;
        return true;
    }
};

}  // namespace

TEST(MjClaim, PengAndKongCounts) {
    MjHand two = mjHand("55m 123p");
    MjHand three = mjHand("555m 123p");
    // Two held copies are enough for a peng, while a kong of a discard needs three.
    EXPECT_EQ(MJ_CanPeng(two.counts, 4, -1, -1, 0), MJ_PENG);
    EXPECT_EQ(MJ_CanMnGang(two.counts, 4, -1, -1, 0), 0);
    EXPECT_EQ(MJ_CanPeng(three.counts, 31, -1, -1, 0), MJ_PENG);
    EXPECT_EQ(MJ_CanMnGang(three.counts, 31, -1, -1, 0), MJ_GANG);
    // Ids outside the tile range, too large or negative, are refused.
    EXPECT_EQ(MJ_CanPeng(three.counts, 200, -1, -1, 0), 0);
    EXPECT_EQ(MJ_CanPeng(three.counts, -1, -1, -1, 0), 0);
    // A joker discard: refused unless jokers may be used as their own face.
    EXPECT_EQ(MJ_CanPeng(three.counts, 4, 4, -1, MJ_GF_JOKER), 0);
    EXPECT_EQ(MJ_CanPeng(three.counts, 4, 4, -1, MJ_GF_JOKER | MJ_GF_JOKER_AS_NATURAL), MJ_PENG);

    // The two 5m are the first and second copies, ids 4 and 13. They are listed in slot order
    // without the discard 22, and the rest of the array is filled with -1.
    IdArrays a(mjHand("123p 5m 9s 5m"), 32);
    EXPECT_EQ(MJ_CanPengEx(a.ids.data(), 32, 22, -1, -1, 0, a.out.data()), MJ_PENG);
    EXPECT_EQ(a.out[0], 4);
    EXPECT_EQ(a.out[1], 13);
    EXPECT_EQ(a.out[2], -1);
    EXPECT_EQ(a.out[31], -1);
    EXPECT_TRUE(a.canariesIntact(32));
}

TEST(MjClaim, ShortOutArraysAreNeverOverrun) {
    MjHand hand = mjHand("5555m");
    // A peng lists two ids, a kong of a discard three and a concealed kong four, so the small
    // sizes lack room. Return values are ignored; only the guards matter.
    for (int n = 1; n <= 4; ++n) {
        IdArrays a(hand, n);
        MJ_CanPengEx(a.ids.data(), n, 4, -1, -1, 0, a.out.data());
        EXPECT_TRUE(a.canariesIntact(n)) << "peng n=" << n;
        MJ_CanMnGangEx(a.ids.data(), n, 4, -1, -1, 0, a.out.data());
        EXPECT_TRUE(a.canariesIntact(n)) << "kong n=" << n;
        MJ_CanGangSelfEx(a.ids.data(), n, -1, -1, 0, a.out.data());
        EXPECT_TRUE(a.canariesIntact(n)) << "self kong n=" << n;
        MJ_CanChiEx(a.ids.data(), n, 3, -1, -1, 0, a.out.data());
        EXPECT_TRUE(a.canariesIntact(n)) << "chi n=" << n;
    }
}

TEST(MjClaim, ConcealedKongReportsLowestIndex) {
    MjHand hand = mjHand("9999m 1111p 2s");
    int index = -1;
    EXPECT_EQ(MJ_CanAnGang(hand.counts, -1, -1, -1, 0, index), MJ_GANG);
    // 9m is index 9 and 1p is index 11, so the manzu kong comes first.
    EXPECT_EQ(index, 9);
    // With jokers in play (9m is the joker), the joker's index is skipped.
    EXPECT_EQ(MJ_CanAnGang(hand.counts, -1, 8, -1, MJ_GF_JOKER, index), MJ_GANG);
    EXPECT_EQ(index, 11);
    MjHand none = mjHand("999m 111p");
    EXPECT_EQ(MJ_CanAnGang(none.counts, -1, -1, -1, 0, index), 0);
    // A failed search resets index to 0 rather than leaving the earlier 11.
    EXPECT_EQ(index, 0);

    IdArrays a(mjHand("1p 9m 9m 2s 9m 1p 9m 1p 1p"), 32);
    EXPECT_EQ(MJ_CanGangSelfEx(a.ids.data(), 32, -1, -1, 0, a.out.data()), MJ_GANG);
    std::vector<int> found(a.out.begin(), a.out.begin() + 5);
    // 1p fills the first slot, yet the 9m kong is reported because its index is lower. The -1
    // after four ids shows that the 1p kong is not listed as well.
    EXPECT_EQ(found, (std::vector<int>{8, 17, 26, 35, -1}));
}

TEST(MjClaim, ChiTable) {
    // cardIndex is a tile index but jokerID is a tile id: 30 is a 4m (27 + 3), and 2 is a 3m, the
    // same face as the tile claimed in the last row.
    struct Case {
        const char* hand;
        int cardIndex;
        unsigned int flags;
        int jokerID;
        int expected;
    } cases[] = {
        {"12m", 3, 0, -1, MJ_CHI},
        {"89m", 1, 0, -1, 0},  // runs do not wrap
        {"78m", 9, 0, -1, MJ_CHI},
        {"13m", 2, 0, -1, MJ_CHI},
        {"12m", 23, 0, -1, 0},  // another suit
        {"12m", 3, MJ_GF_NO_CHI, -1, 0},
        {"12m", 3, 0xA0042100u, -1, 0},  // the regional rules
        {"23z", 31, MJ_GF_FENG_CHI, -1, MJ_CHI},
        {"22z", 31, MJ_GF_FENG_CHI, -1, 0},  // two copies of the same other wind
        {"23z", 31, 0, -1, 0},
        {"56z", 37, MJ_GF_FENG_CHI, -1, MJ_CHI},
        {"12m", 3, MJ_GF_BAIBAN_AS_JOKER, -1, 0},  // white-dragon rule needs jokers in play
        {"12m", 3, MJ_GF_JOKER_AS_NATURAL, -1, 0},
        {"12m", 3, MJ_GF_JOKER | MJ_GF_JOKER_AS_NATURAL, 30, MJ_CHI},
        {"23z", 31, MJ_GF_FENG_CHI | MJ_GF_BAIBAN_AS_JOKER | MJ_GF_JOKER, 30, 0},
        {"12m", 3, MJ_GF_JOKER, 2, 0},  // a joker discard needs the natural-face rule
    };
    for (const auto& c : cases) {
        MjHand hand = mjHand(c.hand);
        int id = testing_support::mjTileId(c.cardIndex, 3);
        EXPECT_EQ(MJ_CanChi(hand.counts, id, c.jokerID, -1, c.flags), c.expected)
            << c.hand << " + " << c.cardIndex << " flags " << std::hex << c.flags;
    }
}

TEST(MjClaim, ChiExListsEveryPairInSlotOrder) {
    IdArrays a(mjHand("1m 2m 4m 2m 9p"), 32);
    EXPECT_EQ(MJ_CanChiEx(a.ids.data(), 32, 2, -1, -1, 0, a.out.data()), MJ_CHI);  // won 3m
    // Pairs (1,2) (1,2') (2,4) (4,2'): ids 0,1 / 0,10 / 1,3 / 3,10.
    std::vector<int> got(a.out.begin(), a.out.begin() + 9);
    // Four pairs fill eight entries, and the ninth is the closing -1.
    EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 10, 1, 3, 3, 10, -1}));
    EXPECT_TRUE(a.canariesIntact(32));

    // Only two entries of room: the first pair is kept.
    IdArrays b(mjHand("12m"), 2);
    // One pair fills both entries, leaving no place for a closing -1.
    b.ids = {0, 1};
    EXPECT_EQ(MJ_CanChiEx(b.ids.data(), 2, 2, -1, -1, 0, b.out.data()), MJ_CHI);
    EXPECT_EQ(b.out[0], 0);
    EXPECT_EQ(b.out[1], 1);
    EXPECT_TRUE(b.canariesIntact(2));

    IdArrays c(mjHand("12m"), 32);
    EXPECT_EQ(MJ_CanChiEx(c.ids.data(), 32, 2, -1, -1, 0x100, c.out.data()), 0);
    // A refusal still overwrites the whole array, so no stale ids can be read from it.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(c.out[i], -1);
}

TEST(MjClaim, FlowerNeedsTheTileInHand) {
    int cards[MJ_INDEX_COUNT] = {0};
    // Id 136 maps to index 41, the only tile held.
    cards[41] = 1;
    EXPECT_EQ(MJ_CanHua(cards, 136, -1, -1, 0), MJ_HUA);
    EXPECT_EQ(MJ_CanHua(cards, 137, -1, -1, 0), 0);
    EXPECT_EQ(MJ_CanHua(cards, 0, -1, -1, 0), 0);
    EXPECT_EQ(MJ_HuaCount(cards, -1, -1, 0), 1);
}

TEST(MjKongReplacement, WallPositionsTable) {
    // Replacement tiles are taken in twos going back from the tail, the lower position first. For
    // tail 100, count 0 gives 98, count 1 gives 99 and count 2 gives 96. If the position equals
    // skip, the next one is used and count grows by two: with skip 98 the first step gives 99 and
    // leaves count at 2.
    struct Step {
        int pos, skipped, countAfter;
    };
    struct Case {
        int tail, skip, wallSize, count;
        std::vector<Step> steps;
    } cases[] = {
        {100, -1, 108, 0, {{98, 0, 1}, {99, 0, 2}, {96, 0, 3}, {97, 0, 4}, {94, 0, 5}, {95, 0, 6}}},
        {1, -1, 108, 0, {{107, 0, 1}, {0, 0, 2}, {105, 0, 3}, {106, 0, 4}}},
        {100, 98, 108, 0, {{99, 1, 2}, {96, 0, 3}}},
        {1, 107, 108, 0, {{0, 1, 2}}},      // the step past the skip wraps to 0
        {0, -1, 108, 300, {{22, 0, 301}}},  // far past the wall: still inside it
        {5, -1, 0, 0, {{-1, 0, 0}}},        // no wall
    };
    for (const auto& c : cases) {
        // Carried through all steps of a row, since each call advances it for the next.
        int count = c.count;
        for (const auto& s : c.steps) {
            // Starts at a value no step expects, so the call has to write it even when nothing is
            // skipped.
            int skipped = -1;
            EXPECT_EQ(MJ_GetGangNO(c.tail, c.skip, c.wallSize, count, skipped), s.pos) << "tail " << c.tail;
            EXPECT_EQ(skipped, s.skipped) << "tail " << c.tail;
            EXPECT_EQ(count, s.countAfter) << "tail " << c.tail;
        }
    }
    // Any count keeps the position inside the wall.
    for (int count0 = -50; count0 < 400; ++count0) {
        // The range covers negative counts and counts several times the wall size.
        int count = count0, skipped = 0;
        int pos = MJ_GetGangNO(3, 5, 108, count, skipped);
        ASSERT_GE(pos, 0);
        ASSERT_LT(pos, 108);
    }
}
