// The declaration reference on worked hands of the game's rules: which dealt hands may declare
// tianjiao, which throws leave a waiting hand (and so offer sing and dance), which lay-open sets a
// dance may show, whether a declared chair may kong, and a dancer's win under its laid-open tiles.
// Hands are written as digits before their suit letter (m, p, s: suits 0, 1, 2).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/game/LqdzDeclarations.h"

namespace {

using testing_support::LqdzCounts;

// "123m55p" -> tile ids, each repeated value taking the next copy.
std::vector<int> tiles(const std::string& text) {
    std::vector<int> out, digits;
    int copies[3][10] = {};
    for (char ch : text) {
        if (ch >= '1' && ch <= '9') {
            digits.push_back(ch - '0');
            continue;
        }
        const int suit = ch == 'm' ? 0 : ch == 'p' ? 1 : 2;
        for (int v : digits) out.push_back(suit * 36 + (v - 1) + 9 * copies[suit][v]++);
        digits.clear();
    }
    return out;
}

int tile(const std::string& text) {
    return tiles(text).front();
}

// Indexes of "5p" etc. (suit * 10 + value).
std::vector<int> indexes(const std::string& text) {
    std::vector<int> out;
    for (int id : tiles(text)) out.push_back((id / 36) * 10 + id % 9 + 1);
    return out;
}

LqdzCounts counts(const std::string& text) {
    return testing_support::lqdzCounts(tiles(text));
}

TEST(LqdzDeclarations, ADealtHandOfThirteenThatWaitsMayDeclareTianjiao) {
    struct Case {
        const char* hand;
        bool ready;
        const char* waits;  // the waited tiles, "" for none
        int value;          // 0 when not checked
    } cases[] = {
        // A single wait on the pair: 1 fan and the single-wait bonus.
        {"123m456m789m123p5p", true, "5p", 2},
        // Two sides of a run; 6s-7s waits on 5s and 8s, no bonus either way.
        {"123m456m789m55p67s", true, "58s", 1},
        // The middle of a run.
        {"123m456m789m55p68s", true, "7s", 2},
        // Six pairs and a single: seven pairs waits on the single.
        {"1133557799m22p4p", true, "4p", 0},
        // Every tile of the suit.
        {"1112345678999m", true, "123456789m", 0},
        // 111 22, 11 123, 111 234 55, 11 123 456 678, 111 234 567 88 or 11 123 456 789 with the 999p.
        {"1112m345m678m999p", true, "235689m", 0},
        {"13579m13579p246s", false, "", 0},
        // The banker's fourteen are one tile too many to wait, even a finished hand.
        {"123m456m789m123p55p", false, "", 0},
        // Twelve tiles are not a dealt hand.
        {"123m456m789m12p", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(testing_support::lqdzTianJiaoReady(tiles(c.hand)), c.ready);
        if (tiles(c.hand).size() != 13) continue;
        const testing_support::LqdzWait w = testing_support::lqdzWait(tiles(c.hand));
        EXPECT_EQ(w.tiles, indexes(c.waits));
        EXPECT_EQ(w.value > 0, c.ready);
        if (c.value) {
            EXPECT_EQ(w.value, c.value);
        }
    }
}

TEST(LqdzDeclarations, AThrowOffersSingAndDanceWhenItLeavesTheHandWaiting) {
    // 123m 456m 789m 123p with 5p and 9s: throwing either single leaves a single wait on the other.
    const std::vector<int> hand = tiles("123m456m789m123p5p9s");
    EXPECT_EQ(testing_support::lqdzWaitingThrows(hand), (std::vector<int>{tile("5p"), tile("9s")}));
    struct Case {
        const char* thrown;
        int wallLeft;
        bool sungOrDanced;
        bool offered;
    } cases[] = {
        {"9s", 8, false, true},   {"5p", 30, false, true},
        {"1m", 30, false, false},  // 23m 456m ... waits on nothing
        {"9s", 7, false, false},   // seven tiles left in the wall
        {"9s", 30, true, false},   // a chair sings or dances once
        {"9p", 30, false, false},  // a tile it does not hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.thrown) + " wall " + std::to_string(c.wallLeft));
        EXPECT_EQ(testing_support::lqdzSingDanceOffered(hand, tile(c.thrown), c.wallLeft, c.sungOrDanced),
                  c.offered);
    }
    // A hand without any waiting throw.
    EXPECT_TRUE(testing_support::lqdzWaitingThrows(tiles("13579m13579p2468s")).empty());
}

TEST(LqdzDeclarations, ALayOpenSetIsValidWhenTheWinningTileCompletesExactlyItsUnits) {
    struct Case {
        const char* rest;
        const char* tan;
        bool valid;
    } cases[] = {
        // Waiting on 5p: the single 5p with the won one makes the pair.
        {"123m456m789m123p5p", "5p", true},
        {"123m456m789m123p5p", "1235m", false},
        {"123m456m789m123p5p", "123m5p", true},
        {"123m456m789m123p5p", "123m", false},  // the won 5p would be left alone
        {"123m456m789m123p5p", "123m456m789m123p5p", true},
        {"123m456m789m123p5p", "", false},
        {"123m456m789m123p5p", "5s", false},   // not in the hand
        {"123m456m789m123p5p", "55p", false},  // more than the hand holds
        // Two-sided: 67s with the won 5s or 8s is a run; the pair may stay hidden.
        {"123m456m789m55p67s", "67s", true},
        {"123m456m789m55p67s", "6s", false},
        // Seven pairs: one mark (the single) or all thirteen, nothing in between.
        {"1133557799m22p4p", "4p", true},
        {"1133557799m22p4p", "11m4p", false},
        {"1133557799m22p4p", "1133557799m22p4p", true},
        // A hand that waits on nothing has no valid set.
        {"13579m13579p246s", "1m", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rest) + " laying open " + c.tan);
        EXPECT_EQ(testing_support::lqdzValidLayOpen(tiles(c.rest), counts(c.tan)), c.valid);
    }
}

TEST(LqdzDeclarations, TheAutomaticLayOpenSetKeepsEveryWaitedTile) {
    struct Case {
        const char* rest;
        const char* expected;  // "" when only checked for validity
    } cases[] = {
        {"123m456m789m123p5p", "5p"}, {"123m456m789m55p67s", "67s"}, {"123m456m789m55p68s", "68s"},
        {"1133557799m22p4p", ""},     {"1112345678999m", ""},        {"11123m456p789s99s", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        const std::vector<int> rest = tiles(c.rest);
        const LqdzCounts tan = testing_support::lqdzAutoLayOpen(rest);
        EXPECT_TRUE(testing_support::lqdzValidLayOpen(rest, tan));
        EXPECT_EQ(testing_support::lqdzWait(rest, &tan).tiles, testing_support::lqdzWait(rest).tiles);
        if (*c.expected) {
            EXPECT_EQ(tan, counts(c.expected));
        }
        std::vector<int> shown;
        ASSERT_TRUE(testing_support::lqdzLayOpenTiles(rest, tan, &shown));
        EXPECT_EQ(testing_support::lqdzCounts(shown), tan);
    }
    // Nothing to lay open in a hand that does not wait.
    EXPECT_EQ(testing_support::lqdzAutoLayOpen(tiles("13579m13579p246s")), LqdzCounts{});
    std::vector<int> none;
    EXPECT_FALSE(testing_support::lqdzLayOpenTiles(tiles("123m"), counts("4m"), &none));
}

TEST(LqdzDeclarations, ADeclaredChairKongsOnlyWhenTheKongKeepsItsWaitedTiles) {
    struct Case {
        const char* what;
        const char* standing;  // in hand, the caught tile included on the own turn
        const char* laidDown;  // the chair's melds
        const char* tile;      // the kong's tile
        bool onDiscard;
        const char* tan;  // laid open by its dance
        bool allowed;
    } cases[] = {
        // 111m 456m 789m 123p 5p waits on 5p; with the fourth 1m laid down it still does.
        {"concealed, same wait", "1111m456m789m123p5p", "", "1m", false, "", true},
        {"on a discard, same wait", "111m456m789m123p5p", "", "1m", true, "", true},
        // 1112m 345m 678m 999p waits on 2, 3, 5, 6, 8 and 9m; without the 1m on 2, 5 and 8m.
        {"concealed, wait changes", "11112m345m678m999p", "", "1m", false, "", false},
        {"on a discard, wait changes", "1112m345m678m999p", "", "1m", true, "", false},
        // The fourth tile of a pung laid down.
        {"added to a pung", "1m456m789m123p5p", "111m", "1m", false, "", true},
        {"three copies only", "111m456m789m123p5p9s", "", "1m", false, "", false},
        // A dancer that laid a 1m open keeps it.
        {"laid open", "1111m456m789m123p5p", "", "1m", false, "1m456m", false},
        {"laid open elsewhere", "1111m456m789m123p5p", "", "1m", false, "5p", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testing_support::lqdzDeclaredMayKong(tiles(c.standing), tiles(c.laidDown), tile(c.tile),
                                                       c.onDiscard, counts(c.tan)),
                  c.allowed);
    }
}

TEST(LqdzDeclarations, ADancerWinsOnlyWhenTheWonTileCompletesItsLaidOpenUnits) {
    const std::vector<int> won = tiles("123m456m789m123p55p");
    const int five = won.back();
    EXPECT_TRUE(testing_support::lqdzWinsWithLayOpen(won, five, LqdzCounts{}));
    EXPECT_TRUE(testing_support::lqdzWinsWithLayOpen(won, five, counts("5p")));
    EXPECT_TRUE(testing_support::lqdzWinsWithLayOpen(won, five, counts("123p5p")));
    EXPECT_FALSE(testing_support::lqdzWinsWithLayOpen(won, five, counts("123m")));
    EXPECT_FALSE(
        testing_support::lqdzWinsWithLayOpen(tiles("123m456m789m123p56p"), tile("6p"), LqdzCounts{}));
}

}  // namespace
