// A win in the middle of a hand of the regional game, through the real table scene over real TCP to
// the game stand-in's dealer table (regional rules, stacked deal, scripted bots), played through the
// host's input on a stepped clock.
//
// The hand: every chair passes tianjiao; the left seat deals and throws a 9 on which the right seat
// wins. The right seat's hand is laid down; play goes on: the top seat and the left seat catch and
// throw, the own seat catches and throws, and the turn passes over the right seat to the top seat,
// which wins by itself; the left seat then wins by itself, the third win, and the hand ends. The
// result dialog lists for every chair what the settlement reference gives it. A second run drops the
// connection after the first win: the re-entry's table state shows the right seat's hand laid down
// and play goes on to the same end.
//
// Another hand: the own seat pungs the left seat's 5 and later adds its fourth 5 to the pung; the
// top seat robs the kong. The kong's request is answered as ended, the 5 leaves the own hand, the
// own seat plays on, and the left and right seats' self-drawn wins end the hand; the rob row names
// the own seat as the payer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/ResultPlane.h"
#include "table/mahjong/CMJCard.h"
#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/game/LqdzSettlement.h"
#include "testing/lqdz/GameDealerFixture.h"
#include "testing/lqdz/ResultRows.h"
#include "testing/mjtable/ScriptBot.h"
#include "testing/mjtable/TableProbe.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableProbe;

using namespace testing_support::scripted;  // the chairs, tile() and tiles()

const int kBankerThrow = tile(0, 9, 1);  // the right seat wins on it
const int kTopCatch = tile(2, 1, 3), kLeftCatch = tile(1, 3, 3), kOwnCatch = tile(0, 8, 3);
const int kTopWins = tile(2, 9, 1), kLeftWins = tile(0, 6, 2);

void dealScript(testing_support::Dealer& d, int banker) {
    std::array<std::vector<int>, 4> hands;
    // Right: 1-2-3 and 4-5-6 of the third suit, 7-8-9 and two 1s of the second, 7-8 of the first:
    // waits on a 6 or a 9 of the first suit.
    hands[kRight] = tiles("210 220 230 240 250 260 170 180 190 110 111 070 080");
    // Top: 1-6 of the first suit, 4-5-6 of the second, two 5s and 7-8 of the third: waits on its 9.
    hands[kTop] = tiles("011 021 031 041 051 061 141 151 161 251 252 271 281");
    // Left (the banker): its 9 to throw, 1-2-3 of each suit, two 9s of the second, 4-5 of the first:
    // waits on a 3 or a 6 of the first suit.
    hands[kLeft] = tiles("091 012 022 032 112 122 132 212 222 232 191 192 042 052");
    // Own: loose tiles that claim nothing.
    hands[kOwn] = tiles("013 033 053 073 123 143 153 163 183 223 243 263 283");
    // The catches in turn after the first win: top, left, own; top (wins), left (wins).
    testing_support::dealScripted(d, banker, hands, {kTopCatch, kLeftCatch, kOwnCatch, kTopWins, kLeftWins});
}

using testing_support::PlayOnTable;

class WinPlayOn : public PlayOnTable {
protected:
    testing_support::DealerTableOptions dealerOptions() override {
        return watched({kBankerThrow, kTopCatch, kLeftCatch}, dealScript,
                       [](int chair, int t) { return chair == kRight && t == kBankerThrow; });
    }

    // Start, dice, deal, the tianjiao decisions by the clock, the banker's throw and the right
    // seat's win on it.
    void toTheFirstWin() {
        ASSERT_NO_FATAL_FAILURE(pressStart());
        ASSERT_TRUE(playUntil([&] { return table->GetHuKind(kRight) != Game::kHuNone; }, 0.1f, 300))
            << "the first win";
    }

    // The right seat's hand lies down with its won tile; nothing is laid open (no chair danced), so
    // no tile of the own hand is held back.
    void expectRightLaidDown() {
        EXPECT_EQ(table->GetHuKind(kRight), Game::kHuDiscard);
        EXPECT_EQ(table->GetHuCard(kRight), kBankerThrow);
        const int seat = seatOf(kRight);
        int laid = 0;
        for (int k = 1; k < 18; ++k)
            if (CMJCard* c = manager()->handCard(seat, k))
                if (c->m_nShown && c->m_nArea == CMJCard::kAreaLaidDown) ++laid;
        EXPECT_EQ(laid, 13) << "the right seat's standing tiles laid down";
        const TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
        for (int32_t id : info->nTanCards) EXPECT_EQ(id, -1);
    }

    // Play goes on: the top and left seats throw, the own seat catches and throws, and the turn
    // passes over the right seat to the top seat.
    void ownTurnAfterTheWin() {
        ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kOwnCatch) >= 0; })) << "the own catch";
        EXPECT_TRUE(probe.thrownBy(seatOf(kTop), kTopCatch));
        EXPECT_TRUE(probe.thrownBy(seatOf(kLeft), kLeftCatch));
        step(0.2f);
        const int throws = server->count(g::kThrowCardsVariant);
        ASSERT_TRUE(probe.tapOwnTile(kOwnCatch));
        ASSERT_TRUE(received(g::kThrowCardsVariant, throws + 1));
        // The table and the dealer agree: after the own seat the top seat plays, not the right.
        EXPECT_EQ(table->GetNextActiveChair(kOwn), kTop);
        EXPECT_EQ(table->GetNextActiveChair(kLeft), kOwn);
        ASSERT_TRUE(until([&] { return catchAfterOwnThrow() >= 0; }));
        EXPECT_EQ(catchAfterOwnThrow(), kTop) << "the turn skips the right seat";
    }
    // The chair of the dealer's first catch after the own seat's throw of its caught tile.
    int catchAfterOwnThrow() {
        bool thrown = false;
        for (const testing_support::DealerEvent& e : dealer->events()) {
            if (e.kind == testing_support::DealerEvent::Throw && e.chair == kOwn && e.tile == kOwnCatch)
                thrown = true;
            else if (thrown && e.kind == testing_support::DealerEvent::Catch)
                return e.chair;
        }
        return -1;
    }

    // The top and left seats win by themselves; the third win ends the hand.
    void toTheResult() {
        ASSERT_NO_FATAL_FAILURE(expectTheReferencesResult({{2, 1, 0, 3}}));
        EXPECT_EQ(table->GetHuKind(kTop), Game::kHuSelfDrawn);
        EXPECT_EQ(table->GetHuKind(kLeft), Game::kHuSelfDrawn);
        EXPECT_EQ(table->GetHuKind(kOwn), Game::kHuNone);
    }
};

TEST_F(WinPlayOn, AWinLaysTheHandDownThePlayGoesOnPastTheWinnerAndTheThirdWinEndsTheHand) {
    ASSERT_NO_FATAL_FAILURE(openRun());
    ASSERT_NO_FATAL_FAILURE(toTheFirstWin());
    step(0.2f);
    expectRightLaidDown();
    EXPECT_NE(table->OPE_GetGameStatus(), CMJGame::kHandEnded);
    ASSERT_NO_FATAL_FAILURE(ownTurnAfterTheWin());
    ASSERT_NO_FATAL_FAILURE(toTheResult());
    EXPECT_EQ(server->connections(), 1);
}

TEST_F(WinPlayOn, AReEntryAfterAWinShowsTheWinnersHandLaidDownAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(openRun());
    ASSERT_NO_FATAL_FAILURE(toTheFirstWin());
    server->abortConnection();
    ASSERT_TRUE(received(g::kEnterGame, 2)) << "the client enters again";
    ASSERT_TRUE(until([&] { return response()->getResponse() == WAITING_NOTHING; })) << "the table state";
    step(0.2f);
    EXPECT_EQ(server->connections(), 2);
    expectRightLaidDown();
    ASSERT_NO_FATAL_FAILURE(ownTurnAfterTheWin());
    ASSERT_NO_FATAL_FAILURE(toTheResult());
}

// The rob: the left seat (the banker) throws a 5 of the second suit, the own seat pungs it and
// throws its 9; the right, top and left seats catch and throw loose tiles; the own seat catches the
// fourth 5 and adds it to the pung; the top seat, waiting on it, robs the kong. Then the left seat
// and, after the own seat's catch and throw, the right seat win by themselves.
const int kFive = tile(1, 5, 2), kFourthFive = tile(1, 5, 3), kPungThrow = tile(1, 9, 3);
const int kRightLoose = tile(0, 2, 0), kTopLoose = tile(2, 7, 0), kLeftLoose = tile(2, 7, 3);
const int kLeftWinsToo = tile(0, 6, 2), kOwnLoose = tile(1, 9, 0), kRightWins = tile(2, 6, 0);

void dealRob(testing_support::Dealer& d, int banker) {
    std::array<std::vector<int>, 4> hands;
    // Own: two 5s of the second suit and loose tiles.
    hands[kOwn] = tiles("150 151 013 033 053 073 123 183 223 243 263 283 193");
    // Top: 1-6 of the first suit, 1-2-3 of the third, 4 and 6 of the second, two 9s of the third:
    // waits on the 5 of the second suit alone.
    hands[kTop] = tiles("011 021 031 041 051 061 211 221 231 141 161 291 292");
    // Left (the banker): the 5 to throw, 1-2-3 of each suit, two 7s of the second, 4-5 of the
    // first: waits on a 3 or a 6 of the first suit.
    hands[kLeft] = tiles("152 012 022 032 112 122 132 212 222 232 172 173 042 052");
    // Right: 7-8-9 and 4-5-6 of the first suit, 6-7-8 of the second, two 3s of the second, 4-5 of
    // the third: waits on a 3 or a 6 of the third suit; and the loose 2 it throws.
    hands[kRight] = tiles("070 080 090 040 050 060 160 170 180 130 131 240 250");
    testing_support::dealScripted(
        d, banker, hands,
        {kRightLoose, kTopLoose, kLeftLoose, kFourthFive, kLeftWinsToo, kOwnLoose, kRightWins});
}

class RobPlayOn : public PlayOnTable {
protected:
    // The bots claim nothing on a discard; the top seat robs the kong all the same.
    testing_support::DealerTableOptions dealerOptions() override {
        return watched({kFive, kRightLoose, kTopLoose, kLeftLoose}, dealRob);
    }
};

TEST_F(RobPlayOn, AnAddedKongRobbedByABotEndsTheKongAndTheOwnSeatPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(openRun());
    ASSERT_NO_FATAL_FAILURE(pressStart());
    ASSERT_TRUE(playUntil([&] { return probe.shown(CMJGame::kPengItemTag); }, 0.1f, 300)) << "the pung offer";
    ASSERT_TRUE(probe.press(CMJGame::kPengItemTag));
    ASSERT_TRUE(received(g::kPengCard));
    ASSERT_TRUE(playUntil([&] { return manager()->IN_IsNeedThrow(3); })) << "the pung's reply";
    step(0.2f);
    ASSERT_TRUE(probe.tapOwnTile(kPungThrow));
    ASSERT_TRUE(received(g::kThrowCardsVariant));

    // The fourth 5: the kong is offered and added; the top seat robs it.
    ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kFourthFive) >= 0; })) << "the fourth 5";
    ASSERT_TRUE(playUntil([&] { return probe.shown(CMJGame::kGangItemTag); })) << "the kong offer";
    ASSERT_TRUE(probe.press(CMJGame::kGangItemTag));
    ASSERT_TRUE(received(g::kPnGangCard));
    ASSERT_TRUE(until([&] { return table->GetHuKind(kTop) != Game::kHuNone; })) << "the rob";
    EXPECT_EQ(table->GetHuKind(kTop), Game::kHuRobbedKong);
    EXPECT_EQ(table->GetHuCard(kTop), kFourthFive);
    EXPECT_EQ(table->getRobbedChair(kTop), kOwn);
    ASSERT_TRUE(until([&] { return response()->getResponse() == WAITING_NOTHING; })) << "the kong's answer";
    step(0.2f);
    EXPECT_LT(probe.ownSlotOf(kFourthFive), 0) << "the robbed 5 left the own hand";

    // The left seat wins by itself; the own seat catches and throws; the right seat wins by itself.
    ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kOwnLoose) >= 0; })) << "the own catch after the rob";
    EXPECT_EQ(table->GetHuKind(kLeft), Game::kHuSelfDrawn);
    step(0.2f);
    ASSERT_TRUE(probe.tapOwnTile(kOwnLoose));
    ASSERT_TRUE(received(g::kThrowCardsVariant, 2));
    ASSERT_NO_FATAL_FAILURE(expectTheReferencesResult({{1, 3, 0, 2}}));
    EXPECT_EQ(table->GetHuKind(kRight), Game::kHuSelfDrawn);
}

}  // namespace
