// Re-entry in the middle of a hand of the regional game, checked against the same hand played
// without a break: the real table scene on the package's art and string tables, over real TCP to
// the game stand-in's dealer table with the regional rules (stacked deal, scripted bots), played
// through the host's input on a stepped clock.
//
// The hand: every chair passes tianjiao; the left seat deals and throws a tile nobody wants; the own
// seat catches and throws; the right seat throws a 5 of which the own seat holds two: the own seat
// pungs it and throws; the others throw tiles nobody wants; the own seat catches and throws; the top
// seat, whose dealt hand waits on the 3 of the second suit, catches it and wins by itself.
//
// Interrupted twice by an abortive close: while the own seat is asked about the pung, and while the
// own seat must throw after its second catch. After each re-entry's table state the table (every
// tile's area, seat, slot and id, the clock, the claim and declaration buttons, the scores shown)
// equals the table of the run that never dropped; the second re-entry throws at once, without a
// touch, the tile the manager chooses, and the run that never dropped throws the same one by hand.
// The end of the hand is the same too. A return from the background drops the card and tianjiao
// notices until the table state, asked for 0.4 s later, has rebuilt the same table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "platform/engine/input/MenuItem.h"
#include "table/mahjong/CMJCardManager.h"
#include "table/mahjong/CMJClock.h"
#include "testing/TouchDriver.h"
#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/lqdz/GameDealerFixture.h"
#include "testing/mjtable/ScriptBot.h"
#include "testing/mjtable/TableProbe.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableHall;
using testing_support::TableProbe;
using testing_support::TableView;

using namespace testing_support::scripted;  // the chairs, tile() and tiles()

const int kFirstCatch = tile(2, 3, 0), kFirstThrow = tile(2, 1, 0);
const int kPengTile = tile(1, 5, 2);  // thrown by the right seat; the own seat holds 5s 0 and 1
const int kPengThrow = tile(2, 9, 0);
const int kSecondCatch = tile(2, 6, 0);
const int kTopWins = tile(1, 3, 0);  // the top seat's self-drawn winning tile
const int kBankerThrow = tile(0, 9, 1), kRightThrow = tile(2, 7, 3), kTopThrow = tile(2, 8, 2),
          kLeftThrow = tile(2, 9, 1);

void dealScript(testing_support::Dealer& d, int banker) {
    std::array<std::vector<int>, 4> hands;
    // Own: 1-6 of the first suit, two 5s, 7, 8 and 2 of the second, two loose tiles of the third.
    hands[kOwn] = {tile(0, 1, 0), tile(0, 2, 0), tile(0, 3, 0), tile(0, 4, 0), tile(0, 5, 0),
                   tile(0, 6, 0), tile(1, 5, 0), tile(1, 5, 1), tile(1, 7, 0), tile(1, 8, 0),
                   tile(1, 2, 0), kFirstThrow,   kPengThrow};
    hands[kLeft] = {tile(0, 1, 1), tile(0, 4, 1), tile(0, 7, 1), tile(1, 1, 1), tile(1, 4, 1),
                    tile(1, 7, 1), tile(2, 1, 1), tile(2, 4, 1), tile(2, 7, 1), kLeftThrow,
                    kBankerThrow,  tile(0, 2, 2), tile(1, 2, 2), tile(2, 5, 2)};
    // Top: 1-2-3 and 4-5-6 of the third suit, 7-8-9, two 4s, 1 and 2 of the second: waits on its 3.
    hands[kTop] = {tile(2, 1, 2), tile(2, 2, 2), tile(2, 3, 2), tile(2, 4, 3), tile(2, 5, 3),
                   tile(2, 6, 3), tile(1, 7, 2), tile(1, 8, 2), tile(1, 9, 2), tile(1, 4, 2),
                   tile(1, 4, 3), tile(1, 1, 2), tile(1, 2, 3)};
    hands[kRight] = {kPengTile,     kRightThrow,   tile(0, 2, 3), tile(0, 5, 3), tile(0, 8, 3),
                     tile(0, 6, 3), tile(2, 2, 3), tile(2, 8, 3), tile(2, 3, 3), tile(1, 9, 3),
                     tile(0, 9, 3), tile(0, 7, 3), tile(0, 3, 2)};
    // The catches in turn: own, right (it throws the 5); right, top (throws it back), left, own
    // (after the pung); right, top (wins).
    const std::vector<int> head = {kFirstCatch,   tile(2, 2, 0), tile(2, 4, 0), kTopThrow,
                                   tile(2, 7, 0), kSecondCatch,  tile(2, 5, 0), kTopWins};
    testing_support::dealScripted(d, banker, hands, head);
}

class VariantResume : public testing_support::GameDealerFixture {
protected:
    testing_support::DealerTableOptions dealerOptions() override {
        return scriptedTable({kBankerThrow, kPengTile, kRightThrow, kTopThrow, kLeftThrow}, dealScript);
    }

    // Start, dice, deal, tianjiao, the banker's throw; the own catch by the clock and its throw.
    void startToTheOwnThrow() {
        ASSERT_NO_FATAL_FAILURE(pressStart());
        ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kFirstCatch) >= 0; }, 0.1f, 250))
            << "the own first catch";
        step(0.2f);
        ASSERT_TRUE(probe.tapOwnTile(kFirstThrow));
        ASSERT_TRUE(received(g::kThrowCardsVariant));
        EXPECT_EQ(sent(g::kPreThrow), 0) << "the throw leaves no waiting hand";
    }

    // The right seat's 5: the own seat is asked (pung or pass).
    void askedToPung() {
        ASSERT_TRUE(until([&] { return probe.shown(CMJGame::kPengItemTag); })) << "the pung offer";
        EXPECT_TRUE(probe.shown(CMJGame::kGuoItemTag));
    }

    // The pung and its throw; the others throw; the own second catch by the clock.
    void pungToTheSecondCatch() {
        ASSERT_TRUE(probe.press(CMJGame::kPengItemTag));
        ASSERT_TRUE(received(g::kPengCard));
        ASSERT_TRUE(until([&] {
            return table->TC_GetPointTo() == CMJGame::kOwnArrow && table->getGameManager()->IN_IsNeedThrow(3);
        })) << "the pung's reply";
        step(0.2f);
        ASSERT_TRUE(probe.tapOwnTile(kPengThrow));
        ASSERT_TRUE(received(g::kThrowCardsVariant, 2));
        ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kSecondCatch) >= 0; })) << "the own second catch";
        step(0.2f);
    }

    // The own throw's reply is taken: nothing awaited, the tile among the own discards.
    bool thrownTaken(int id) {
        return response()->getResponse() == WAITING_NOTHING && !table->getGameManager()->IN_IsNeedThrow(3) &&
               probe.thrownBy(3, id);
    }
    // The top seat catches its 3 and wins by itself: the hand's end, or its win told while the
    // others play on.
    void toTheEnd() {
        ASSERT_TRUE(playUntil([&] {
            return table->OPE_GetGameStatus() == CMJGame::kHandEnded ||
                   table->GetHuKind(kTop) != Game::kHuNone;
        })) << "the top seat's win";
    }
    void expectCleanServer() {
        EXPECT_EQ(server->problems(), std::vector<std::string>());
        std::string why;
        EXPECT_TRUE(dealer->accounted(&why)) << why;
        // The hand's first win: told as a win while the others play on (or as the end).
        int winner = -1, kind = -1, won = -1;
        for (const auto& e : dealer->events())
            if ((e.kind == testing_support::DealerEvent::Win ||
                 e.kind == testing_support::DealerEvent::End) &&
                winner < 0) {
                winner = e.chair;
                kind = e.kind2;
                won = e.tile;
            }
        EXPECT_EQ(winner, kTop);
        EXPECT_EQ(kind, 2) << "self-drawn";
        EXPECT_EQ(won, kTopWins);
    }
};

TEST_F(VariantResume, ReEntriesRestoreTheTableOfTheRunThatNeverDropped) {
    // The run that drops: first while the own seat is asked about the pung.
    ASSERT_NO_FATAL_FAILURE(openRun());
    ASSERT_NO_FATAL_FAILURE(startToTheOwnThrow());
    ASSERT_NO_FATAL_FAILURE(askedToPung());
    server->abortConnection();
    ASSERT_TRUE(received(g::kEnterGame, 2)) << "the client enters again";
    ASSERT_TRUE(until([&] {
        return response()->getResponse() == WAITING_NOTHING && probe.shown(CMJGame::kPengItemTag);
    })) << "the re-entry's table state and the pung asked again";
    const TableView askedAgain = probe.settle();
    ASSERT_NO_FATAL_FAILURE(pungToTheSecondCatch());
    // Then while the own seat must throw: the re-entry throws at once, without a touch.
    const int throws = sent(g::kThrowCardsVariant);
    server->abortConnection();
    ASSERT_TRUE(received(g::kEnterGame, 3));
    ASSERT_TRUE(received(g::kThrowCardsVariant, throws + 1)) << "the immediate throw";
    const testing_support::DecodedRequest immediate = last(g::kThrowCardsVariant);
    const int thrown = static_cast<int>(immediate.integer("tile0"));
    EXPECT_EQ(immediate.integer("kind"), 0);
    ASSERT_TRUE(until([&] { return thrownTaken(thrown); })) << "its reply";
    const TableView thrownAgain = probe.settle();
    ASSERT_NO_FATAL_FAILURE(toTheEnd());
    const TableView endedAgain = probe.settle();
    EXPECT_EQ(server->connections(), 3);
    expectCleanServer();

    // The same hand without a break, the immediate throw's tile thrown by hand.
    endSession();
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_NO_FATAL_FAILURE(openRun());
    ASSERT_NO_FATAL_FAILURE(startToTheOwnThrow());
    ASSERT_NO_FATAL_FAILURE(askedToPung());
    EXPECT_EQ(probe.settle(), askedAgain);
    ASSERT_NO_FATAL_FAILURE(pungToTheSecondCatch());
    ASSERT_TRUE(probe.tapOwnTile(thrown));
    ASSERT_TRUE(until([&] { return thrownTaken(thrown); }));
    EXPECT_EQ(probe.settle(), thrownAgain);
    ASSERT_NO_FATAL_FAILURE(toTheEnd());
    EXPECT_EQ(probe.settle(), endedAgain);
    EXPECT_EQ(server->connections(), 1);
    expectCleanServer();
}

TEST_F(VariantResume, BackFromTheBackgroundTheTableStateRebuildsTheSameTable) {
    ASSERT_NO_FATAL_FAILURE(openRun());
    ASSERT_NO_FATAL_FAILURE(startToTheOwnThrow());
    ASSERT_NO_FATAL_FAILURE(askedToPung());
    const TableView asked = probe.settle();
    table->pause();
    table->resume();
    EXPECT_TRUE(table->IsResync());
    // Notices before the table state are dropped: the top seat's catch would give it a tile and
    // point the clock at it; a tianjiao result would begin play again.
    server->notify(g::kNtfCardCaught, g::cardCaught(kTop, 200, 60, 0));
    server->notify(g::kNtfTianJiao, g::lqdzTianJiao(TableHall::kUserId + 1, TableHall::kRoomId,
                                                    TableHall::kTableNo, kTop, {{0, 0, 0, 0}}));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(probe.view(), asked) << "nothing moved while the table waits for its state";
    step(0.3f);
    EXPECT_EQ(sent(g::kGetTableInfo), 0);
    step(0.15f);
    ASSERT_TRUE(received(g::kGetTableInfo)) << "the table state is asked for 0.4 s after the return";
    ASSERT_TRUE(until([&] {
        return !table->IsResync() && response()->getResponse() == WAITING_NOTHING &&
               probe.shown(CMJGame::kPengItemTag);
    }));
    EXPECT_EQ(probe.settle(), asked) << "the table from its state";
    ASSERT_NO_FATAL_FAILURE(pungToTheSecondCatch());
    EXPECT_EQ(server->problems(), std::vector<std::string>());
}

}  // namespace
