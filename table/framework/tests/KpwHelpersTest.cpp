/*
 * Checks the Kpw helpers by direct calls on small arrays: score levels, random ranges, option
 * words, card id lists and counts per card kind. In an id list -1 marks a free slot and 0 is a
 * real card. In a count array the index is the kind, and several helpers leave index 0 out.
 */
#include <gtest/gtest.h>

#include <set>

#include "table/framework/KpwHelpers.h"

TEST(KpwScore, LevelOnScoreAtTableBoundaries) {
    // The unit scales the bounds: with unit 10 level 1 begins at 100, so 99 is still level 0.
    struct Case {
        int score, unit, level;
    } cases[] = {{9, 1, 0},       {10, 1, 1},   {29, 1, 1},  {30, 1, 2}, {86639, 1, 18}, {86640, 1, 19},
                 {999999, 1, 19}, {100, 10, 1}, {99, 10, 0}, {0, 1, 0},  {-5, 1, 0},     {2140, 1, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(KpwCalcLevelOnScore(c.score, c.unit), c.level) << c.score << " unit " << c.unit;
}

TEST(KpwScore, BaseScoreUsesTheSmallestValue) {
    int values[] = {500, 250, 900};
    EXPECT_EQ(KpwCalcBaseScore(values, 12345, 3, 1), 10);
    int single[] = {86640};
    EXPECT_EQ(KpwCalcBaseScore(single, 0, 1, 1), 190);
}

TEST(KpwRandom, RangesAndDiceStayInBounds) {
    EXPECT_EQ(KpwGetRandomBetweenEx(3, 3), 3);
    EXPECT_EQ(KpwGetRandomBetween(0), 0);
    EXPECT_EQ(KpwGetRandomBetween(-4), 0);
    // A reversed range gives its first bound.
    EXPECT_EQ(KpwGetRandomBetweenEx(5, 2), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int r = KpwGetRandomBetweenEx(-2, 2);
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 2);
        seen.insert(r);
        int d1 = 0, d2 = 0;
        ASSERT_EQ(KpwInitializeDice(d1, d2, i), 1);
        ASSERT_TRUE(d1 >= 1 && d1 <= 6 && d2 >= 1 && d2 <= 6);
        ASSERT_LT(KpwGetRandomBetween(7), 7);
    }
    // Calls in the same second used to repeat one value; every value of the range must show up.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(KpwChairs, OptionWordsOverEmptyAndMixedLists) {
    unsigned int words[] = {2 | 4, 2, 0x4000 | 2 | 4};
    EXPECT_EQ(KpwGetStartCount(words, 3), 3);
    EXPECT_EQ(KpwGetTableEqual(words, 3), 1);
    EXPECT_EQ(KpwGetNeedDeposit(words, 3), 0);
    EXPECT_EQ(KpwGetForbidDesert(words, 3), 0);
    EXPECT_EQ(KpwGetOptionOneTrue(words, 3, 0x4000 | 4), 1);
    // With no chairs "one true" is 0 but "all true" is 1, since there is no word that fails the
    // test.
    EXPECT_EQ(KpwGetOptionOneTrue(words, 0, 2), 0);
    EXPECT_EQ(KpwGetOptionAllTrue(words, 0, 2), 1);
    EXPECT_EQ(KpwTellAllBreak(words, 0), 1);
    unsigned int withZero[] = {1, 0};
    EXPECT_EQ(KpwTellAllBreak(withZero, 2), 0);
}

TEST(KpwIdList, JoinFindAndCompare) {
    int ids[3];
    KpwInitChairCards(ids, 3);
    EXPECT_EQ(KpwGetFirstCardID(ids, 3), -1);
    EXPECT_EQ(KpwJoinCard(ids, 3, 7), 1);
    EXPECT_EQ(KpwJoinCard(ids, 3, 0), 1);
    EXPECT_EQ(KpwJoinCard(ids, 3, 7), 1);
    EXPECT_EQ(KpwJoinCard(ids, 3, 9), 0);  // full: nothing changes
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], 7);
    EXPECT_EQ(KpwGetCountOfCards(ids, 3), 3);
    // Joining accepts duplicates, so 7 is held twice and the list is not distinct.
    EXPECT_EQ(KpwCardDistinct(ids, 3), 0);
    EXPECT_EQ(KpwHaveCard(ids, 3, -1), 0);
    EXPECT_EQ(KpwHaveCard(ids, 3, 0), 1);

    int a[] = {1, 2, -1};
    int b[] = {2, 1};
    EXPECT_EQ(KpwSameCards(a, 3, b, 2), 0);  // lengths differ
    int c[] = {-1, 2, 1};
    // Neither the order nor the place of the free slot counts: both lists hold 1 and 2.
    EXPECT_EQ(KpwSameCards(a, 3, c, 3), 1);
    EXPECT_EQ(KpwHaveCardsIn(a, 3, b, 2), 1);
}

TEST(KpwCounts, IndexZeroIsNotAKind) {
    int have[] = {0, 2, 0, 1};
    int want[] = {9, 1, 0, 1};
    // Index 0 asks for 9 and has 0, yet the check passes because that index is skipped.
    EXPECT_EQ(KpwContainCards(have, want, 4), 1);
    EXPECT_EQ(KpwCardRemains(want, 4), 11);  // index 0 is summed here
    EXPECT_EQ(KpwGetFirstCardIndex(want, 4), 0);

    int h[] = {5, 1, 3, 0};
    int r[] = {5, 1, 4, 0};
    EXPECT_EQ(KpwRemoveCards(h, r, 4), 0);
    EXPECT_EQ(h[0], 5);
    EXPECT_EQ(h[1], 0);  // kinds before the failing one stay subtracted
    EXPECT_EQ(h[2], 3);
    int add[] = {7, 1, 1, 1};
    KpwJoinCards(h, add, 4);
    EXPECT_EQ(h[0], 5);
    EXPECT_EQ(h[3], 1);
}

TEST(KpwCounts, MoveCardsStopsAtMax) {
    int from[] = {9, 0, 3, 1, 4};
    int to[] = {0, 0, 0, 0, 0};
    // Kind 1 is empty, so one card each comes from kinds 2 and 3. That makes two, and kind 4 stays
    // untouched.
    EXPECT_EQ(KpwMoveCards(from, to, 2, 1, 5), 2);
    EXPECT_EQ(from[2], 2);
    EXPECT_EQ(from[3], 0);
    EXPECT_EQ(from[4], 4);
    EXPECT_EQ(to[2], 1);
    EXPECT_EQ(to[3], 1);
    EXPECT_EQ(to[4], 0);
    EXPECT_EQ(from[0], 9);
}
