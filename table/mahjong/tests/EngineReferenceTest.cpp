// The engine's win tests and wait shapes, jokers included, against the second reading of the rules
// in testing/mahjong: seeded random hands shaped towards the special hands (the only hands the
// engine itself recognises), random joker kinds and rule flags, and the whole hu-details record
// compared word by word after every win.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "table/mahjong/MjHuAnalysis.h"
#include "table/mahjong/MjTiles.h"
#include "table/mahjong/MjWaitShapes.h"
#include "testing/mahjong/MjEngineReference.h"
#include "testing/mahjong/MjHand.h"

using namespace testing_support;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address-sanitizer build runs slower, so it gets fewer hands. The win thresholds at the end
// are fractions of this number, more than 60 wins per test for 60000 queries and more than 8 for
// 8000, so they scale with it.
constexpr int kQueries = 8000;
#else
constexpr int kQueries = 60000;
#endif

// Tile kinds by index: 27 suited, 7 honours.
std::vector<int> allKinds() {
    // An index is suit * 10 + value, so 10, 20 and 30 are gaps and not tiles; indices have to be
    // drawn from this list rather than from a plain range.
    std::vector<int> k;
    for (int s = 0; s < 3; ++s)
        for (int v = 1; v <= 9; ++v) k.push_back(s * 10 + v);
    for (int h = 31; h <= 37; ++h) k.push_back(h);
    return k;
}

// The list must not be empty, since its size is the divisor.
int pick(std::mt19937& rng, const std::vector<int>& from) {
    return from[rng() % from.size()];
}

bool chance(std::mt19937& rng, int percent) {
    return static_cast<int>(rng() % 100) < percent;
}

struct Query {
    int cards[MJ_INDEX_COUNT] = {0};  // without the won tile
    int cardID = -1;
    int jokerID = -1;
    int jokerID2 = -1;
    unsigned int gameFlags = 0;
    unsigned int huFlags = 0;
    unsigned int huKind = 0;
    int permit = 0;
    int prefill = 0;  // seed of the record's starting words, 0: all zero
};

// n tiles shaped towards one of the special hands, or anything.
std::vector<int> randomTiles(std::mt19937& rng, size_t n) {
    static const std::vector<int> kinds = allKinds();
    std::vector<int> tiles;
    int count[MJ_INDEX_COUNT] = {0};
    // Refuses a fifth copy of a kind and anything beyond n tiles. The callers ignore the answer,
    // so the loops below may offer more tiles than fit: with n = 2 just the first two honours go
    // in.
    auto add = [&](int index) {
        if (count[index] >= 4 || tiles.size() >= n) return false;
        ++count[index];
        tiles.push_back(index);
        return true;
    };
    // The guard ends the loop when the draws keep hitting kinds that already have four copies. A
    // hand that comes up short is made good by the last fillFrom(kinds).
    auto fillFrom = [&](const std::vector<int>& from) {
        for (int guard = 0; tiles.size() < n && guard < 200; ++guard) add(pick(rng, from));
    };
    switch (rng() % 6) {
        case 0:  // pairs
            // Stops when there is room for less than two tiles, so both add() calls fit; for n = 5
            // it ends at four tiles and the last one is drawn at random below. A kind with two
            // copies may be drawn again, which gives four alike as two pairs.
            while (tiles.size() + 1 < n) {
                int k = pick(rng, kinds);
                if (count[k] <= 2) {
                    add(k);
                    add(k);
                }
            }
            break;
        case 1: {  // every honour, and suited tiles that make runs, pairs and gaps
            for (int h = 31; h <= 37; ++h) add(h);
            int suit = static_cast<int>(rng() % 3) * 10;
            std::vector<int> near;
            if (chance(rng, 30)) {
                near = {suit + 1, suit + 2, suit + 3, suit + 7, suit + 8, suit + 9};
            } else {
                int from = 1 + static_cast<int>(rng() % 5);
                for (int v = from; v < from + 5; ++v) near.push_back(suit + v);
            }
            fillFrom(near);
            break;
        }
        case 2: {  // thirteen unrelated: one of 147, 258, 369 per suit, and honours
            // The shuffle gives each suit a different one of the three rows. Each row has three
            // tiles, for example 1, 4, 7, so nine suited tiles go in and a hand of 14 takes five
            // different honours after them.
            int offsets[3] = {1, 2, 3};
            std::shuffle(offsets, offsets + 3, rng);
            for (int s = 0; s < 3; ++s)
                for (int v = offsets[s]; v <= 9; v += 3) add(s * 10 + v);
            std::vector<int> honours = {31, 32, 33, 34, 35, 36, 37};
            std::shuffle(honours.begin(), honours.end(), rng);
            for (int h : honours) add(h);
            if (chance(rng, 30) && !tiles.empty()) {  // spoil it by one tile
                size_t at = rng() % tiles.size();
                --count[tiles[at]];
                tiles.erase(tiles.begin() + static_cast<long>(at));
            }
            break;
        }
        case 3:
            fillFrom({31, 32, 33, 34, 35, 36, 37});
            break;
        case 4:
            fillFrom({2, 5, 8, 12, 15, 18, 22, 25, 28});
            break;
        default:
            fillFrom(kinds);
            break;
    }
    // Tops up whatever the chosen shape left open: the odd tile of a pairs hand, the tile taken
    // out of a thirteen-unrelated hand, or a fill that ran into its guard.
    fillFrom(kinds);
    return tiles;
}

Query randomQuery(std::mt19937& rng) {
    static const std::vector<int> kinds = allKinds();
    Query q;
    // Mostly fourteen tiles with the won one; small hands reach the paths of a hand of jokers only.
    static const size_t kSizes[] = {14, 14, 14, 14, 14, 14, 2, 5, 8, 11};
    std::vector<int> tiles = randomTiles(rng, kSizes[rng() % 10]);
    int count[MJ_INDEX_COUNT] = {0};
    for (int t : tiles) ++count[t];

    // The first joker: none, a kind in the hand, any kind, or an id that is no tile.
    int jokerKind = 0;
    // Of 100 values, 12 give no joker, 3 the id 200, 50 a kind from the hand and 35 any kind.
    // jokerKind stays 0 in the first two cases, and that switches off the swaps below.
    int r = static_cast<int>(rng() % 100);
    if (r < 12) {
        q.jokerID = -1;
    } else if (r < 15) {
        q.jokerID = 200;
    } else {
        jokerKind = r < 65 ? tiles[rng() % tiles.size()] : pick(rng, kinds);
        q.jokerID = mjTileId(jokerKind, static_cast<int>(rng() % 4));
    }
    // Drawn independently of the first joker, so a second id can come without a first one. 40
    // percent get a tile id, and 5 percent of the rest, so 3 in 100, get -2.
    if (chance(rng, 40)) {
        int k = chance(rng, 50) ? tiles[rng() % tiles.size()] : pick(rng, kinds);
        q.jokerID2 = mjTileId(k, static_cast<int>(rng() % 4));
    } else if (chance(rng, 5)) {
        q.jokerID2 = -2;
    }
    // Some tiles become jokers.
    if (jokerKind) {
        int swaps = static_cast<int>(rng() % (tiles.size() < 5 ? 3 : 4));
        for (int k = 0; k < swaps && count[jokerKind] < 4; ++k) {
            size_t at = rng() % tiles.size();
            --count[tiles[at]];
            tiles[at] = jokerKind;
            ++count[jokerKind];
        }
    }
    // The won tile, now and then a joker.
    size_t wonAt = rng() % tiles.size();
    if (jokerKind && count[jokerKind] < 4 && chance(rng, 30)) {
        --count[tiles[wonAt]];
        tiles[wonAt] = jokerKind;
        ++count[jokerKind];
    }
    // The won tile leaves the counts, as Query keeps it apart in cardID. Its copy number is the
    // count that stays in the hand: with two more of the kind left, it is copy 2.
    int won = tiles[wonAt];
    --count[won];
    if (chance(rng, 2)) ++count[41];  // a flower in hand spoils every win
    std::memcpy(q.cards, count, sizeof(count));
    q.cardID = mjTileId(won, count[won] < 4 ? count[won] : 3);

    struct Bit {
        unsigned int bit;
        int percent;
    };
    static const Bit kGameBits[] = {
        {MJ_GF_JOKER, 85},         {MJ_GF_BAIBAN_AS_JOKER, 25}, {MJ_GF_JOKER_AS_NATURAL, 40},
        {MJ_GF_NO_FANG_HU, 8},     {MJ_GF_NO_QIANG_GANG, 8},    {MJ_GF_NO_JOKER_ROB_DIAO, 20},
        {MJ_GF_NO_JOKER_7FNG, 20}, {MJ_GF_NO_JOKER_DIAO, 20},   {MJ_GF_NO_JOKER_DUID, 20},
        {MJ_GF_NO_JOKER_QIAN, 20}};
    for (const Bit& b : kGameBits)
        if (chance(rng, b.percent)) q.gameFlags |= b.bit;
    static const unsigned int kHands[] = {MJ_HU_7DUI, MJ_HU_13BK, MJ_HU_7FNG, MJ_HU_QFNG, MJ_HU_258};
    for (unsigned int h : kHands)
        if (chance(rng, 65)) q.huFlags |= h;
    r = static_cast<int>(rng() % 100);
    q.huKind = r < 30 ? MJ_HU_FANG : r < 85 ? MJ_HU_ZIMO : MJ_HU_QGNG;
    q.permit = static_cast<int>(rng() % 4);
    // 1 to 1000 for about 30 of 100 queries. describe() prints the number, and startWords()
    // rebuilds the same junk from it.
    q.prefill = chance(rng, 30) ? static_cast<int>(rng() % 1000) + 1 : 0;
    return q;
}

// The starting words of the record: zero, or junk with a unit count of 0 to 9.
RefRecord startWords(int prefill) {
    RefRecord w{};
    if (!prefill) return w;
    std::mt19937 rng(static_cast<unsigned>(prefill));
    for (int32_t& x : w) x = static_cast<int32_t>(rng());
    w[68] = prefill % 10;
    return w;
}

std::string describe(const Query& q) {
    std::ostringstream os;
    os << "hand";
    for (int i = 1; i < MJ_INDEX_COUNT; ++i)
        for (int k = 0; k < q.cards[i]; ++k) os << ' ' << i;
    os << " | won id " << q.cardID << " jokers " << q.jokerID << "," << q.jokerID2 << std::hex
       << " gameFlags 0x" << q.gameFlags << " huFlags 0x" << q.huFlags << std::dec << " huKind " << q.huKind
       << " permit " << q.permit << " prefill " << q.prefill;
    return os.str();
}

std::string wordDiff(const RefRecord& want, const RefRecord& got) {
    std::ostringstream os;
    for (size_t k = 0; k < want.size(); ++k)
        if (want[k] != got[k]) os << " word " << k << ": want " << want[k] << " got " << got[k] << ";";
    return os.str();
}

typedef int (*WaitTest)(MJ_WAIT_ARGS);

// Thirteen tests share one signature and go through the table; the three that also take the permit
// are called in the switch. A test that is in neither ends in a failure and -1.
int engineTest(RefTest test, const Query& q, _tagHU_DETAILS& d) {
    static const struct {
        RefTest test;
        WaitTest fn;
    } kPlain[] = {{RefTest::CanHu, MJ_CanHu},
                  {RefTest::SevenPairs, MJ_CanHu_7Dui},
                  {RefTest::Thirteen, MJ_CanHu_13BK},
                  {RefTest::SevenHonours, MJ_CanHu_7Fng},
                  {RefTest::Diao, MJ_CanHu_Diao},
                  {RefTest::DiaoJoker, MJ_CanHu_Diao_Joker},
                  {RefTest::BaoTou, MJ_CanHu_BaoTou},
                  {RefTest::Duid, MJ_CanHu_Duid},
                  {RefTest::DuidJoker, MJ_CanHu_Duid_Joker},
                  {RefTest::Qian, MJ_CanHu_Qian},
                  {RefTest::QianJoker, MJ_CanHu_Qian_Joker},
                  {RefTest::Bian, MJ_CanHu_Bian},
                  {RefTest::BianJoker, MJ_CanHu_Bian_Joker}};
    for (const auto& p : kPlain)
        if (p.test == test)
            return p.fn(q.cards, q.cardID, q.jokerID, q.jokerID2, q.gameFlags, q.huFlags, d, q.huKind);
    switch (test) {
        case RefTest::AllHonours:
            return MJ_CanHu_QFng(q.cards, q.cardID, q.jokerID, q.jokerID2, q.gameFlags, q.huFlags, d,
                                 q.huKind, q.permit);
        case RefTest::All258:
            return MJ_CanHu_258(q.cards, q.cardID, q.jokerID, q.jokerID2, q.gameFlags, q.huFlags, d, q.huKind,
                                q.permit);
        case RefTest::Various:
            return MJ_CanHu_Various(q.cards, q.cardID, q.jokerID, q.jokerID2, q.gameFlags, q.huFlags, d,
                                    q.huKind, q.permit);
        default:
            ADD_FAILURE() << "no engine function for " << refTestName(test);
            return -1;
    }
}

// Each of these runs on every query and has to win often enough at the end, so a new entry needs
// both a call in engineTest() and hands that can win it.
const RefTest kAllTests[] = {
    RefTest::CanHu,      RefTest::SevenPairs, RefTest::Thirteen,  RefTest::SevenHonours,
    RefTest::AllHonours, RefTest::All258,     RefTest::Diao,      RefTest::DiaoJoker,
    RefTest::BaoTou,     RefTest::Duid,       RefTest::DuidJoker, RefTest::Qian,
    RefTest::QianJoker,  RefTest::Bian,       RefTest::BianJoker, RefTest::Various};

class EngineReference : public ::testing::Test {
protected:
    // Other tests install variant hooks; the reference reads tiles by the engine's own rules.
    void SetUp() override {
        FP_MJ_CalculateCardShape = MJ_CalculateCardShape;
        FP_MJ_CalculateCardValue = MJ_CalculateCardValue;
        FP_MJ_IsHua = MJ_IsHua;
        FP_MJ_IsFeng = MJ_IsFeng;
        FP_MJ_IsJoker = MJ_IsJoker;
        FP_MJ_GetBaiban = MJ_GetBaiban;
    }

    // Runs one test both ways; false (with a failure) on a disagreement.
    static bool agree(RefTest test, const Query& q, int& result) {
        // Both sides start from the same words. With junk in them, a word that just one side
        // writes, clears or adds to shows up in the comparison; zeros could hide that.
        RefRecord start = startWords(q.prefill);
        RefRecord want = start;
        RefQuery rq{q.cards, q.cardID, q.jokerID, q.jokerID2, q.gameFlags, q.huFlags, q.huKind, q.permit};
        int expected = refEngineTest(test, rq, want);
        _tagHU_DETAILS d;
        static_assert(sizeof(d) == sizeof(RefRecord), "record words");
        std::memcpy(&d, start.data(), sizeof(d));
        // The same query goes through all the tests, so a test that altered the counts would
        // distort the ones after it. A change is reported but does not make agree() return false.
        int before[MJ_INDEX_COUNT];
        std::memcpy(before, q.cards, sizeof(before));
        result = engineTest(test, q, d);
        EXPECT_EQ(std::memcmp(before, q.cards, sizeof(before)), 0)
            << refTestName(test) << " changed the hand";
        if (result != expected) {
            ADD_FAILURE() << refTestName(test) << " gives " << result << ", the reference " << expected
                          << "\n"
                          << describe(q);
            return false;
        }
        // After a loss the record is not compared, so the two sides may leave different words in
        // it.
        if (!result) return true;
        RefRecord got;
        std::memcpy(got.data(), &d, sizeof(d));
        if (got != want) {
            ADD_FAILURE() << refTestName(test) << " record differs:" << wordDiff(want, got) << "\n"
                          << describe(q);
            return false;
        }
        return true;
    }
};

}  // namespace

TEST_F(EngineReference, RandomHandsWithJokersMatchTheWholeRecord) {
    // A fixed seed repeats the same queries on each run, so the query number in a failure leads
    // back to the hand. A draw added to or removed from the generators shifts the queries after
    // it. The order std::shuffle produces depends on the standard library.
    std::mt19937 rng(20261226);
    std::map<RefTest, int> wins;
    int jokerWins = 0;  // wins of hands that hold a joker or were won with one
    for (int n = 0; n < kQueries; ++n) {
        Query q = randomQuery(rng);
        bool jokers = false;
        if (MJ_JokersInPlay(q.jokerID, q.gameFlags)) {
            int k2 = 0;
            jokers = MJ_GetJokerNum(q.cards, q.jokerID, q.jokerID2, q.gameFlags, k2) + k2 > 0 ||
                     MJ_IsJokerEx(q.cardID, q.jokerID, q.jokerID2, q.gameFlags);
        }
        for (RefTest test : kAllTests) {
            int result = 0;
            ASSERT_TRUE(agree(test, q, result)) << "query " << n;
            if (result) {
                ++wins[test];
                // Counts winning tests, not hands: a joker hand that wins five tests adds five.
                if (jokers) ++jokerWins;
            }
        }
    }
    // The hands must keep every test meaningful: each one wins now and then.
    for (RefTest test : kAllTests) EXPECT_GT(wins[test], kQueries / 1000) << refTestName(test);
    EXPECT_GT(jokerWins, kQueries / 10);
}
