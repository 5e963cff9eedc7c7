// The dealer with the regional game's declarations, on scripted hands: what a bot declares with a
// throw that leaves its hand waiting and with a ready dealt hand, how a declared bot then plays (its
// caught tile, no peng, a kong only when it keeps the wait, every win it can make), which moves of a
// declared remote chair are refused, and the extra fans that a declared winner is settled with. Every
// expectation comes from the game's rules through the declaration reference and the hand oracle.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/game/LqdzDeclarations.h"
#include "testing/game/tests/DeclarationHands.h"

namespace {

using testing_support::Dealer;
using testing_support::DealerDeclaration;
using testing_support::DealerEvent;
using testing_support::DeclarationHands;
namespace g = testing_support::game;

// A bot whose declarations and first choice of throw are scripted.
class ScriptBot : public testing_support::DealerBot {
public:
    bool tianjiao = false;
    DealerDeclaration with = DealerDeclaration::None;
    int throwIndex = -1;  // thrown when held, in place of the least connected tile
    bool kong = true;
    bool wantsTianJiao(int, const std::vector<int>&) const override { return tianjiao; }
    DealerDeclaration declaresWith(int, int, const std::vector<int>&) const override { return with; }
    bool wantsKong(int) const override { return kong; }
    int chooseThrow(const std::vector<int>& standing) const override {
        for (int t : standing)
            if (testing_support::dealerTileIndex(t) == throwIndex) return t;
        return DealerBot::chooseThrow(standing);
    }
};

std::shared_ptr<testing_support::LqdzDealerRules> rules() {
    return std::make_shared<testing_support::LqdzDealerRules>();
}

// A dealer whose chair 0 is the scripted bot and the other chairs remote (the test moves them).
struct Table {
    Table(const DeclarationHands& h, std::shared_ptr<ScriptBot> bot, int banker = 0)
        : dealer(rules(), 1, bot), hands(h) {
        for (int c = 1; c < 4; ++c) dealer.setRemote(c, true);
        dealer.dealStacked(banker, hands.hands, hands.wall);
    }
    // The remote chair catches and throws a tile it holds; the other remote chairs pass what they are
    // offered; the bots then move.
    void playRemote(int chair, const std::string& tile) {
        ASSERT_EQ(dealer.catchTile(chair), Dealer::Act::Ok) << "chair " << chair;
        int id = -1;
        for (int t : dealer.seat(chair).hand)
            if (testing_support::dealerTileIndex(t) == DeclarationHands::index(tile)) id = t;
        ASSERT_GE(id, 0) << "chair " << chair << " holds no " << tile;
        ASSERT_EQ(dealer.throwTile(chair, id), Dealer::Act::Ok);
        passOthers(-1);
        dealer.runBots();
    }
    void passOthers(int except) {
        for (int c = 1; c < 4; ++c)
            if (c != except && dealer.offer(c)) dealer.pass(c);
    }
    std::vector<DealerEvent> of(int chair, DealerEvent::Kind kind) const {
        std::vector<DealerEvent> out;
        for (const DealerEvent& e : dealer.events())
            if (e.chair == chair && e.kind == kind) out.push_back(e);
        return out;
    }
    Dealer dealer;
    DeclarationHands hands;
};

int indexOf(int id) {
    return testing_support::dealerTileIndex(id);
}

testing_support::LqdzCounts counts(const std::string& text) {
    return DeclarationHands::counts(text);
}

TEST(DealerDeclarations, ABotDeclaresWithAThrowThatLeavesItsHandWaiting) {
    struct Case {
        const char* what;
        const char* hand;  // the banker bot's fourteen
        DealerDeclaration with;
        const char* own;  // the bot's own choice of throw ("": the least connected tile)
        bool shortWall;   // only seven tiles left
        int kind;         // of its throw: 0 plain, 7 sing, 6 dance
        const char* thrown;
        const char* laidOpen;
    } cases[] = {
        {"a sing", "123m456m789m123p5p9s", DealerDeclaration::Sing, "", false, 7, "9s", ""},
        {"a dance lays open the tiles the won 5p completes", "123m456m789m123p5p9s", DealerDeclaration::Dance,
         "", false, 6, "9s", "5p"},
        {"a two-sided wait lays open its run", "123m456m789m55p67s9p", DealerDeclaration::Dance, "", false, 6,
         "9p", "67s"},
        {"a bot that does not declare throws plainly", "123m456m789m123p5p9s", DealerDeclaration::None, "",
         false, 0, "9s", ""},
        {"seven tiles left in the wall", "123m456m789m123p5p9s", DealerDeclaration::Sing, "", true, 0, "9s",
         ""},
        {"its own choice leaves no wait: the first throw that does", "123m456m789m123p5p9s",
         DealerDeclaration::Sing, "1m", false, 7, "5p", ""},
        {"a hand that waits for nothing", "13579m13579p2468s", DealerDeclaration::Sing, "8s", false, 0, "8s",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bot = std::make_shared<ScriptBot>();
        bot->with = c.with;
        if (*c.own) bot->throwIndex = DeclarationHands::index(c.own);
        DeclarationHands h({{c.hand, "", "", ""}}, 0);
        if (c.shortWall) h.wall.resize(7);
        Table t(h, bot);
        t.dealer.runBots();
        const std::vector<DealerEvent> throws = t.of(0, DealerEvent::Throw);
        ASSERT_EQ(throws.size(), 1u);
        const DealerEvent& e = throws[0];
        EXPECT_EQ(e.kind2, c.kind);
        EXPECT_EQ(indexOf(e.tile), DeclarationHands::index(c.thrown));
        EXPECT_EQ(testing_support::lqdzCounts(e.laidOpen), counts(c.laidOpen));
        EXPECT_EQ(t.dealer.declared(0, DealerDeclaration::Sing), c.kind == 7);
        EXPECT_EQ(t.dealer.declared(0, DealerDeclaration::Dance), c.kind == 6);
        EXPECT_EQ(t.dealer.laidOpen(0), e.laidOpen);
        if (c.kind == 6) {
            EXPECT_TRUE(testing_support::lqdzValidLayOpen(t.dealer.seat(0).hand, counts(c.laidOpen)));
        }
    }
}

TEST(DealerDeclarations, ASungBotPassesAPengThrowsItsCaughtTileAndWinsWhenItCan) {
    // Chair 0 sings with its 9p and waits on 1s and 4s; it holds a pair of 1p.
    auto bot = std::make_shared<ScriptBot>();
    bot->with = DealerDeclaration::Sing;
    DeclarationHands h({{"123m456m789m11p23s9p", "6s", "5s", "1p4s"}}, 0, "1s4s1p", "9m7m8m3p");
    Table t(h, bot);
    t.dealer.runBots();
    ASSERT_EQ(t.of(0, DealerEvent::Throw).size(), 1u);
    EXPECT_EQ(t.of(0, DealerEvent::Throw)[0].kind2, 7);
    // A 1p it could peng: passed.
    t.playRemote(3, "1p");
    EXPECT_TRUE(t.of(0, DealerEvent::Peng).empty());
    EXPECT_EQ(t.dealer.phase(), Dealer::Phase::Catch);
    EXPECT_EQ(t.dealer.current(), 2);
    t.playRemote(2, "5s");
    t.playRemote(1, "6s");
    // Its own turn: the caught 3p goes out again.
    const std::vector<DealerEvent> catches = t.of(0, DealerEvent::Catch);
    const std::vector<DealerEvent> throws = t.of(0, DealerEvent::Throw);
    ASSERT_EQ(catches.size(), 1u);
    ASSERT_EQ(throws.size(), 2u);
    EXPECT_EQ(indexOf(catches[0].tile), DeclarationHands::index("3p"));
    EXPECT_EQ(throws[1].tile, catches[0].tile);
    EXPECT_EQ(throws[1].kind2, 0);
    // A 4s: it wins on it (and play goes on among the others).
    t.playRemote(3, "4s");
    ASSERT_EQ(t.of(0, DealerEvent::Win).size(), 1u);
    EXPECT_EQ(t.dealer.seat(0).huKind, 1);
    EXPECT_EQ(t.dealer.seat(0).feeder, 3);
    EXPECT_EQ(indexOf(t.dealer.seat(0).huTile), DeclarationHands::index("4s"));
    std::string why;
    EXPECT_TRUE(t.dealer.accounted(&why)) << why;
}

TEST(DealerDeclarations, ASungBotKongsOnlyWhenTheKongKeepsItsWaitedTiles) {
    struct Case {
        const char* what;
        const char* hand;  // the banker's fourteen; it sings with the 9s
        bool onDiscard;    // the fourth 1m is chair 3's throw, else chair 0's catch
        bool kongs;
    } cases[] = {
        // 111m 456m 789m 123p 5p waits on 5p with and without the 1m.
        {"a concealed kong that keeps the wait", "111m456m789m123p5p9s", false, true},
        {"a kong on a discard that keeps the wait", "111m456m789m123p5p9s", true, true},
        // 1112m 345m 678m 999p waits on 2, 3, 5, 6, 8 and 9m; without the 1m on 2, 5 and 8m.
        {"a concealed kong that changes the wait", "1112m345m678m999p9s", false, false},
        {"a kong on a discard that changes the wait", "1112m345m678m999p9s", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bot = std::make_shared<ScriptBot>();
        bot->with = DealerDeclaration::Sing;
        bot->kong = false;  // a sung bot kongs whether it wants to or not
        DeclarationHands h({{c.hand, "8s", "7s", c.onDiscard ? "1m" : "5s"}}, 0, "1m",
                           c.onDiscard ? "" : "6s4s2s1m", "9p");
        Table t(h, bot);
        t.dealer.runBots();
        ASSERT_EQ(t.of(0, DealerEvent::Throw).size(), 1u);
        ASSERT_EQ(t.of(0, DealerEvent::Throw)[0].kind2, 7);
        if (c.onDiscard) {
            t.playRemote(3, "1m");
            EXPECT_EQ(t.of(0, DealerEvent::MnGang).size(), c.kongs ? 1u : 0u);
            EXPECT_TRUE(t.of(0, DealerEvent::Peng).empty());
        } else {
            t.playRemote(3, "5s");
            t.playRemote(2, "7s");
            t.playRemote(1, "8s");
            EXPECT_EQ(t.of(0, DealerEvent::AnGang).size(), c.kongs ? 1u : 0u);
        }
        // After a kong it throws the replacement; after a catch it keeps, the caught tile; a pass
        // leaves the turn with the next chair.
        const std::vector<DealerEvent> throws = t.of(0, DealerEvent::Throw);
        if (c.onDiscard && !c.kongs) {
            EXPECT_EQ(throws.size(), 1u);
            EXPECT_EQ(t.dealer.current(), 2);
        } else {
            ASSERT_EQ(throws.size(), 2u);
            EXPECT_EQ(throws[1].tile, c.kongs ? h.wall.back() : t.of(0, DealerEvent::Catch).back().tile);
        }
        std::string why;
        EXPECT_TRUE(t.dealer.accounted(&why)) << why;
    }
}

TEST(DealerDeclarations, ABotWithAReadyDealtHandDeclaresTianjiaoAndThenThrowsItsCaughtTiles) {
    for (DealerDeclaration with : {DealerDeclaration::None, DealerDeclaration::Sing}) {
        SCOPED_TRACE(with == DealerDeclaration::Sing ? "then sings with its caught tile" : "then plays on");
        auto bot = std::make_shared<ScriptBot>();
        bot->tianjiao = true;
        bot->with = with;
        // Chair 0 waits on 5p from the deal; chair 1 deals and throws first.
        DeclarationHands h({{"123m456m789m123p5p", "9s", "", ""}}, 1, "5p", "7s");
        Table t(h, bot, 1);
        EXPECT_TRUE(t.dealer.botWantsTianJiao(0));
        EXPECT_FALSE(t.dealer.botWantsTianJiao(1)) << "a remote chair decides for itself";
        EXPECT_EQ(t.dealer.declareTianJiao(1), Dealer::Act::Refused) << "the banker's fourteen do not wait";
        ASSERT_EQ(t.dealer.declareTianJiao(0), Dealer::Act::Ok);
        EXPECT_EQ(t.dealer.declareTianJiao(0), Dealer::Act::Refused) << "once";
        ASSERT_EQ(t.of(0, DealerEvent::TianJiao).size(), 1u);
        EXPECT_TRUE(t.dealer.declared(0, DealerDeclaration::TianJiao));
        // The banker's 9s; then chair 0 catches the 7s and throws it, with a sing when it likes.
        int nine = h.held(1, "9s");
        ASSERT_EQ(t.dealer.throwTile(1, nine), Dealer::Act::Ok);
        t.passOthers(-1);
        t.dealer.runBots();
        const std::vector<DealerEvent> throws = t.of(0, DealerEvent::Throw);
        ASSERT_EQ(throws.size(), 1u);
        EXPECT_EQ(indexOf(throws[0].tile), DeclarationHands::index("7s"));
        EXPECT_EQ(throws[0].kind2, with == DealerDeclaration::Sing ? 7 : 0);
        EXPECT_EQ(t.dealer.declareTianJiao(2), Dealer::Act::Refused) << "after the first throw";
    }
}

// A declared remote chair (a client) is held to what a declared chair may do.
TEST(DealerDeclarations, ADeclaredRemoteChairsOtherMovesAreRefused) {
    using Act = Dealer::Act;
    auto four = [](const DeclarationHands& h) {
        auto d = std::make_shared<Dealer>(rules(), 1);
        for (int c = 0; c < 4; ++c) d->setRemote(c, true);
        d->dealStacked(0, h.hands, h.wall);
        return d;
    };
    // Each chair in turn catches and throws what it caught; what the others are offered they pass.
    auto throwCaught = [](Dealer& d, std::initializer_list<int> chairs) {
        for (int ch : chairs) {
            ASSERT_EQ(d.catchTile(ch), Act::Ok);
            ASSERT_EQ(d.throwTile(ch, d.caughtTile(ch)), Act::Ok);
            for (int o = 0; o < 4; ++o)
                if (d.offer(o)) d.pass(o);
        }
    };
    auto id = [](const Dealer& d, int chair, const std::string& tile) {
        for (int t : d.seat(chair).hand)
            if (indexOf(t) == DeclarationHands::index(tile)) return t;
        return -1;
    };
    auto ids = [&](const Dealer& d, int chair, const std::string& text) {
        std::vector<int> out;
        std::vector<int> hand = d.seat(chair).hand;
        const testing_support::MjHand m = testing_support::mjHand(text);
        for (int i = 0; i < 64; ++i)
            for (int n = 0; n < m.counts[i]; ++n) {
                auto it = std::find_if(hand.begin(), hand.end(), [&](int t) { return indexOf(t) == i; });
                if (it == hand.end()) return std::vector<int>{-1};
                out.push_back(*it);
                hand.erase(it);
            }
        return out;
    };
    {
        SCOPED_TRACE("sing and dance are judged; the dancer keeps to its caught tile and pungs nothing");
        // 123m 456m 789m 11p 23s with the 9p out waits on 1s and 4s.
        DeclarationHands h({{"123m456m789m11p23s9p", "", "", "1p"}}, 0, "1p1s4s", "6p3p");
        auto d = four(h);
        EXPECT_FALSE(d->mayDeclareWith(0, id(*d, 0, "1m")));
        EXPECT_TRUE(d->mayDeclareWith(0, id(*d, 0, "9p")));
        EXPECT_FALSE(d->mayDeclareWith(3, id(*d, 3, "1p"))) << "not its turn";
        EXPECT_EQ(d->throwTile(0, id(*d, 0, "1m"), DealerDeclaration::Sing), Act::Refused);
        EXPECT_EQ(d->throwTile(0, id(*d, 0, "9p"), DealerDeclaration::Dance, ids(*d, 0, "123m")),
                  Act::Refused);
        EXPECT_EQ(d->throwTile(0, id(*d, 0, "9p"), DealerDeclaration::Dance, ids(*d, 0, "9p")), Act::Refused)
            << "the thrown tile is not laid open";
        EXPECT_EQ(d->throwTile(0, id(*d, 0, "9p"), DealerDeclaration::Dance, {}), Act::Refused);
        EXPECT_EQ(d->throwTile(0, id(*d, 0, "9p"), DealerDeclaration::TianJiao), Act::Refused);
        ASSERT_EQ(d->throwTile(0, id(*d, 0, "9p"), DealerDeclaration::Dance, ids(*d, 0, "23s")), Act::Ok);
        EXPECT_EQ(d->events().back().kind2, 6);
        EXPECT_EQ(d->laidOpen(0), ids(*d, 0, "23s"));
        // Chair 3 throws a 1p: the peng is offered (a client passes it by itself) and refused.
        ASSERT_EQ(d->catchTile(3), Act::Ok);
        ASSERT_EQ(d->throwTile(3, id(*d, 3, "1p")), Act::Ok);
        EXPECT_EQ(d->offer(0), g::kClaimPeng | g::kClaimGuo);
        EXPECT_EQ(d->peng(0), Act::Refused);
        ASSERT_EQ(d->pass(0), Act::Ok);
        ASSERT_NO_FATAL_FAILURE(throwCaught(*d, {2, 1}));
        ASSERT_EQ(d->catchTile(0), Act::Ok);
        const int caught = d->caughtTile(0);
        EXPECT_EQ(d->throwTile(0, id(*d, 0, "1m")), Act::Refused);
        EXPECT_FALSE(d->mayDeclareWith(0, caught)) << "it danced already";
        EXPECT_EQ(d->throwTile(0, caught, DealerDeclaration::Sing), Act::Refused);
        EXPECT_EQ(d->throwTile(0, caught), Act::Ok);
    }
    struct KongCase {
        const char* what;
        const char* hand;
        bool onDiscard;
        Act kong;
    } kongs[] = {
        {"a kong on a discard that keeps the wait", "111m456m789m123p5p9s", true, Act::Ok},
        {"a kong on a discard that changes the wait", "1112m345m678m999p9s", true, Act::Refused},
        {"a concealed kong that keeps the wait", "111m456m789m123p5p9s", false, Act::Ok},
        {"a concealed kong that changes the wait", "1112m345m678m999p9s", false, Act::Refused},
    };
    for (const KongCase& c : kongs) {
        SCOPED_TRACE(c.what);
        DeclarationHands h({{c.hand, "", "", c.onDiscard ? "1m" : ""}}, 0, "1m",
                           c.onDiscard ? "" : "4s5s6s1m");
        auto d = four(h);
        ASSERT_EQ(d->throwTile(0, id(*d, 0, "9s"), DealerDeclaration::Sing), Act::Ok);
        if (c.onDiscard) {
            ASSERT_EQ(d->catchTile(3), Act::Ok);
            ASSERT_EQ(d->throwTile(3, id(*d, 3, "1m")), Act::Ok);
            EXPECT_TRUE(d->offer(0) & g::kClaimPeng);
            EXPECT_EQ(d->peng(0), Act::Refused);
            EXPECT_EQ(d->kongDiscard(0), c.kong);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(throwCaught(*d, {3, 2, 1}));
        ASSERT_EQ(d->catchTile(0), Act::Ok);
        ASSERT_EQ(indexOf(d->caughtTile(0)), 1);
        EXPECT_EQ(d->kongConcealed(0, id(*d, 0, "1m")), c.kong);
    }
    {
        SCOPED_TRACE("on its own turn only the caught tile makes a kong");
        // 1111m 23m 456m 789m with the 5p waits on the 5p, the kong or not.
        DeclarationHands h({{"1111m23m456m789m5p9s", "", "", ""}}, 0, "", "4s5s6s7s");
        auto d = four(h);
        ASSERT_EQ(d->throwTile(0, id(*d, 0, "9s"), DealerDeclaration::Sing), Act::Ok);
        ASSERT_NO_FATAL_FAILURE(throwCaught(*d, {3, 2, 1}));
        ASSERT_EQ(d->catchTile(0), Act::Ok);
        EXPECT_EQ(d->kongConcealed(0, id(*d, 0, "1m")), Act::Refused);
    }
    {
        SCOPED_TRACE("a dancer wins only on a tile that completes its laid-open units");
        // 1112m 345m 678m 999p waits on 2, 3, 5, 6, 8 and 9m; laying the 2m open keeps the 2m (its
        // pair) and not the 3m.
        for (const char* fed : {"3m", "2m"}) {
            SCOPED_TRACE(fed);
            DeclarationHands h({{"1112m345m678m999p9s", "", "", fed}}, 0, "2m3m9m", "4s");
            auto d = four(h);
            ASSERT_EQ(d->throwTile(0, id(*d, 0, "9s"), DealerDeclaration::Dance, ids(*d, 0, "2m")), Act::Ok);
            ASSERT_EQ(d->catchTile(3), Act::Ok);
            ASSERT_EQ(d->throwTile(3, id(*d, 3, fed)), Act::Ok);
            const bool wins = std::string(fed) == "2m";
            EXPECT_EQ((d->offer(0) & g::kClaimHu) != 0, wins);
            EXPECT_EQ(d->hu(0) != Act::Refused, wins);
            EXPECT_EQ(d->seat(0).huKind, wins ? 1 : 0);
        }
    }
}

TEST(DealerDeclarations, ADeclaredWinnerIsSettledWithItsExtraFans) {
    struct Case {
        const char* what;
        DealerDeclaration with;
        int units;  // of the winner: 2 to the fan (1 for the win, plus the declaration's)
        int extra;  // against the feeder in the result record
    } cases[] = {
        {"no declaration", DealerDeclaration::None, 2, 0},
        {"a sing", DealerDeclaration::Sing, 4, 1},
        {"a dance", DealerDeclaration::Dance, 8, 2},
        {"tianjiao", DealerDeclaration::TianJiao, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bot = std::make_shared<ScriptBot>();
        const bool tianjiao = c.with == DealerDeclaration::TianJiao;
        bot->tianjiao = tianjiao;
        bot->with = tianjiao ? DealerDeclaration::None : c.with;
        // Chair 0 waits on the 5p (the banker's 9s out first when it deals); chair 3 then feeds it.
        const int banker = tianjiao ? 3 : 0;
        DeclarationHands h({{tianjiao ? "123m456m789m123p5p" : "123m456m789m123p5p9s", "", "", "5p"}}, banker,
                           "5p");
        auto rulesOf = rules();
        rulesOf->fee = 0;
        Dealer d(rulesOf, 1, bot);
        for (int ch = 1; ch < 4; ++ch) d.setRemote(ch, true);
        d.dealStacked(banker, h.hands, h.wall);
        if (tianjiao) {
            ASSERT_EQ(d.declareTianJiao(0), Dealer::Act::Ok);
        } else {
            d.runBots();
            ASSERT_EQ(d.phase(), Dealer::Phase::Catch);
            ASSERT_EQ(d.catchTile(3), Dealer::Act::Ok);
        }
        int five = -1;
        for (int t : d.seat(3).hand)
            if (indexOf(t) == DeclarationHands::index("5p")) five = t;
        ASSERT_EQ(d.throwTile(3, five), Dealer::Act::Ok);
        ASSERT_EQ(d.seat(0).huKind, 1) << "chair 0 won on the 5p";
        // Settled as it stands: one winner, nobody else checked.
        const g::GameWin w = d.gameWin({{10000, 10000, 10000, 10000}});
        EXPECT_EQ(w.units, (std::array<int32_t, 4>{{c.units, 0, 0, -c.units}}));
        EXPECT_EQ(w.depositChange[0], c.units * rulesOf->baseDeposit);
        const std::string record = rulesOf->resultRecord(w);
        EXPECT_EQ(g::word(record, (584 + 16 * 0 + 4 * 3) / 4), c.extra);
    }
}

// Seeded hands of four bots that declare whenever they may: every hand ends with every tile in one
// place, each declaration is one the reference allows, and a declared chair plays as it must.
TEST(DealerDeclarations, SeededHandsOfDeclaringBotsKeepToTheRules) {
    int sings = 0, dances = 0, tianjiaos = 0, declaredWins = 0, kongs = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto bot = std::make_shared<testing_support::DeclaringBot>(seed, 100, 100);
        Dealer d(rules(), seed, bot);
        std::array<std::vector<int>, 4> hand;  // each chair's standing tiles as the events tell them
        std::array<int, 4> caught{{-1, -1, -1, -1}};
        std::array<bool, 4> declared{{false, false, false, false}};
        std::array<std::vector<int>, 4> laid;  // the tiles of each chair's melds
        std::string fault;
        d.setListener([&](const DealerEvent& e) {
            const int c = e.chair;
            auto drop = [&](int id) {
                auto it = std::find(hand[c].begin(), hand[c].end(), id);
                if (it != hand[c].end()) hand[c].erase(it);
            };
            switch (e.kind) {
                case DealerEvent::Catch:
                    caught[c] = e.tile;
                    hand[c].push_back(e.tile);
                    break;
                case DealerEvent::MnGang:
                case DealerEvent::AnGang:
                case DealerEvent::PnGang: {
                    // Judged on the hand before the kong.
                    const bool discard = e.kind == DealerEvent::MnGang;
                    if (declared[c] && !testing_support::lqdzDeclaredMayKong(
                                           hand[c], laid[c], discard ? e.tile : caught[c], discard,
                                           testing_support::lqdzCounts(d.laidOpen(c))))
                        fault +=
                            "declared chair " + std::to_string(c) + " made a kong that changes its wait; ";
                    for (int t : e.fromHand) drop(t);
                    if (!discard) drop(e.tile);
                    if (e.kind != DealerEvent::PnGang)
                        laid[c].insert(laid[c].end(), e.fromHand.begin(), e.fromHand.end());
                    laid[c].push_back(e.tile);
                    caught[c] = e.replacement;
                    hand[c].push_back(e.replacement);
                    ++kongs;
                    break;
                }
                case DealerEvent::Peng:
                    if (declared[c]) fault += "declared chair " + std::to_string(c) + " punged; ";
                    for (int t : e.fromHand) drop(t);
                    laid[c].insert(laid[c].end(), e.fromHand.begin(), e.fromHand.end());
                    laid[c].push_back(e.tile);
                    caught[c] = -1;
                    break;
                case DealerEvent::TianJiao:
                    ++tianjiaos;
                    if (!testing_support::lqdzTianJiaoReady(hand[c]))
                        fault += "tianjiao of a hand that does not wait; ";
                    declared[c] = true;
                    break;
                case DealerEvent::Throw:
                    if (declared[c] && e.tile != caught[c])
                        fault += "declared chair " + std::to_string(c) + " threw another tile; ";
                    if (e.kind2 == 7 || e.kind2 == 6) {
                        (e.kind2 == 7 ? sings : dances) += 1;
                        if (!testing_support::lqdzThrowLeavesWait(hand[c], e.tile))
                            fault += "a declaration whose throw leaves no wait; ";
                        std::vector<int> rest = hand[c];
                        rest.erase(std::find(rest.begin(), rest.end(), e.tile));
                        if (e.kind2 == 6 &&
                            !testing_support::lqdzValidLayOpen(rest, testing_support::lqdzCounts(e.laidOpen)))
                            fault += "an invalid lay-open set; ";
                        declared[c] = true;
                    }
                    drop(e.tile);
                    caught[c] = -1;
                    break;
                case DealerEvent::Win:
                    if (declared[c]) ++declaredWins;
                    break;
                default:
                    break;
            }
        });
        d.deal(static_cast<int>(seed % 4));
        for (int c = 0; c < 4; ++c) hand[c] = d.seat(c).hand;
        for (int c = 0; c < 4; ++c)
            if (d.botWantsTianJiao(c)) d.declareTianJiao(c);
        int steps = 0;
        while (d.botStep() && ++steps < 2000) {
        }
        EXPECT_EQ(d.phase(), Dealer::Phase::Ended);
        EXPECT_EQ(fault, "");
        std::string why;
        EXPECT_TRUE(d.accounted(&why)) << why;
    }
    EXPECT_GT(sings, 0);
    EXPECT_GT(dances, 0);
    EXPECT_GT(declaredWins, 0);
    EXPECT_GT(kongs, 0);
}

}  // namespace
