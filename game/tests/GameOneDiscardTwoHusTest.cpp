// Two players at the dealer table may win on the same discard: the own seat on the real table scene
// (played through the host's input) and a second client of the game's own request layer and
// dispatcher at another chair, each over its own TCP connection to the game stand-in's dealer table
// (regional rules, stacked deal, scripted bots), on a stepped clock.
//
// The top seat (the banker) throws the 9 of the second suit; the own seat and the guest both wait
// on it and are both offered the hu. The farther of the two in play order claims first and is told
// to wait; then the nearer one wins or passes. The nearer hu takes the tile (one winner a tile); when
// the nearer passes, the farther's claim, made again at the end of its claim time (by the scene's
// clock for the own seat), wins. Each client is told the one win and the turn after it, play goes
// on past the winner, and the two bots' self-drawn wins end the hand; the result dialog lists for
// every chair what the settlement reference gives it.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "table/mahjong/CMJGame.h"
#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/lqdz/GameDealerFixture.h"
#include "testing/lqdz/LqdzSeat.h"

namespace {

namespace g = testing_support::game;
using namespace testing_support::scripted;  // the chairs, tile() and tiles()

const int kDiscard = tile(1, 9, 0);  // the banker's throw, which both the own seat and the guest wait on
const int kBankerWins = tile(1, 1, 1), kBotWins = tile(1, 8, 1);  // the bots' self-drawn winning tiles
const int kLoose = tile(2, 1, 0);                                 // a tile nobody can use
constexpr int kGuestUser = 6201;
constexpr int32_t kGuestMark = g::kGamePulse + 1;  // a notice id the client does not know

struct Case {
    const char* name;       // of the test
    int guest;              // the guest's chair: 1 plays after the own seat, 3 before it
    bool nearerTakes;       // the nearer of the two wins, else passes
    std::vector<int> head;  // the catches after the first win
    std::array<int32_t, 4> winOrder;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OneDiscardTwoHus : public testing_support::PlayOnTable, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        dropGuest();
        PlayOnTable::TearDown();
    }
    void dropGuest() {
        peers.clear();
        others = nullptr;
        guest.reset();
    }

    testing_support::DealerTableOptions dealerOptions() override {
        const Case c = GetParam();
        testing_support::DealerTableOptions o =
            watched({kDiscard}, [c](testing_support::Dealer& d, int banker) {
                std::array<std::vector<int>, 4> hands;
                // The own seat and the guest: 1-9 of the first suit, 1-2-3 of the third and a 9 of the
                // second: each waits on the other 9s of the second suit.
                hands[kOwn] = tiles("011 021 031 041 051 061 071 081 091 211 221 231 191");
                hands[c.guest] = tiles("012 022 032 042 052 062 072 082 092 212 222 232 192");
                // The other bot waits on an 8 of the second suit; the banker throws the 9 and then waits
                // on a 1 of the second suit.
                hands[c.guest == kRight ? kLeft : kRight] =
                    tiles("013 023 033 043 053 063 073 083 093 213 223 233 180");
                hands[kTop] = tiles("190 240 250 260 270 280 290 241 251 261 271 281 291 110");
                testing_support::dealScripted(d, banker, hands, c.head);
            });
        o.banker = kTop;
        return o;
    }

    // The guest seated and connected; both start.
    void seat(const Case& c) {
        ASSERT_NO_FATAL_FAILURE(openRun());
        guest.reset(
            new testing_support::LqdzGuest(kGuestUser, c.guest, static_cast<int>(server->port()) - 20000));
        guest->open();
        ASSERT_TRUE(until([&] { return guest->scene->saw("onEnterGameOk()"); })) << "the guest's entry";
        peers = {{kGuestUser, [this] { guest->pulse(); }, kGuestMark}};
        others = [this] { return guest->play(); };
        ASSERT_NO_FATAL_FAILURE(pressStart());
        // The own hand waits: it is offered tianjiao, and the player passes.
        ASSERT_TRUE(playUntil([&] { return probe.shown(Game::kTianJiaoItemTag); }, 0.1f, 300))
            << "the tianjiao offer";
        ASSERT_TRUE(probe.press(CMJGame::kGuoItemTag));
    }
    int husOf(int chair) {
        int n = 0;
        for (const testing_support::DecodedRequest& d : server->requestsWith(g::kHuCard))
            n += d.integer("chairNo") == chair;
        return n;
    }
    int winsOn(int t) {
        int n = 0;
        for (const testing_support::DealerEvent& e : dealer->events())
            n += e.kind == testing_support::DealerEvent::Win && e.tile == t && e.kind2 == 1;
        return n;
    }

    std::unique_ptr<testing_support::LqdzGuest> guest;
};

// The cases: the guest farther (chair 1) or nearer (chair 3) in play from the banker; the nearer
// wins or passes.
const Case kCases[] = {
    {"GuestFartherTheOwnSeatWins", kRight, true, {kLoose, kBankerWins, kBotWins}, {{2, 0, 1, 3}}},
    {"GuestFartherTheOwnSeatPassesTheGuestWins", kRight, false, {kBankerWins, kBotWins}, {{2, 1, 0, 3}}},
    {"GuestNearerWinsTheOwnSeatsHeldHuLapses", kLeft, true, {kLoose, kBotWins, kBankerWins}, {{3, 2, 0, 1}}},
    {"GuestNearerPassesTheOwnSeatsHeldHuWinsByItsClock",
     kLeft,
     false,
     {kBotWins, kBankerWins},
     {{3, 2, 1, 0}}},
};

TEST_P(OneDiscardTwoHus, TheNearerHuTakesTheTileAndEachClientIsToldTheOneWin) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seat(c));
    // Both are offered the hu (and the pass) on the banker's 9.
    ASSERT_TRUE(playUntil(
        [&] { return probe.shown(CMJGame::kHuItemTag) && guest->offeredTile() == kDiscard; }, 0.1f, 300))
        << "both offered the hu";
    EXPECT_TRUE(probe.shown(CMJGame::kGuoItemTag));
    EXPECT_TRUE(probe.thrownBy(seatOf(kTop), kDiscard));

    const bool ownNearer = c.guest == kRight;
    const int nearer = ownNearer ? kOwn : c.guest, farther = ownNearer ? c.guest : kOwn;
    // The farther claims first and is told to wait.
    if (ownNearer) {
        guest->claimHu();
        ASSERT_TRUE(caughtUp());
        EXPECT_EQ(guest->scene->count("RSP_CardOperateWait(29)"), 1) << "the guest's hu waits";
        EXPECT_TRUE(probe.shown(CMJGame::kHuItemTag)) << "the own offer stands";
        ASSERT_TRUE(probe.press(c.nearerTakes ? CMJGame::kHuItemTag : CMJGame::kGuoItemTag));
        ASSERT_TRUE(caughtUp());
        if (!c.nearerTakes) guest->claimHu();  // the guest's claim time is over: made again
    } else {
        ASSERT_TRUE(probe.press(CMJGame::kHuItemTag));
        ASSERT_TRUE(caughtUp());
        EXPECT_TRUE(table->isOperationPending()) << "the own hu waits";
        EXPECT_EQ(table->TC_GetPGCH(), CMJGame::kHu);
        EXPECT_FALSE(probe.shown(CMJGame::kHuItemTag));
        EXPECT_EQ(guest->offeredTile(), kDiscard) << "the guest's offer stands";
        if (c.nearerTakes)
            guest->claimHu();
        else
            guest->passOffer();
    }
    const int winner = c.nearerTakes ? nearer : farther, loser = c.nearerTakes ? farther : nearer;
    // (The own seat's held hu is made again by its clock at the end of the claim time.)
    ASSERT_TRUE(playUntil([&] { return table->GetHuKind(winner) != Game::kHuNone; }, 0.5f, 40)) << "the win";
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(winsOn(kDiscard), 1) << "one winner a tile";
    EXPECT_EQ(table->GetHuKind(winner), Game::kHuDiscard);
    EXPECT_EQ(table->GetHuCard(winner), kDiscard);
    EXPECT_EQ(table->GetHuKind(loser), Game::kHuNone);
    EXPECT_TRUE(guest->toldWin(winner));
    EXPECT_FALSE(guest->toldWin(loser));
    EXPECT_EQ(guest->offeredTile(), -1) << "the win took the guest's offer";
    EXPECT_FALSE(probe.shown(CMJGame::kHuItemTag));
    EXPECT_FALSE(table->isOperationPending()) << "the win took the own claim";

    // Play goes on past the winner; the bots win by themselves and end the hand. An own catch of
    // the loose tile is thrown again.
    const auto ended = [&] { return table->OPE_GetGameStatus() == CMJGame::kHandEnded; };
    ASSERT_TRUE(playUntil([&] { return ended() || probe.ownSlotOf(kLoose) >= 0; })) << "the hand's end";
    if (!ended()) {
        step(0.2f);
        const int throws = server->count(g::kThrowCardsVariant);
        // The throw leaves the hand waiting: the player is asked to sing or dance, and cancels.
        ASSERT_TRUE(probe.tapOwnTile(kLoose));
        ASSERT_TRUE(playUntil([&] { return table->TC_GetPGCH() == Game::kPGCHPreThrow; })) << "the pre-throw";
        ASSERT_TRUE(probe.press(Game::kCancelItemTag));
        ASSERT_TRUE(received(g::kThrowCardsVariant, throws + 1));
    }
    ASSERT_NO_FATAL_FAILURE(expectTheReferencesResult(c.winOrder));
    EXPECT_TRUE(guest->handEnded()) << "the guest is told the end";
    EXPECT_EQ(husOf(kOwn), winner == kOwn ? (ownNearer ? 1 : 2) : (ownNearer ? 0 : 1))
        << "the own hu requests";
    EXPECT_EQ(husOf(c.guest), winner == c.guest ? (ownNearer ? 2 : 1) : (ownNearer ? 1 : 0))
        << "the guest's hu requests";
}

INSTANTIATE_TEST_SUITE_P(Answers, OneDiscardTwoHus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
