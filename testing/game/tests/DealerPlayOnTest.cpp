// The dealer under the regional rules plays on after a win: the winner's hand is laid down (a Win
// event with its order and feeder, its state in the table state, its dance's tiles off the lay-open
// list),
// the turn skips every chair that has won, and the hand ends at the third win or at the wall's end,
// settled with every winner. A scripted hand takes the three roads of a win in turn (a discard, a
// self-drawn tile, a robbed kong); seeded hands of four bots show the rest against the mahjong oracle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/GameRecords.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/game/tests/StackedHands.h"
#include "testing/mahjong/MahjongOracle.h"

namespace {

using testing_support::Dealer;
using testing_support::DealerEvent;
using testing_support::LqdzDealerRules;
using testing_support::Stack;
namespace g = testing_support::game;

int indexOf(int id) {
    return testing_support::dealerTileIndex(id);
}

int32_t word(const std::string& b, size_t at) {
    return g::word(b, at / 4);
}

int tileOf(const std::vector<int>& hand, int index) {
    for (int t : hand)
        if (indexOf(t) == index) return t;
    ADD_FAILURE() << "no tile of index " << index;
    return -1;
}

bool oracleWins(const std::vector<int>& tiles, size_t melds) {
    int counts[64] = {0};
    for (int t : tiles) ++counts[indexOf(t)];
    return !testing_support::oracleSetReadings(counts).empty() ||
           (melds == 0 && tiles.size() == 14 && testing_support::oracleIsSevenPairs(counts));
}

class PlayOn : public ::testing::Test {
protected:
    void deal(const Stack& s) {
        for (int c = 0; c < 4; ++c) d.setRemote(c, true);
        d.dealStacked(0, s.hands, s.wall);
    }
    void accounted() {
        std::string why;
        EXPECT_TRUE(d.accounted(&why)) << why;
    }
    // Catches the wall's next tile and throws the tile of the index (the caught one when 0).
    int catchAndThrow(int chair, int index) {
        EXPECT_EQ(d.phase(), Dealer::Phase::Catch);
        EXPECT_EQ(d.current(), chair);
        EXPECT_EQ(d.catchTile(chair), Dealer::Act::Ok);
        const int tile = index ? tileOf(d.seat(chair).hand, index) : d.events().back().tile;
        EXPECT_EQ(d.throwTile(chair, tile), Dealer::Act::Ok);
        accounted();
        return tile;
    }
    std::shared_ptr<LqdzDealerRules> rules = std::make_shared<LqdzDealerRules>();
    Dealer d{rules, 1};
};

TEST_F(PlayOn, ADiscardWinASelfDrawnWinAndARobbedKongEachLayAHandDownAndTheThirdEndsTheHand) {
    // Chair 1 waits on 5p, chair 3 on 6p, chair 2 holds a pair of 9p, and chair 0 (the banker) gets
    // three 6s from the wall, which leave it waiting on 6p or 9p.
    Stack s(std::array<std::string, 4>{{"5p9p1p2p78p333m444m55s", "123m456m789m123p5p", "99p6789m1234s789s",
                                        "123s456s789s11p57p"}},
            0, {26, 26, 16, 6, 26, 19});
    deal(s);
    const int five = tileOf(s.hands[0], 15);
    // Chairs 1 and 3 have laid tiles open by a dance (sets that their won tiles complete: 123p and
    // 5p with a 5p, 5p and 7p with a 6p).
    const std::vector<int> tan1 = {tileOf(s.hands[1], 11), tileOf(s.hands[1], 12), tileOf(s.hands[1], 13),
                                   tileOf(s.hands[1], 15)};
    const std::vector<int> tan3 = {tileOf(s.hands[3], 15), tileOf(s.hands[3], 17)};
    d.layOpen(1, tan1);
    d.layOpen(3, tan3);
    std::vector<int> both = tan1;
    both.insert(both.end(), tan3.begin(), tan3.end());
    EXPECT_EQ(d.layOpenList(), both);

    // The discard win: chair 1's hand is laid down, and the thrower, the next chair after the
    // winner, catches.
    ASSERT_EQ(d.throwTile(0, five), Dealer::Act::Ok);
    EXPECT_EQ(d.offer(1), g::kClaimHu | g::kClaimGuo);
    ASSERT_EQ(d.hu(1), Dealer::Act::Ok);
    const DealerEvent& first = d.events().back();
    EXPECT_EQ(first.kind, DealerEvent::Win);
    EXPECT_EQ(first.chair, 1);
    EXPECT_EQ(first.tile, five);
    EXPECT_EQ(first.fromChair, 0);
    EXPECT_EQ(first.kind2, 1);
    EXPECT_EQ(d.seat(1).winOrder, 1);
    EXPECT_EQ(d.seat(0).discards, std::vector<int>()) << "the won tile left the discards";
    EXPECT_EQ(d.winners(), 1);
    accounted();
    EXPECT_EQ(d.layOpenList(), tan3) << "the winner's wait is over";
    {
        const g::TableState t = d.tableStateFor(2);
        EXPECT_EQ(t.winKind, (std::array<int32_t, 4>{{0, 1, 0, 0}}));
        EXPECT_EQ(t.wonTile, (std::array<int32_t, 4>{{-1, five, -1, -1}}));
        EXPECT_EQ(t.layOpen, tan3);
        EXPECT_EQ(t.start.head.currentChair, 0);
        EXPECT_EQ(t.start.head.status & g::kStatusWaitThrow, 0);
    }

    // Chair 0 throws a 9p: chair 2 pengs and throws; the turn skips chair 1.
    catchAndThrow(0, 19);
    ASSERT_EQ(d.peng(2), Dealer::Act::Ok);
    ASSERT_EQ(d.throwTile(2, tileOf(d.seat(2).hand, 9)), Dealer::Act::Ok);
    EXPECT_EQ(d.current(), 0);

    // A winner is offered nothing: chair 1 holds a 1p, only chair 3 may peng it. Chair 3 passes,
    // catches its 6p and wins self-drawn; chair 2 is next after it.
    catchAndThrow(0, 11);
    EXPECT_EQ(d.offer(1), 0);
    EXPECT_EQ(d.offer(3), g::kClaimPeng | g::kClaimGuo);
    ASSERT_EQ(d.pass(3), Dealer::Act::Ok);
    ASSERT_EQ(d.catchTile(3), Dealer::Act::Ok);
    const int six = d.events().back().tile;
    ASSERT_EQ(d.hu(3), Dealer::Act::Ok);
    EXPECT_EQ(d.events().back().kind, DealerEvent::Win);
    EXPECT_EQ(d.events().back().kind2, 2);
    EXPECT_EQ(d.events().back().tile, six);
    EXPECT_EQ(d.seat(3).winOrder, 2);
    EXPECT_EQ(d.nextActive(0), 2);
    EXPECT_EQ(d.nextActive(2), 0);
    accounted();
    EXPECT_EQ(d.tableStateFor(0).winKind, (std::array<int32_t, 4>{{0, 1, 0, 2}}));
    EXPECT_EQ(d.layOpenList(), std::vector<int>());

    // Chairs 2 and 0 alone play on; chair 2 adds its fourth 9p to the pung, and chair 0 robs it.
    catchAndThrow(2, 0);
    catchAndThrow(0, 12);
    EXPECT_EQ(d.current(), 2);
    ASSERT_EQ(d.catchTile(2), Dealer::Act::Ok);
    const int nine = d.events().back().tile;
    ASSERT_EQ(indexOf(nine), 19);
    ASSERT_EQ(d.kongAdded(2, nine), Dealer::Act::Ok);
    EXPECT_EQ(d.events().back().claimFlags, (std::array<int32_t, 4>{{g::kClaimHu | g::kClaimGuo, 0, 0, 0}}));
    ASSERT_EQ(d.hu(0), Dealer::Act::Ended);
    const std::vector<DealerEvent>& ev = d.events();
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[ev.size() - 2].kind, DealerEvent::Win);
    EXPECT_EQ(ev[ev.size() - 2].kind2, 4);
    EXPECT_EQ(ev[ev.size() - 2].fromChair, 2);
    EXPECT_EQ(ev.back().kind, DealerEvent::End);
    EXPECT_EQ(d.phase(), Dealer::Phase::Ended);
    EXPECT_EQ(d.handEnd().winner, 1) << "the first winner deals next";
    EXPECT_FALSE(d.handEnd().draw);
    EXPECT_EQ(d.seat(2).melds.back().kind, g::Meld::Peng) << "a robbed kong is not made";
    accounted();

    // Settled with every winner: chair 1's discard win (1 fan: 2 units from chair 0), chair 3's
    // self-drawn one (2 fans: 4 from each chair still playing, chairs 0 and 2), chair 0's robbed kong
    // (1 fan: 2 from chair 2). Nobody is checked after the third win.
    g::GameWin w = d.gameWin({{10000, 10000, 10000, 10000}});
    EXPECT_EQ(w.units, (std::array<int32_t, 4>{{-4, 2, -6, 8}}));
    EXPECT_EQ(w.depositChange, (std::array<int32_t, 4>{{-400, 200, -600, 800}}));
    const std::string b = rules->resultRecord(w);
    EXPECT_EQ(word(b, 556), 3);
    const std::array<int32_t, 4> states{{4, 1, 0, 2}}, orders{{3, 1, 0, 2}}, feeders{{2, 0, -1, -1}};
    for (size_t c = 0; c < 4; ++c) {
        const size_t entry = g::kGameWinHeadSize + g::kGameWinEntrySize * c;
        EXPECT_EQ(word(b, 560 + 4 * c), states[c]) << "chair " << c;
        EXPECT_EQ(word(b, entry + 152), orders[c]) << "chair " << c;
        EXPECT_EQ(word(b, entry + 156), feeders[c]) << "chair " << c;
        EXPECT_EQ(word(b, 532 + 4 * c), states[c] ? 1 : 0) << "chair " << c;
    }
}

TEST_F(PlayOn, ThePlainRulesStillEndAtTheFirstWin) {
    Stack s(std::array<std::string, 4>{{"5p", "123m456m789m123p5p", "", ""}});
    Dealer plain(std::make_shared<testing_support::DealerRules>(), 1);
    for (int c = 0; c < 4; ++c) plain.setRemote(c, true);
    plain.dealStacked(0, s.hands, s.wall);
    ASSERT_EQ(plain.throwTile(0, tileOf(s.hands[0], 15)), Dealer::Act::Ok);
    EXPECT_EQ(plain.hu(1), Dealer::Act::Ended);
    EXPECT_EQ(plain.events().back().kind, DealerEvent::End);
    for (const DealerEvent& e : plain.events()) EXPECT_NE(e.kind, DealerEvent::Win);
    EXPECT_EQ(plain.tableStateFor(0).winKind[1], 1);
}

// A chair's tiles, standing and laid down, hold all three suits.
bool threeSuits(const Dealer::Seat& s) {
    bool suits[3] = {false, false, false};
    auto mark = [&](int id) { suits[id / 36] = true; };
    for (int t : s.hand) mark(t);
    for (const g::Meld& m : s.melds) {
        mark(m.claimed);
        for (int t : m.fromHand) mark(t);
    }
    return suits[0] && suits[1] && suits[2];
}

bool ready(const Dealer::Seat& s) {
    for (int id = 0; id < 108; id += 1) {
        if (id % 36 >= 9) continue;  // one tile of each index
        std::vector<int> with = s.hand;
        with.push_back(id);
        if (oracleWins(with, s.melds.size())) return true;
    }
    return false;
}

TEST(DealerPlayOnSeeds, BotsPlayOnAfterEachWinToTheThirdWinOrTheWallsEnd) {
    std::map<int, int> wallEnds, thirdWins;  // by the number of winners
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto rules = std::make_shared<LqdzDealerRules>();
        Dealer d(rules, seed);
        d.deal(static_cast<int>(seed % 4));
        std::array<bool, 4> won{{false, false, false, false}};
        auto nextActive = [&](int c) {
            do c = (c + 3) % 4;
            while (won[c]);
            return c;
        };
        int expectCatch = -1;  // the chair that must catch next, once known
        size_t seen = 0;
        std::string why;
        for (int step = 0; step < 2000 && d.botStep(); ++step) {
            ASSERT_TRUE(d.accounted(&why)) << why;
            for (; seen < d.events().size(); ++seen) {
                const DealerEvent& e = d.events()[seen];
                if (e.kind == DealerEvent::Catch) {
                    if (expectCatch >= 0) {
                        EXPECT_EQ(e.chair, expectCatch);
                    }
                    expectCatch = -1;
                }
                if (e.kind == DealerEvent::Catch || e.kind == DealerEvent::Throw ||
                    e.kind == DealerEvent::Peng || e.kind == DealerEvent::MnGang ||
                    e.kind == DealerEvent::AnGang || e.kind == DealerEvent::PnGang) {
                    EXPECT_FALSE(won[e.chair]) << "a chair that has won plays on, event " << seen;
                }
                if (e.kind == DealerEvent::Throw) expectCatch = nextActive(e.chair);
                if (e.kind == DealerEvent::Peng || e.kind == DealerEvent::MnGang) expectCatch = -1;
                if (e.kind == DealerEvent::Win) {
                    EXPECT_FALSE(won[e.chair]);
                    won[e.chair] = true;
                    EXPECT_EQ(d.seat(e.chair).winOrder,
                              static_cast<int>(std::count(won.begin(), won.end(), true)));
                    std::vector<int> tiles = d.seat(e.chair).hand;
                    if (e.kind2 != 2) tiles.push_back(e.tile);
                    EXPECT_TRUE(oracleWins(tiles, d.seat(e.chair).melds.size())) << "the oracle sees no win";
                    expectCatch = std::count(won.begin(), won.end(), true) < 3 ? nextActive(e.chair) : -1;
                }
            }
        }
        ASSERT_EQ(d.phase(), Dealer::Phase::Ended);
        const int winners = static_cast<int>(std::count(won.begin(), won.end(), true));
        EXPECT_EQ(winners, d.winners());
        EXPECT_EQ(d.handEnd().draw, winners < 3);
        if (winners < 3) {
            EXPECT_EQ(d.wallLeft(), 0);
        }
        (winners < 3 ? wallEnds : thirdWins)[winners] += 1;

        // The result: every winner's state and order; at the wall's end the others' flower pigs
        // (three suits) and ready hands, after the third win nobody checked.
        g::GameWin w = d.gameWin({{10000, 10000, 10000, 10000}});
        const std::string b = rules->resultRecord(w);
        EXPECT_EQ(word(b, 556), winners);
        EXPECT_EQ(std::accumulate(w.units.begin(), w.units.end(), 0), 0);
        std::vector<int> orders;
        for (int c = 0; c < 4; ++c) {
            const int32_t state = word(b, 560 + 4 * static_cast<size_t>(c));
            const int32_t order =
                word(b, g::kGameWinHeadSize + g::kGameWinEntrySize * static_cast<size_t>(c) + 152);
            const Dealer::Seat& seat = d.seat(c);
            if (won[c]) {
                EXPECT_EQ(state, seat.huKind);
                orders.push_back(order);
            } else if (winners == 3) {
                EXPECT_EQ(state, 0);
            } else {
                EXPECT_EQ(state, threeSuits(seat) ? 16 : ready(seat) ? 32 : 0) << "chair " << c;
            }
        }
        std::sort(orders.begin(), orders.end());
        std::vector<int> expected(orders.size());
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(orders, expected);
    }
    // The seeds take every road: the wall's end with none, one and two winners, and three winners.
    EXPECT_GT(wallEnds[0], 0);
    EXPECT_GT(wallEnds[1], 0);
    EXPECT_GT(wallEnds[2], 0);
    EXPECT_GT(thirdWins[3], 0);
}

}  // namespace
