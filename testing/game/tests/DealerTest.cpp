// The dealer on its own: seeded hands of four bots played to their end with every tile accounted
// for at each step, play in the order of the chairs (c, then c + 3 mod 4), wins that the oracle
// confirms; and the claims on one thrown tile, with stacked hands, resolved by their priority.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/tests/StackedHands.h"
#include "testing/mahjong/MahjongOracle.h"
#include "testing/mahjong/MjHand.h"

namespace {

using testing_support::Dealer;
using testing_support::DealerEvent;
using testing_support::DealerRules;
namespace g = testing_support::game;

int indexOf(int id) {
    return testing_support::dealerTileIndex(id);
}

bool oracleWins(std::vector<int> tiles) {
    int counts[64] = {0};
    for (int t : tiles) ++counts[indexOf(t)];
    return !testing_support::oracleSetReadings(counts).empty() ||
           (tiles.size() == 14 && testing_support::oracleIsSevenPairs(counts));
}

struct Played {
    std::vector<DealerEvent> events;
    std::string fault;
    int steps = 0;
};

Played playBots(uint32_t seed, std::shared_ptr<DealerRules> rules = std::make_shared<DealerRules>()) {
    Played out;
    Dealer d(rules, seed);
    d.deal(static_cast<int>(seed % 4));
    std::string why;
    while (d.botStep() && out.steps < 2000) {
        ++out.steps;
        if (!d.accounted(&why) && out.fault.empty())
            out.fault = "step " + std::to_string(out.steps) + ": " + why;
    }
    if (d.phase() != Dealer::Phase::Ended) out.fault += " not ended";
    out.events = d.events();
    // The winner's hand at the end, as the oracle sees it.
    const auto& end = d.handEnd();
    if (!end.draw) {
        std::vector<int> hand = d.seat(end.winner).hand;
        if (end.huKind != 2) hand.push_back(end.huTile);
        if (!oracleWins(hand)) out.fault += " the oracle does not see the win";
    } else if (d.wallLeft() != 0) {
        out.fault += " a draw with tiles left";
    }
    return out;
}

TEST(DealerTest, SeededHandsOfFourBotsRunToTheirEndInTurnOrder) {
    std::map<DealerEvent::Kind, int> seen;
    int wins = 0, draws = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Played p = playBots(seed);
        EXPECT_EQ(p.fault, "");
        ASSERT_FALSE(p.events.empty());
        (p.events.back().chair >= 0 ? wins : draws) += 1;
        for (size_t i = 1; i < p.events.size(); ++i) {
            const DealerEvent& prev = p.events[i - 1];
            const DealerEvent& e = p.events[i];
            ++seen[e.kind];
            if (e.kind == DealerEvent::Catch) {
                // A catch follows a throw of the chair before it in play.
                ASSERT_EQ(prev.kind, DealerEvent::Throw);
                EXPECT_EQ(e.chair, (prev.chair + 3) % 4);
            }
            if (e.kind == DealerEvent::Peng || e.kind == DealerEvent::MnGang || e.kind == DealerEvent::Chi) {
                ASSERT_EQ(prev.kind, DealerEvent::Throw);
                EXPECT_EQ(e.fromChair, prev.chair);
                EXPECT_EQ(e.tile, prev.tile);
                for (int t : e.fromHand) EXPECT_EQ(indexOf(t), indexOf(e.tile));
            }
            if (e.kind == DealerEvent::Throw) {
                // A chair throws after its catch, claim or kong, never out of turn.
                EXPECT_TRUE(prev.kind != DealerEvent::Throw && prev.kind != DealerEvent::Pass)
                    << "event " << i;
                if (prev.kind != DealerEvent::Deal) {
                    EXPECT_EQ(e.chair, prev.chair);
                }
            }
        }
        // The same seed deals and plays the same hand.
        Played again = playBots(seed);
        ASSERT_EQ(again.events.size(), p.events.size());
        for (size_t i = 0; i < p.events.size(); ++i) {
            EXPECT_EQ(again.events[i].kind, p.events[i].kind);
            EXPECT_EQ(again.events[i].tile, p.events[i].tile);
        }
    }
    // The seeds between them take every road of a hand.
    EXPECT_GT(seen[DealerEvent::Peng], 0);
    EXPECT_GT(seen[DealerEvent::MnGang] + seen[DealerEvent::AnGang] + seen[DealerEvent::PnGang], 0);
    EXPECT_GT(wins, 0);
    EXPECT_GT(draws, 0);
}

using testing_support::Stack;

class ChiRules : public DealerRules {
public:
    bool chiAllowed() const override { return true; }
};

struct ClaimCase {
    const char* what;
    std::array<std::string, 4> hands;  // chair 0 throws its 5p
    bool chi;
    std::vector<int> remote;  // remote chairs besides the thrower
    DealerEvent::Kind kind;   // what follows the throw
    int chair;                // and by whom
    std::array<int32_t, 4> offers;
};

TEST(DealerTest, ClaimsOnAThrownTileGoByPriorityAndPlayOrder) {
    const int32_t huGuo = g::kClaimHu | g::kClaimGuo;
    const std::vector<ClaimCase> cases = {
        {"nobody claims: the next chair catches", {{"5p", "", "", ""}}, false, {}, DealerEvent::Catch, 3, {}},
        {"peng by the opposite chair", {{"5p", "", "55p", ""}}, false, {}, DealerEvent::Peng, 2, {}},
        {"hu before peng", {{"5p", "123m456m789m123p5p", "55p", ""}}, false, {}, DealerEvent::End, 1, {}},
        {"the nearer of two hus",
         {{"5p", "123m456m789m123p5p", "", "111p456m789m67p99s"}},
         false,
         {},
         DealerEvent::End,
         3,
         {}},
        {"kong of three", {{"5p", "", "555p", ""}}, false, {}, DealerEvent::MnGang, 2, {}},
        {"chi by the next chair", {{"5p", "", "", "46p"}}, true, {}, DealerEvent::Chi, 3, {}},
        {"no chi without the rule", {{"5p", "", "", "46p"}}, false, {}, DealerEvent::Catch, 3, {}},
        {"peng before chi", {{"5p", "55p", "", "46p"}}, true, {}, DealerEvent::Peng, 1, {}},
        {"a remote peng outranked by a bot hu is not offered",
         {{"5p", "123m456m789m123p5p", "55p", ""}},
         false,
         {2},
         DealerEvent::End,
         1,
         {}},
        {"a remote hu nearer than a bot hu waits for its answer",
         {{"5p", "123m456m789m123p5p", "", "111p456m789m67p99s"}},
         false,
         {3},
         DealerEvent::Throw,
         0,
         {{0, 0, 0, huGuo}}},
        {"a remote peng before a bot chi",
         {{"5p", "", "55p", "46p"}},
         true,
         {2},
         DealerEvent::Throw,
         0,
         {{0, 0, g::kClaimPeng | g::kClaimGuo, 0}}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        Stack s(c.hands);
        std::shared_ptr<DealerRules> rules =
            c.chi ? std::make_shared<ChiRules>() : std::make_shared<DealerRules>();
        Dealer d(rules, 1);
        d.setRemote(0, true);
        for (int r : c.remote) d.setRemote(r, true);
        d.dealStacked(0, s.hands, s.wall);
        int five = -1;
        for (int t : s.hands[0])
            if (indexOf(t) == 15) five = t;
        ASSERT_EQ(d.throwTile(0, five), Dealer::Act::Ok);
        const auto& ev = d.events();
        ASSERT_GE(ev.size(), 2u);
        DealerEvent after;
        if (ev.size() > 2) {
            after = ev[2];
        } else if (d.phase() == Dealer::Phase::Catch) {
            after.kind = DealerEvent::Catch;  // the next chair is to catch
            after.chair = d.current();
        } else {
            after = ev.back();  // the table waits for a remote chair's answer
        }
        EXPECT_EQ(after.kind, c.kind);
        EXPECT_EQ(after.chair, c.chair);
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(d.offer(ch), c.offers[ch]) << "chair " << ch;
        std::string why;
        EXPECT_TRUE(d.accounted(&why)) << why;
        if (c.kind == DealerEvent::End) {
            EXPECT_EQ(d.handEnd().huKind, 1);
            EXPECT_EQ(d.handEnd().feeder, 0);
            EXPECT_EQ(d.handEnd().huTile, five);
        }
    }
}

// After the claims on a discard: the winner's hand has ended, or (winner -1) chair 2 has pung the
// tile and must throw; every tile is in its place.
void expectClaimOutcome(const Dealer& d, int winner) {
    if (winner >= 0) {
        EXPECT_EQ(d.phase(), Dealer::Phase::Ended);
        EXPECT_EQ(d.handEnd().winner, winner);
    } else {
        EXPECT_EQ(d.phase(), Dealer::Phase::Throw);
        EXPECT_EQ(d.current(), 2);
        EXPECT_EQ(d.seat(2).melds.size(), 1u);
    }
    std::string why;
    EXPECT_TRUE(d.accounted(&why)) << why;
}

// Three remote chairs at one discard of chair 0's 5p: chair 3 (nearer in play) and chair 1 may win on
// it, chair 2 may pung it. However they answer, the nearer hu takes the tile: a claim that a nearer
// remote chair's open offer outranks waits, and is decided once that chair answers or when it is
// made again at the end of the claim time (the unanswered offer then lapses).
TEST(DealerTest, RemoteClaimsOnOneDiscardGoByPriorityHoweverTheyAnswer) {
    enum Move { Hu, Pass, Peng };
    struct Step {
        int chair;
        Move move;
        Dealer::Act act;
    };
    const Dealer::Act Ok = Dealer::Act::Ok, Wait = Dealer::Act::Wait, Ended = Dealer::Act::Ended,
                      Refused = Dealer::Act::Refused;
    const struct {
        const char* what;
        std::vector<Step> steps;
        int winner;  // -1: chair 2's pung is made
    } rows[] = {
        {"the farther hu, sent first, waits; the nearer's takes the tile",
         {{1, Hu, Wait}, {3, Hu, Ended}},
         3},
        {"the nearer passes: the farther hu made again wins",
         {{1, Hu, Wait}, {3, Pass, Ok}, {1, Hu, Ended}},
         1},
        {"the nearer does not answer: its offer lapses at the end of the claim time",
         {{1, Hu, Wait}, {1, Hu, Ended}, {3, Hu, Refused}},
         1},
        {"the nearer hu first wins at once", {{3, Hu, Ended}, {1, Hu, Refused}}, 3},
        {"a pung waits for both hus", {{2, Peng, Wait}, {3, Pass, Ok}, {1, Pass, Ok}, {2, Peng, Ok}}, -1},
        {"a hu does not wait for a pung", {{3, Pass, Ok}, {1, Hu, Ended}, {2, Peng, Refused}}, 1},
    };
    Stack s(std::array<std::string, 4>{{"5p", "123m456m789m123p5p", "55p", "111p456m789m67p99s"}});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Dealer d(std::make_shared<DealerRules>(), 1);
        for (int c = 0; c < 4; ++c) d.setRemote(c, true);
        d.dealStacked(0, s.hands, s.wall);
        int five = -1;
        for (int t : s.hands[0])
            if (indexOf(t) == 15) five = t;
        ASSERT_EQ(d.throwTile(0, five), Dealer::Act::Ok);
        EXPECT_EQ(d.offer(1), g::kClaimHu | g::kClaimGuo);
        EXPECT_EQ(d.offer(2), g::kClaimPeng | g::kClaimGuo);
        EXPECT_EQ(d.offer(3), g::kClaimHu | g::kClaimGuo);
        for (const Step& st : r.steps) {
            const Dealer::Act act = st.move == Hu     ? d.hu(st.chair)
                                    : st.move == Pass ? d.pass(st.chair)
                                                      : d.peng(st.chair);
            EXPECT_EQ(act, st.act) << "chair " << st.chair << " move " << st.move;
        }
        int wins = 0;
        for (const DealerEvent& e : d.events()) wins += e.kind == DealerEvent::End && e.chair >= 0;
        expectClaimOutcome(d, r.winner);
        if (r.winner >= 0) {
            EXPECT_EQ(d.handEnd().feeder, 0);
            EXPECT_EQ(d.handEnd().huTile, five);
            EXPECT_EQ(wins, 1) << "one winner a tile";
        }
    }
}

TEST(DealerTest, ARemotesAnswerDecidesTheTile) {
    // The remote chair 3 may win on the 5p; a bot (chair 1) may win too but is farther in play.
    Stack s(std::array<std::string, 4>{{"5p", "123m456m789m123p5p", "", "111p456m789m67p99s"}});
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "the remote wins" : "the remote passes");
        Dealer d(std::make_shared<DealerRules>(), 1);
        d.setRemote(0, true);
        d.setRemote(3, true);
        d.dealStacked(0, s.hands, s.wall);
        int five = -1;
        for (int t : s.hands[0])
            if (indexOf(t) == 15) five = t;
        ASSERT_EQ(d.throwTile(0, five), Dealer::Act::Ok);
        EXPECT_EQ(d.peng(3), Dealer::Act::Refused);       // not offered
        EXPECT_EQ(d.catchTile(3), Dealer::Act::Refused);  // claims first
        EXPECT_EQ(d.pass(1), Dealer::Act::Refused);       // a bot is not asked
        if (takes) {
            EXPECT_EQ(d.hu(3), Dealer::Act::Ended);
            EXPECT_EQ(d.handEnd().winner, 3);
        } else {
            EXPECT_EQ(d.pass(3), Dealer::Act::Ended);
            EXPECT_EQ(d.handEnd().winner, 1);
        }
        g::GameWin w = d.gameWin({{1000, 1000, 1000, 1000}});
        const int winner = d.handEnd().winner;
        EXPECT_EQ(w.huChair, winner);
        EXPECT_EQ(w.huTile, five);
        EXPECT_EQ(w.winMark[winner], 1);
        EXPECT_EQ(w.depositChange[winner], 300);
        EXPECT_EQ(w.depositChange[0], -300);
        EXPECT_EQ(w.feeder[winner], 0);
        EXPECT_EQ(w.flags & g::kWinSelfDrawn, 0);
    }
}

TEST(DealerTest, AConcealedKongTakesItsReplacementFromTheTail) {
    // Chair 0 (remote, banker) holds 5555p: a concealed kong; its replacement is the wall's last tile.
    Stack s(std::array<std::string, 4>{{"5555p", "", "", ""}});
    Dealer d(std::make_shared<DealerRules>(), 1);
    d.setRemote(0, true);
    d.dealStacked(0, s.hands, s.wall);
    const int before = d.wallLeft();
    ASSERT_EQ(d.kongConcealed(0, s.hands[0][0]), Dealer::Act::Ok);
    const DealerEvent& k = d.events().back();
    EXPECT_EQ(k.kind, DealerEvent::AnGang);
    EXPECT_EQ(k.replacement, s.wall.back());
    EXPECT_EQ(d.wallLeft(), before - 1);
    EXPECT_EQ(d.phase(), Dealer::Phase::Throw);
    EXPECT_EQ(d.current(), 0);
    std::string why;
    EXPECT_TRUE(d.accounted(&why)) << why;
}

TEST(DealerTest, AnAddedKongWaitsForARemoteThatMayRobIt) {
    // Chair 1 waits on 5p and passes chair 0's; chair 3 pengs it, later catches the fourth 5p and adds
    // it to the pung. Chair 1 is asked again, now to rob the kong.
    for (bool robbed : {true, false}) {
        SCOPED_TRACE(robbed ? "robbed" : "the kong stands");
        Stack r(std::array<std::string, 4>{{"5p", "123m456m789m46p99s", "", "55p"}}, 0, {19, 19, 19, 15});
        Dealer d(std::make_shared<DealerRules>(), 1);
        for (int c : {0, 1, 3}) d.setRemote(c, true);
        d.dealStacked(0, r.hands, r.wall);
        auto first = [](const std::vector<int>& hand, bool p) {
            for (int t : hand)
                if ((indexOf(t) / 10 == 1) == p) return t;
            return -1;
        };
        ASSERT_EQ(d.throwTile(0, first(r.hands[0], true)), Dealer::Act::Ok);
        EXPECT_EQ(d.offer(1), g::kClaimHu | g::kClaimGuo);
        EXPECT_EQ(d.offer(3), g::kClaimPeng | g::kClaimGuo);
        ASSERT_EQ(d.pass(1), Dealer::Act::Ok);
        ASSERT_EQ(d.peng(3), Dealer::Act::Ok);
        ASSERT_EQ(d.throwTile(3, first(d.seat(3).hand, false)), Dealer::Act::Ok);
        ASSERT_TRUE(d.botStep());  // chair 2 catches a 9p
        ASSERT_TRUE(d.botStep());  // and throws it
        EXPECT_FALSE(d.botStep());
        for (int c : {1, 0}) {
            ASSERT_EQ(d.catchTile(c), Dealer::Act::Ok);
            ASSERT_EQ(d.throwTile(c, d.events().back().tile), Dealer::Act::Ok);
        }
        ASSERT_EQ(d.catchTile(3), Dealer::Act::Ok);
        const int fourth = d.events().back().tile;
        ASSERT_EQ(indexOf(fourth), 15);
        ASSERT_EQ(d.kongAdded(3, fourth), Dealer::Act::Ok);
        EXPECT_EQ(d.phase(), Dealer::Phase::Rob);
        EXPECT_EQ(d.events().back().kind, DealerEvent::PreGang);
        EXPECT_EQ(d.events().back().claimFlags[1], g::kClaimHu | g::kClaimGuo);
        if (robbed) {
            ASSERT_EQ(d.hu(1), Dealer::Act::Ended);
            EXPECT_EQ(d.handEnd().huKind, 4);
            EXPECT_EQ(d.handEnd().feeder, 3);
            EXPECT_EQ(d.gameWin({{0, 0, 0, 0}}).apart, 3);
        } else {
            ASSERT_EQ(d.pass(1), Dealer::Act::Ok);
            const DealerEvent& k = d.events().back();
            EXPECT_EQ(k.kind, DealerEvent::PnGang);
            EXPECT_EQ(k.tile, fourth);
            EXPECT_EQ(k.replacement, r.wall.back());
            EXPECT_EQ(d.phase(), Dealer::Phase::Throw);
            EXPECT_EQ(d.current(), 3);
        }
        std::string why;
        EXPECT_TRUE(d.accounted(&why)) << why;
    }
}

// Two remote chairs wait on the 5p that chair 3 adds to its pung: chair 2, nearer in play, and chair
// 1. The nearer robs the kong however they answer, as on a discard.
TEST(DealerTest, TwoRemoteChairsThatMayRobAKongGoByPlayOrder) {
    enum Move { Hu, Pass };
    const struct {
        const char* what;
        std::vector<std::pair<int, Move>> moves;
        std::vector<Dealer::Act> acts;
        int winner;
    } rows[] = {
        {"the farther, first, waits; the nearer robs",
         {{1, Hu}, {2, Hu}},
         {Dealer::Act::Wait, Dealer::Act::Ended},
         2},
        {"the nearer passes: the farther robs when it claims again",
         {{1, Hu}, {2, Pass}, {1, Hu}},
         {Dealer::Act::Wait, Dealer::Act::Ok, Dealer::Act::Ended},
         1},
        {"the nearer first robs at once", {{2, Hu}, {1, Hu}}, {Dealer::Act::Ended, Dealer::Act::Refused}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Stack r(std::array<std::string, 4>{{"5p", "123m456m789m46p99s", "123m456m789m46p99s", "55p"}}, 0,
                {19, 19, 19, 15});
        Dealer d(std::make_shared<DealerRules>(), 1);
        for (int c = 0; c < 4; ++c) d.setRemote(c, true);
        d.dealStacked(0, r.hands, r.wall);
        int five = -1, filler = -1;
        for (int t : r.hands[0])
            if (indexOf(t) == 15) five = t;
        ASSERT_EQ(d.throwTile(0, five), Dealer::Act::Ok);
        ASSERT_EQ(d.pass(1), Dealer::Act::Ok);
        ASSERT_EQ(d.pass(2), Dealer::Act::Ok);
        ASSERT_EQ(d.peng(3), Dealer::Act::Ok);
        for (int t : d.seat(3).hand)
            if (filler < 0 && indexOf(t) / 10 != 1) filler = t;
        ASSERT_EQ(d.throwTile(3, filler), Dealer::Act::Ok);
        for (int c : {2, 1, 0}) {  // each catches a 9p and throws it
            ASSERT_EQ(d.catchTile(c), Dealer::Act::Ok) << c;
            ASSERT_EQ(d.throwTile(c, d.events().back().tile), Dealer::Act::Ok) << c;
        }
        ASSERT_EQ(d.catchTile(3), Dealer::Act::Ok);
        const int fourth = d.events().back().tile;
        ASSERT_EQ(indexOf(fourth), 15);
        ASSERT_EQ(d.kongAdded(3, fourth), Dealer::Act::Ok);
        EXPECT_EQ(d.offer(1), g::kClaimHu | g::kClaimGuo);
        EXPECT_EQ(d.offer(2), g::kClaimHu | g::kClaimGuo);
        for (size_t k = 0; k < row.moves.size(); ++k) {
            const int chair = row.moves[k].first;
            EXPECT_EQ(row.moves[k].second == Hu ? d.hu(chair) : d.pass(chair), row.acts[k]) << "move " << k;
        }
        EXPECT_EQ(d.phase(), Dealer::Phase::Ended);
        EXPECT_EQ(d.handEnd().winner, row.winner);
        EXPECT_EQ(d.handEnd().huKind, 4);
        EXPECT_EQ(d.handEnd().feeder, 3);
        std::string why;
        EXPECT_TRUE(d.accounted(&why)) << why;
    }
}

}  // namespace

// Tiles by suit, value and copy, on the table of all 152 tiles (flowers 136-151 included).
int tileOf(int suit, int value, int copy) {
    return suit * 36 + copy * 9 + value - 1;
}

class AllTiles : public DealerRules {
public:
    std::vector<int> tiles() const override {
        std::vector<int> t;
        for (int id = 0; id < 152; ++id) t.push_back(id);
        return t;
    }
};

// Bots that claim nothing but a held win, which they make or let go by `wins`.
class HoldingBot : public testing_support::DealerBot {
public:
    explicit HoldingBot(bool wins) : wins_(wins) {}
    bool wantsPeng(int) const override { return false; }
    bool wantsKong(int) const override { return false; }
    bool wantsHu(int, int) const override { return wins_; }
    bool holdsClaim(int, int) const override { return true; }

private:
    bool wins_;
};

// Chair 1 throws the last-but-one 5 of the third suit; chair 2 (remote) holds a pair of it and
// waits on it, chair 0 (a bot nearer in play) waits on it with its last copy.
std::array<std::vector<int>, 4> holdHands() {
    std::array<std::vector<int>, 4> h;
    h[2] = {tileOf(0, 1, 0), tileOf(0, 1, 1), tileOf(0, 1, 2), tileOf(0, 4, 0), tileOf(0, 5, 0),
            tileOf(0, 6, 0), tileOf(1, 2, 0), tileOf(1, 3, 0), tileOf(1, 4, 0), tileOf(2, 5, 0),
            tileOf(2, 5, 1), tileOf(1, 9, 0), tileOf(1, 9, 1)};
    h[0] = {6, 7, 8, 15, 16, 17, 49, 50, 51, 72, 73, 74, tileOf(2, 5, 3)};
    h[1] = {tileOf(2, 5, 2), 28, 31, 34, 68, 55, 99, 96, 80, 109, 112, 116, 119, 113};
    h[3] = {11, 23, 26, 30, 36, 58, 61, 65, 82, 88, 101, 108, 111};
    return h;
}

std::vector<int> restOf(const std::array<std::vector<int>, 4>& hands, std::vector<int> head,
                        std::vector<int> tail) {
    std::vector<bool> used(152, false);
    for (const auto& h : hands)
        for (int t : h) used[static_cast<size_t>(t)] = true;
    for (int t : head) used[static_cast<size_t>(t)] = true;
    for (int t : tail) used[static_cast<size_t>(t)] = true;
    std::vector<int> wall = head;
    for (int id = 0; id < 152; ++id)
        if (!used[static_cast<size_t>(id)]) wall.push_back(id);
    wall.insert(wall.end(), tail.begin(), tail.end());
    return wall;
}

TEST(DealerTest, ARemoteClaimABotMayOutrankWaitsUntilItIsMadeAgain) {
    const int tile = tileOf(2, 5, 2);
    const struct {
        const char* what;
        bool botWins;
        bool remoteWins;  // the remote claims the win instead of the peng
        Dealer::Act first, second;
        int winner;  // -1: the hand goes on
    } rows[] = {
        {"the bot lets its win go: the peng is made", false, false, Dealer::Act::Wait, Dealer::Act::Ok, -1},
        {"the bot wins when the claim time is over", true, false, Dealer::Act::Wait, Dealer::Act::Refused, 0},
        {"a win by the remote waits for the nearer bot too", false, true, Dealer::Act::Wait,
         Dealer::Act::Ended, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto hands = holdHands();
        Dealer d(std::make_shared<AllTiles>(), 1, std::make_shared<HoldingBot>(r.botWins));
        d.setRemote(2, true);
        d.dealStacked(1, hands, restOf(hands, {}, {}));
        ASSERT_EQ(d.throwTile(1, tile), Dealer::Act::Ok);
        EXPECT_EQ(d.offer(2), g::kClaimHu | g::kClaimPeng | g::kClaimGuo) << "offered while the bot holds";
        EXPECT_EQ(d.events().back().claimFlags[0], g::kClaimHu) << "what the holding bot may claim";
        EXPECT_EQ(d.startDataFor(2).head.currentChair, 0) << "the turn is the next chair's";
        auto claim = [&] { return r.remoteWins ? d.hu(2) : d.peng(2); };
        EXPECT_EQ(claim(), r.first);
        EXPECT_EQ(d.phase(), Dealer::Phase::Claims);
        EXPECT_EQ(claim(), r.second);
        expectClaimOutcome(d, r.winner);
    }
}

TEST(DealerTest, FlowersAreLaidOutAndReplacedFromTheTail) {
    // Chair 2 (remote, banker) holds flower 140; chair 1 (a bot) catches flower 141 later.
    const auto hands = holdHands();
    const int replacement = tileOf(1, 9, 2), other = 129;  // the tail's last tile is taken first
    Dealer e(std::make_shared<AllTiles>(), 1, std::make_shared<HoldingBot>(false));
    e.setRemote(2, true);
    auto withFlower = hands;
    withFlower[2].push_back(140);
    e.dealStacked(2, withFlower, restOf(withFlower, {141}, {other, replacement}));
    EXPECT_EQ(e.layFlower(2, 141), Dealer::Act::Refused) << "a flower it does not hold";
    EXPECT_EQ(e.layFlower(1, 140), Dealer::Act::Refused) << "not its turn";
    EXPECT_EQ(e.layFlower(2, withFlower[2][0]), Dealer::Act::Refused) << "not a flower";
    const int before = e.wallLeft();
    ASSERT_EQ(e.layFlower(2, 140), Dealer::Act::Ok);
    const DealerEvent& f = e.events().back();
    EXPECT_EQ(f.kind, DealerEvent::Flower);
    EXPECT_EQ(f.replacement, replacement);
    EXPECT_EQ(e.wallLeft(), before - 1);
    EXPECT_EQ(e.seat(2).flowers, std::vector<int>{140});
    EXPECT_EQ(f.flags & g::kClaimHu, g::kClaimHu) << "the replacement completes the hand";
    // A win by itself on the flower's replacement names that tile.
    ASSERT_EQ(e.hu(2), Dealer::Act::Ended);
    EXPECT_EQ(e.handEnd().huKind, 2);
    EXPECT_EQ(e.handEnd().huTile, replacement);
    std::string why;
    EXPECT_TRUE(e.accounted(&why)) << why;

    // A bot lays its flower out before it throws.
    Dealer b(std::make_shared<AllTiles>(), 1, std::make_shared<HoldingBot>(false));
    b.dealStacked(2, hands, restOf(hands, {141}, {other, replacement}));
    ASSERT_TRUE(b.botStep());  // chair 2 throws
    std::vector<DealerEvent::Kind> kinds;
    while (b.events().size() < 8 && b.botStep()) {
    }
    for (const DealerEvent& ev : b.events()) kinds.push_back(ev.kind);
    const auto flower = std::find(kinds.begin(), kinds.end(), DealerEvent::Flower);
    ASSERT_NE(flower, kinds.end());
    EXPECT_EQ(*(flower - 1), DealerEvent::Catch);
    EXPECT_EQ(*(flower + 1), DealerEvent::Throw);
    EXPECT_EQ(b.seat(1).flowers, std::vector<int>{141});
    EXPECT_TRUE(b.accounted(&why)) << why;
}
