// The variant's rule table against the brute-force oracle: seeded random hands, every one-suit
// hand, and metamorphic properties.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "game/CGameTable.h"
#include "table/mahjong/MjTiles.h"
#include "testing/mahjong/MahjongOracle.h"
#include "testing/mahjong/MjHand.h"
#include "testing/mahjong/MjRandomHands.h"

using namespace testing_support;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomHands = 20000;
constexpr int kSparse = 4;  // the sanitizer build samples the larger one-suit sets more thinly
#else
constexpr int kRandomHands = 100000;
constexpr int kSparse = 1;
#endif

constexpr int kCanary = 0x2e2e2e2e;

// A record followed by canary words, to see that nothing writes past it.
struct GuardedDetails {
    _tagHU_DETAILS d;
    int canary[4];
    GuardedDetails() {
        std::memset(&d, 0, sizeof(d));
        for (int& c : canary) c = kCanary;
    }
    bool intact() const {
        return std::all_of(std::begin(canary), std::end(canary), [](int c) { return c == kCanary; });
    }
};

struct Query {
    int hand[64];  // including the won tile
    int won;       // index
    unsigned int winFlags;
    bool kongDiscard;
    int maxFan;
};

// The code's answer: fills the chair's counts as callers do (without the tile unless self-drawn).
int codeFan(const Query& q, const int* tan, _tagHU_DETAILS* out = nullptr) {
    CGameTable t;
    t.m_nMinFan = 0;
    t.m_nMaxFan = q.maxFan;
    t.m_nGangPao = q.kongDiscard ? 1 : 0;
    const int chair = 2;
    std::memcpy(t.m_nHandCards[chair], q.hand, sizeof(q.hand));
    if (!(q.winFlags & LQDZ_WIN_ZIMO)) --t.m_nHandCards[chair][q.won];
    if (tan) std::memcpy(t.m_nTanCards[chair], tan, sizeof(int) * 64);
    int before[64];
    std::memcpy(before, t.m_nHandCards[chair], sizeof(before));
    GuardedDetails g;
    int fan = t.CalcHu_Most(chair, mjTileId(q.won, 3), g.d, q.winFlags);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(std::memcmp(before, t.m_nHandCards[chair], sizeof(before)), 0);
    if (out) *out = g.d;
    return fan;
}

OracleFan oracleFan(const Query& q, const int* tan) {
    OracleRules rules;
    rules.winFlags = q.winFlags;
    rules.tan = tan;
    rules.kongDiscard = q.kongDiscard;
    rules.maxFan = q.maxFan;
    return oracleBestFan(q.hand, q.won, rules);
}

// The units of a winning reading hold exactly the hand's tiles.
bool unitsCoverHand(const _tagHU_DETAILS& d, const int* hand) {
    int have[64] = {0};
    for (int u = 0; u < d.unitCount; ++u) {
        const _tagHU_UNIT& unit = d.units[u];
        int n = unit.type == MJ_UNIT_DUI ? 2 : unit.type == MJ_UNIT_GANG ? 4 : 3;
        for (int k = 0; k < n; ++k) {
            if (unit.slots[k] < 1 || unit.slots[k] > 63) return false;
            ++have[unit.slots[k]];
        }
    }
    return std::equal(have, have + 64, hand);
}

unsigned int randomWinFlags(std::mt19937& rng) {
    static const unsigned int kFlags[] = {LQDZ_WIN_FANG,
                                          LQDZ_WIN_ZIMO,
                                          LQDZ_WIN_QGNG,
                                          LQDZ_WIN_FANG | LQDZ_WIN_NO_HUAZHU,
                                          LQDZ_WIN_ZIMO | LQDZ_WIN_ESTIMATE,
                                          LQDZ_WIN_FANG | LQDZ_WIN_ESTIMATE,
                                          LQDZ_WIN_NO_HUAZHU | LQDZ_WIN_FANG};
    return kFlags[rng() % (sizeof(kFlags) / sizeof(kFlags[0]))];
}

Query randomQuery(std::mt19937& rng) {
    Query q;
    randomSuitedHand(rng, 14, q.hand);
    q.won = randomHeldIndex(rng, q.hand);
    q.winFlags = randomWinFlags(rng);
    q.kongDiscard = rng() % 4 == 0;
    q.maxFan = rng() % 5 == 0 ? 1 + static_cast<int>(rng() % 4) : 20;
    return q;
}

void mapHand(const int* in, int* out, const int* suitOf, bool reflect) {
    std::memset(out, 0, sizeof(int) * 64);
    for (int s = 0; s < 3; ++s)
        for (int v = 1; v <= 9; ++v) out[suitOf[s] * 10 + (reflect ? 10 - v : v)] = in[s * 10 + v];
}

int mapIndex(int index, const int* suitOf, bool reflect) {
    int v = index % 10;
    return suitOf[index / 10] * 10 + (reflect ? 10 - v : v);
}

// A hand without the won tile joined by a waiting tile (self-drawn, a held one is the drawn one).
void joinWait(const int* hand, int index, unsigned int winFlags, int* joined) {
    std::memcpy(joined, hand, sizeof(int) * 64);
    if (!((winFlags & LQDZ_WIN_ZIMO) && joined[index] > 0)) ++joined[index];
}

// The oracle's first waiting tile of the best fan within the fan bounds, and its fan without the
// upper bound.
struct BestWait {
    int index = 0;
    int fan = 0;
};
BestWait firstBestWait(const int* hand, const std::vector<int>& waits, const OracleRules& rules) {
    BestWait best;
    OracleRules unbounded = rules;
    unbounded.maxFan = 1000;
    for (int index : waits) {
        int joined[64];
        joinWait(hand, index, rules.winFlags, joined);
        int fan = oracleBestFan(joined, index, unbounded).high;
        if (std::min(fan, rules.maxFan) > std::min(best.fan, rules.maxFan)) best = {index, fan};
    }
    return best;
}

// The waiting value's record is CalcHu_Most's record of its first best waiting tile, word for word.
void expectRecordOfWait(CGameTable& t, int chair, const _tagHU_DETAILS& record, int index,
                        unsigned int winFlags) {
    _tagHU_DETAILS most;
    std::memset(&most, 0, sizeof(most));
    int copy = t.m_nHandCards[chair][index];
    if (winFlags & LQDZ_WIN_ZIMO) copy = copy > 0 ? copy - 1 : 0;
    ASSERT_GT(t.CalcHu_Most(chair, mjTileId(index, copy), most, winFlags | 0x21u), 0);
    EXPECT_EQ(std::memcmp(&record, &most, sizeof(most)), 0) << "record of the wait " << index;
}

}  // namespace

TEST(LqdzOracle, RandomHandsMatchTheBruteForceFan) {
    std::mt19937 rng(20261226);
    int wins = 0;
    for (int n = 0; n < kRandomHands; ++n) {
        Query q = randomQuery(rng);
        _tagHU_DETAILS d;
        int fan = codeFan(q, nullptr, &d);
        OracleFan want = oracleFan(q, nullptr);
        ASSERT_EQ(want.low, want.high);
        ASSERT_EQ(fan, want.high) << "hand " << n << " won " << q.won << " flags " << std::hex << q.winFlags;
        if (fan > 0) {
            ++wins;
            ASSERT_TRUE(unitsCoverHand(d, q.hand)) << "hand " << n;
            ASSERT_EQ(d.flags[0] & 7u, q.winFlags & 7u);
        }
    }
    // The generator must keep the comparison meaningful.
    EXPECT_GT(wins, kRandomHands / 20);
}

TEST(LqdzOracle, RandomTanMarksMatchTheBruteForce) {
    std::mt19937 rng(7);
    const int hands = kRandomHands / 5;
    int accepted = 0;
    for (int n = 0; n < hands; ++n) {
        Query q = randomQuery(rng);
        int tan[64] = {0};
        // Marks: either some units of a reading minus the won tile, or a few random held tiles.
        std::vector<OracleReading> readings = oracleSetReadings(q.hand);
        if (!readings.empty() && rng() % 3 != 0) {
            const OracleReading& r = readings[rng() % readings.size()];
            for (const auto& u : r) {
                if (rng() % 2) continue;
                if (u.kind == OracleUnit::Run) {
                    for (int k = 0; k < 3; ++k) ++tan[u.index + k];
                } else {
                    tan[u.index] += u.kind == OracleUnit::Pair ? 2 : 3;
                }
            }
            if (tan[q.won] > 0) --tan[q.won];
        } else {
            int marks = 1 + static_cast<int>(rng() % 5);
            int left[64];
            std::memcpy(left, q.hand, sizeof(left));
            --left[q.won];
            for (int k = 0; k < marks; ++k) {
                int i = randomHeldIndex(rng, left);
                if (!i) break;
                --left[i];
                ++tan[i];
            }
        }
        int fan = codeFan(q, tan);
        OracleFan want = oracleFan(q, tan);
        ASSERT_EQ(fan > 0, want.high > 0) << "hand " << n;
        ASSERT_GE(fan, want.low) << "hand " << n;
        ASSERT_LE(fan, want.high) << "hand " << n;
        if (fan > 0) ++accepted;
    }
    EXPECT_GT(accepted, hands / 100);
}

TEST(LqdzOracle, EveryOneSuitHandUpToFourteenTiles) {
    std::array<int, 9> c{};
    int compared = 0;
    int wins = 0;
    // Odometer over counts 0-4 of the nine values of one suit.
    while (true) {
        int sum = 0;
        for (int v : c) sum += v;
        if (sum <= 14 && sum % 3 == 2) {
            Query q;
            std::memset(q.hand, 0, sizeof(q.hand));
            int low = 0;
            for (int v = 0; v < 9; ++v) {
                q.hand[11 + v] = c[v];  // second suit
                if (!low && c[v]) low = 11 + v;
            }
            q.won = low;
            q.winFlags = LQDZ_WIN_ZIMO | LQDZ_WIN_NO_HUAZHU;
            q.kongDiscard = false;
            q.maxFan = 20;
            int fan = codeFan(q, nullptr);
            int want = oracleFan(q, nullptr).high;
            ASSERT_EQ(fan, want) << "hand " << c[0] << c[1] << c[2] << c[3] << c[4] << c[5] << c[6] << c[7]
                                 << c[8];
            ++compared;
            if (fan) ++wins;
        }
        int k = 0;
        while (k < 9 && ++c[k] > 4) c[k++] = 0;
        if (k == 9) break;
    }
    EXPECT_EQ(compared, 180387);
    EXPECT_GT(wins, 1000);
}

TEST(LqdzOracle, WaitingValueOfOneSuitHands) {
    std::array<int, 9> c{};
    int compared = 0;
    CGameTable t;
    t.m_nMinFan = 0;
    t.m_nMaxFan = 20;
    while (true) {
        int sum = 0;
        for (int v : c) sum += v;
        // Every hand of 1 to 7 tiles, every fourth 10-tile hand and every twentieth 13-tile hand.
        bool pick = sum <= 7 || (sum == 10 && compared % (4 * kSparse) == 0) ||
                    (sum == 13 && compared % (20 * kSparse) == 0);
        if (sum % 3 == 1 && pick) {
            int hand[64] = {0};
            for (int v = 0; v < 9; ++v) hand[21 + v] = c[v];
            std::memcpy(t.m_nHandCards[1], hand, sizeof(hand));
            std::vector<int> want;
            int wantValue = oracleTing(hand, 0, &want);
            int tiles[LQDZ_TING_CANDIDATES + 1];
            tiles[LQDZ_TING_CANDIDATES] = kCanary;
            GuardedDetails g;
            ASSERT_EQ(t.CalcTingEX(1, g.d, tiles, 0), wantValue) << "hand " << compared;
            ASSERT_TRUE(g.intact());
            ASSERT_EQ(tiles[LQDZ_TING_CANDIDATES], kCanary);
            std::vector<int> got;
            for (int k = 0; k < LQDZ_TING_CANDIDATES && tiles[k] >= 0; ++k)
                got.push_back(MJ_CalcIndexByID(tiles[k], CGameTable::kGameFlags));
            ASSERT_EQ(got, want) << "hand " << compared;
        }
        if (sum % 3 == 1) ++compared;
        int k = 0;
        while (k < 9 && ++c[k] > 4) c[k++] = 0;
        if (k == 9) break;
    }
}

TEST(LqdzOracle, RandomWaitingValuesMatch) {
    std::mt19937 rng(99);
    CGameTable t;
    const int hands = kRandomHands / 10;
    int waiting = 0;
    for (int n = 0; n < hands; ++n) {
        int hand[64];
        randomSuitedHand(rng, 14, hand);
        --hand[randomHeldIndex(rng, hand)];
        std::memcpy(t.m_nHandCards[0], hand, sizeof(hand));
        unsigned int extra = rng() % 2 ? LQDZ_WIN_ESTIMATE : 0u;
        std::vector<int> want;
        int wantValue = oracleTing(hand, extra, &want);
        _tagHU_DETAILS d;
        int tiles[LQDZ_TING_CANDIDATES];
        ASSERT_EQ(t.CalcTingEX(0, d, tiles, extra), wantValue) << "hand " << n;
        if (!extra) {
            ASSERT_EQ(t.CalcTing(0, d), wantValue) << "hand " << n;
        }
        std::vector<int> got;
        for (int k = 0; k < LQDZ_TING_CANDIDATES && tiles[k] >= 0; ++k)
            got.push_back(MJ_CalcIndexByID(tiles[k], CGameTable::kGameFlags));
        ASSERT_EQ(got, want) << "hand " << n;
        if (wantValue) {
            ++waiting;
            OracleRules rules;
            rules.winFlags = extra | 0x21u;
            expectRecordOfWait(t, 0, d, firstBestWait(hand, want, rules).index, extra);
        }
    }
    EXPECT_GT(waiting, hands / 20);
}

// Twelve tiles of pairs are seven pairs whose pair a wait test took out: the engine's test accepts
// them, and so does the table's reading of them.
TEST(LqdzOracle, TwelveTileHandsOfPairsMatchTheBruteForce) {
    std::mt19937 rng(1212);
    const int hands = kRandomHands / 10;
    int wins = 0;
    for (int n = 0; n < hands; ++n) {
        Query q;
        if (rng() % 2)
            randomPairsHand(rng, 6, q.hand);
        else
            randomSuitedHand(rng, 12, q.hand);
        q.won = randomHeldIndex(rng, q.hand);
        q.winFlags = randomWinFlags(rng);
        q.kongDiscard = rng() % 4 == 0;
        q.maxFan = 20;
        _tagHU_DETAILS d;
        int fan = codeFan(q, nullptr, &d);
        ASSERT_EQ(fan, oracleFan(q, nullptr).high) << "hand " << n << " won " << q.won;
        if (fan > 0) {
            ++wins;
            ASSERT_TRUE(unitsCoverHand(d, q.hand)) << "hand " << n;
            ASSERT_TRUE(d.flags[0] & 0x10u) << "hand " << n;
        }
    }
    EXPECT_GT(wins, hands / 10);

    // Hands of eleven: the waiting tiles that pair the single.
    CGameTable t;
    int waiting = 0;
    for (int n = 0; n < hands; ++n) {
        int hand[64];
        randomPairsHand(rng, 6, hand);
        --hand[randomHeldIndex(rng, hand)];
        std::memcpy(t.m_nHandCards[3], hand, sizeof(hand));
        unsigned int extra = rng() % 2 ? LQDZ_WIN_ESTIMATE : 0u;
        std::vector<int> want;
        int wantValue = oracleTing(hand, extra, &want);
        _tagHU_DETAILS d;
        int tiles[LQDZ_TING_CANDIDATES];
        ASSERT_EQ(t.CalcTingEX(3, d, tiles, extra), wantValue) << "hand " << n;
        std::vector<int> got;
        for (int k = 0; k < LQDZ_TING_CANDIDATES && tiles[k] >= 0; ++k)
            got.push_back(MJ_CalcIndexByID(tiles[k], CGameTable::kGameFlags));
        ASSERT_EQ(got, want) << "hand " << n;
        if (wantValue) ++waiting;
    }
    EXPECT_GT(waiting, hands / 2);
}

// Self-drawn (win flag 2), the hand counts hold the candidate already wherever they hold it: a
// candidate held four times is the drawn fourth copy and is tried.
TEST(LqdzOracle, SelfDrawnWaitingValuesMatch) {
    std::mt19937 rng(2222);
    CGameTable t;
    const int hands = kRandomHands / 10;
    int waiting = 0;
    int fourthCopyWaits = 0;
    for (int n = 0; n < hands; ++n) {
        int hand[64];
        randomSuitedHand(rng, rng() % 2 ? 14 : 13, hand);
        std::memcpy(t.m_nHandCards[1], hand, sizeof(hand));
        unsigned int extra = LQDZ_WIN_ZIMO | (rng() % 2 ? LQDZ_WIN_ESTIMATE : 0u);
        std::vector<int> want;
        int wantValue = oracleTing(hand, extra, &want);
        _tagHU_DETAILS d;
        int tiles[LQDZ_TING_CANDIDATES];
        ASSERT_EQ(t.CalcTingEX(1, d, tiles, extra), wantValue) << "hand " << n;
        std::vector<int> got;
        for (int k = 0; k < LQDZ_TING_CANDIDATES && tiles[k] >= 0; ++k)
            got.push_back(MJ_CalcIndexByID(tiles[k], CGameTable::kGameFlags));
        ASSERT_EQ(got, want) << "hand " << n;
        if (wantValue) {
            ++waiting;
            OracleRules rules;
            rules.winFlags = extra | 0x21u;
            expectRecordOfWait(t, 1, d, firstBestWait(hand, want, rules).index, extra);
        }
        for (int index : want)
            if (hand[index] == 4) ++fourthCopyWaits;
    }
    EXPECT_GT(waiting, hands / 20);
    EXPECT_GT(fourthCopyWaits, 0);
}

TEST(LqdzMetamorphic, SuitSwapsAndReflectionKeepWinAndFan) {
    static const int kPerms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::mt19937 rng(4242);
    for (int n = 0; n < kRandomHands / 20; ++n) {
        Query q = randomQuery(rng);
        int base = codeFan(q, nullptr);
        for (const auto& perm : kPerms) {
            for (bool reflect : {false, true}) {
                Query m = q;
                mapHand(q.hand, m.hand, perm, reflect);
                m.won = mapIndex(q.won, perm, reflect);
                ASSERT_EQ(codeFan(m, nullptr), base) << "hand " << n << " reflect " << reflect;
            }
        }
    }
}

TEST(LqdzMetamorphic, OrderOfIdsDoesNotMatter) {
    std::mt19937 rng(31337);
    for (int n = 0; n < 2000; ++n) {
        int hand[64];
        randomSuitedHand(rng, 13, hand);
        std::vector<int> ids;
        for (int i = 1; i < 64; ++i)
            for (int k = 0; k < hand[i]; ++k) ids.push_back(mjTileId(i, k));
        CGameTable a, b;
        MJ_LayCards(ids.data(), static_cast<int>(ids.size()), a.m_nHandCards[0], CGameTable::kGameFlags);
        std::shuffle(ids.begin(), ids.end(), rng);
        MJ_LayCards(ids.data(), static_cast<int>(ids.size()), b.m_nHandCards[0], CGameTable::kGameFlags);
        _tagHU_DETAILS da, db;
        std::memset(&da, 0, sizeof(da));
        std::memset(&db, 0, sizeof(db));
        ASSERT_EQ(a.CalcTing(0, da), b.CalcTing(0, db));
        ASSERT_EQ(std::memcmp(&da, &db, sizeof(da)), 0);
    }
}

namespace {

// A table whose kong-discard test always holds: the waiting value must ask it, and then scores
// as the oracle does with a kong discard.
struct AlwaysKongDiscardTable : CGameTable {
    int Hu_GPao(int, int, const _tagHU_DETAILS&, unsigned int) override { return 8; }
};

}  // namespace

// The waiting value reads the hand suit by suit when the table's own rules are in force, and the
// general way otherwise; both against the oracle, at the edges of either: full suits, kongs in the
// hand, seven pairs (with fours, of twelve tiles, self-drawn), waits at the suits' ends, the
// largest hand a record holds, the fan bounds and flags, and what sends a hand the general way
// (honours, tan marks, jokers in play, a derived table).
TEST(LqdzOracle, WaitingValueAtTheEdgesOfTheSuitReading) {
    enum Setup { Own, KongDiscard, MaxFan1, MinFan3, Tan, Jokers, Derived };
    struct Case {
        const char* hand;
        unsigned int extra;
        Setup setup;
        const char* tan;
    } cases[] = {
        {"1112345678999m", 0, Own, nullptr},  // nine gates
        {"1112345678999m", LQDZ_WIN_ZIMO, Own, nullptr},
        {"1122334455667m", 0, Own, nullptr},  // one suit: seven pairs or sets
        {"2223334445556p", LQDZ_WIN_ESTIMATE, Own, nullptr},
        {"1111m 2222m 3333m 4m", 0, Own, nullptr},  // kongs
        {"1111m 23m 456p 789p 9s", 0, Own, nullptr},
        {"4444m 5555p 666s 7s", 0, Own, nullptr},
        {"1111m 2345m 66p 789s", LQDZ_WIN_ZIMO, Own, nullptr},
        {"11m 22m 44p 55p 66s 77s 8s", 0, Own, nullptr},  // seven pairs
        {"1111m 44p 55p 66s 77s 8s", 0, Own, nullptr},
        {"1111m 4444p 66s 77s 8s", 0, Own, nullptr},
        {"1111m 4444p 66s 77s 8s", LQDZ_WIN_ESTIMATE, Own, nullptr},
        {"111m 99m 11p 99p 11s 99s", 0, Own, nullptr},  // all terminals, the wait makes a four
        {"11m 22m 44p 55p 66s 7s", 0, Own, nullptr},    // twelve tiles
        {"11m 22m 44p 55p 66s 77s 88s", LQDZ_WIN_ZIMO, Own, nullptr},
        {"11m 22m 44p 55p 66s 77s 88s", LQDZ_WIN_ZIMO | LQDZ_WIN_ESTIMATE, Own, nullptr},
        {"13m 456p 789p 234s 55s", 0, Own, nullptr},  // waits at and near the suits' ends
        {"12m 456p 789p 234s 55s", 0, Own, nullptr},
        {"89m 456p 789p 234s 55s", 0, Own, nullptr},
        {"79m 456p 789p 234s 55s", 0, Own, nullptr},
        {"123m 456p 789s 111s 9p", 0, Own, nullptr},
        {"159m 456p 789s 22s 5s", 0, Own, nullptr},
        {"111m 222m 333m 444m 555p 666p 777s 8s", 0, Own, nullptr},  // seven sets and the pair
        {"123m 456p 456p 789s 99s", LQDZ_WIN_ZIMO, Own, nullptr},    // complete: each held tile drawn
        {"123m 456p 456p 789s 99s", LQDZ_WIN_ZIMO | LQDZ_WIN_ESTIMATE, Own, nullptr},
        {"112233m 778899p 9s", 0, Own, nullptr},  // seven pairs and sets score alike
        {"23m 456p 456p 789s 99s", 0, KongDiscard, nullptr},
        {"111m 999m 111p 999p 1s", LQDZ_WIN_QGNG, Own, nullptr},
        {"222m 555m 888p 222s 5s", 0, MaxFan1, nullptr},
        {"23m 456p 456p 789s 99s", 0, MinFan3, nullptr},
        {"111m 444m 777p 999s 3s", 0, MinFan3, nullptr},
        {"123m 456p 789s 555z 2s", 0, Own, nullptr},  // honours
        {"123m 456m 789p 99s 45s", 0, Tan, "45s"},
        {"2m 4m 33m 567p 567p 999s", 0, Tan, "2m 4m"},
        {"23m 456p 456p 789s 99s", 0, Jokers, nullptr},
        {"11m 22m 44p 55p 66s 77s 8s", 0, Jokers, nullptr},
        {"23m 456p 456p 789s 99s", 0, Derived, nullptr},
        {"1111m 44p 55p 66s 77s 8s", LQDZ_WIN_ESTIMATE, Derived, nullptr},
    };
    for (const auto& c : cases) {
        AlwaysKongDiscardTable derived;
        CGameTable own;
        CGameTable& t = c.setup == Derived ? derived : own;
        OracleRules rules;
        rules.winFlags = c.extra | 0x21u;
        const int chair = 1;
        std::memcpy(t.m_nHandCards[chair], mjHand(c.hand).counts, sizeof(int) * 64);
        if (c.tan) std::memcpy(t.m_nTanCards[chair], mjHand(c.tan).counts, sizeof(int) * 64);
        rules.tan = c.tan ? t.m_nTanCards[chair] : nullptr;
        switch (c.setup) {
            case KongDiscard:
                t.m_nGangPao = 1;
                rules.kongDiscard = true;
                break;
            case Derived:
                rules.kongDiscard = true;
                break;
            case MaxFan1:
                t.m_nMaxFan = rules.maxFan = 1;
                break;
            case MinFan3:
                t.m_nMinFan = rules.minFan = 3;
                break;
            case Jokers:  // the east wind, which none of these hands holds
                t.m_dwGameFlags |= MJ_GF_JOKER;
                t.m_nJokerID = mjTileId(31);
                break;
            default:
                break;
        }
        std::vector<int> want;
        const int wantValue = oracleTing(t.m_nHandCards[chair], rules, &want);
        GuardedDetails g;
        int tiles[LQDZ_TING_CANDIDATES];
        ASSERT_EQ(t.CalcTingEX(chair, g.d, tiles, c.extra), wantValue) << c.hand;
        EXPECT_TRUE(g.intact());
        std::vector<int> got;
        for (int k = 0; k < LQDZ_TING_CANDIDATES && tiles[k] >= 0; ++k)
            got.push_back(MJ_CalcIndexByID(tiles[k], CGameTable::kGameFlags));
        EXPECT_EQ(got, want) << c.hand;
        if (c.extra == 0) {
            _tagHU_DETAILS d;
            EXPECT_EQ(t.CalcTing(chair, d), wantValue) << c.hand;
        }
        if (!wantValue) continue;
        // The record is the reading of the first waiting tile that scores best: its units hold the
        // hand with that tile, and its gains add up to that fan.
        const BestWait best = firstBestWait(t.m_nHandCards[chair], want, rules);
        int joined[64];
        joinWait(t.m_nHandCards[chair], best.index, rules.winFlags, joined);
        EXPECT_TRUE(unitsCoverHand(g.d, joined)) << c.hand;
        expectRecordOfWait(t, chair, g.d, best.index, c.extra);
        // Under a binding cap the first reading that reaches it is kept, whatever it scores above.
        if (best.fan > rules.maxFan) continue;
        int gains = 0;
        for (int v : g.d.gains) gains += v;
        EXPECT_EQ(gains, best.fan) << c.hand;
    }
}
