// The edges of a hand in the real table scene over TCP to the game stand-in: the end of a hand
// settled by the stand-in's rules (the settlement reference) and the result dialog 1.5 s later with
// the reference's rows, its 60-second kick-off, the confirm preparing the next hand (marks and flags
// cleared, the start panel), the 90-second start kick-off after entering, a win in the middle of the
// hand told once, and a table state without a hand resetting the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/ResultPlane.h"
#include "testing/TouchDriver.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/lqdz/GameSceneFixture.h"
#include "testing/lqdz/ResultRows.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableHall;
using testing_support::TouchDriver;

class HandEnd : public testing_support::GameSceneFixture {
protected:
    void configureServer() override {
        for (int c = 0; c < 4; ++c) {
            g::SoloPlayer p;
            p.userId = c == TableHall::kChairNo ? TableHall::kUserId : 7000 + c;
            p.chairNo = c;
            p.tableNo = TableHall::kTableNo;
            p.userName = "p" + std::to_string(c);
            p.deposit = 10000;
            server->players.push_back(p);
        }
    }

    // Chair 3 wins on the own chair's (2) discard after dancing; settled by the stand-in's rules.
    std::string handRecord() {
        rules.baseDeposit = 100;
        rules.fee = 20;
        win.baseDeposit = 100;
        win.depositBefore = {{10000, 10000, 10000, 10000}};
        win.huChair = 3;
        win.winOrder[3] = 1;
        win.feeder[3] = TableHall::kChairNo;
        win.dance[3] = true;
        rules.settle(win);
        return rules.resultRecord(win);
    }

    void endHand() {
        CGameApp* app = CGameApp::sharedVqGameWinApp();
        app->GameRun();
        table->OPE_MarkGameStart();
        server->notify(g::kNtfGameWin, handRecord());
        ASSERT_TRUE(until([&] { return table->OPE_GetGameStatus() == CMJGame::kHandEnded; }));
    }

    ResultPlane* dialog() { return dynamic_cast<ResultPlane*>(table->getChildByTag(Game::kResultDialogTag)); }

    testing_support::LqdzDealerRules rules;
    g::GameWin win;
};

TEST_F(HandEnd, TheResultDialogFollowsAfterOneAndAHalfSecondsWithTheSettlementAndItsKickoff) {
    openGame();
    endHand();
    step(1.4f);
    EXPECT_EQ(dialog(), nullptr);
    step(0.2f);
    ResultPlane* plane = dialog();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getZOrder(), 100);
    EXPECT_FALSE(table->getChildByTag(CMJGame::kClaimMenuTag) &&
                 table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
    // Every chair's list is the reference's settlement of the hand the stand-in sent.
    const g::SettlementHand hand = rules.settlement(win).hand;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(testing_support::resultRows(plane->model().rowsOf(c)),
                  testing_support::resultRows(g::settlementRows(hand, c)))
            << c;
    EXPECT_EQ(plane->model().depositChange(TableHall::kChairNo), win.depositChange[TableHall::kChairNo]);
    EXPECT_EQ(plane->model().fee(TableHall::kChairNo), 20);

    // Nobody starts: 60 s after the dialog the toast, 3 s later the leave request.
    CGameApp::sharedVqGameWinApp()->GameStop();
    step(0.5f, 125);  // 62.5 s
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(g::kLeaveGameEx), 0);
    step(0.5f, 2);
    EXPECT_TRUE(received(g::kLeaveGameEx));
}

TEST_F(HandEnd, ConfirmingPreparesTheNextHandAndClearsTheDeclarations) {
    openGame();
    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    endHand();
    info->bDance[3] = info->bSing[1] = info->bTianJiao[0] = 1;
    step(1.6f);
    ResultPlane* plane = dialog();
    ASSERT_NE(plane, nullptr);
    CGameApp::sharedVqGameWinApp()->GameStop();
    engine::Node* sure =
        plane->panel()->getChildByTag(ResultPlane::kSureMenuTag)->getChildByTag(ResultPlane::kSureItemTag);
    const engine::Size s = sure->getContentSize();
    TouchDriver::tap(sure->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2)));
    step(0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(table->OPE_GetGameStatus(), CMJGame::kBeforeFirstHand);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(info->bDance[c], 0) << c;
        EXPECT_EQ(info->bSing[c], 0) << c;
        EXPECT_EQ(info->bTianJiao[c], 0) << c;
    }
    // The start panel with its start and change-table items.
    engine::Node* start = table->getChildByTag(CMJGame::kStartMenuTag);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(start->getChildByTag(CMJGame::kStartItemTag)->isVisible());
    EXPECT_TRUE(start->getChildByTag(CMJGame::kChangeItemTag)->isVisible());
}

TEST_F(HandEnd, AfterEnteringAPlayerWhoDoesNotStartIsSentBackAfterNinetySeconds) {
    openGame();
    engine::Node* start = table->getChildByTag(CMJGame::kStartMenuTag);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisible());
    step(0.5f, 185);  // 92.5 s: the toast at 90, the leave 3 s after it
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(g::kLeaveGameEx), 0);
    step(0.5f, 2);
    EXPECT_TRUE(received(g::kLeaveGameEx));  // at 93 s, not the framework's 120 s
}

TEST_F(HandEnd, AWinInTheMiddleOfTheHandIsToldOnceAndKeepsTheRobbedChair) {
    openGame();
    _tagSYSTEMMSG_WIN msg{};
    msg.msg.nMsgID = LQDZ_SYSMSG_WIN;
    msg.msg.nChairNO = 1;
    msg.nHuKind = Game::kHuRobbedKong;
    msg.nRobbedChair = 3;
    msg.nHuCard = 5;
    for (int& t : msg.nTanCards) t = -1;
    msg.nTanCards[0] = 40;
    EXPECT_EQ(table->getRobbedChair(1), -1);  // not known before the message
    table->OPE_PlayerWin(&msg);
    EXPECT_EQ(table->GetHuKind(1), Game::kHuRobbedKong);
    EXPECT_EQ(table->GetHuCard(1), 5);
    EXPECT_EQ(table->getRobbedChair(1), 3);
    EXPECT_EQ(CGameApp::sharedVqGameWinApp()->GetTableInfo()->nTanCards[0], 40);
    const int seat = table->RUL_GetDrawIndexByChairNO(1);
    ASSERT_NE(table->getChildByTag(CMJGame::kHuMarkTag + seat), nullptr);
    EXPECT_TRUE(table->getChildByTag(CMJGame::kHuMarkTag + seat)->isVisible());
    // A second message for the chair changes nothing.
    msg.nHuKind = Game::kHuSelfDrawn;
    msg.nHuCard = 9;
    msg.nRobbedChair = 0;
    table->OPE_PlayerWin(&msg);
    EXPECT_EQ(table->GetHuKind(1), Game::kHuRobbedKong);
    EXPECT_EQ(table->GetHuCard(1), 5);
    EXPECT_EQ(table->getRobbedChair(1), 3);
}

TEST_F(HandEnd, ATableStateWithoutAHandRemovesTheDialogAndShowsTheStartPanel) {
    openGame();
    endHand();
    step(1.6f);
    ASSERT_NE(dialog(), nullptr);
    CGameApp::sharedVqGameWinApp()->GameStop();
    // The table state says no hand runs (status word 0).
    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    std::memset(info->startHead + 56, 0, 4);
    table->OPE_DXXW();
    step(0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(table->getChildByTag(CMJGame::kStartMenuTag)->isVisible());
    EXPECT_TRUE(received(g::kSysMsgVariant));
}

}  // namespace

// Re-entering a table whose hand runs, with the clock at the own chair waiting for its throw.
class ReEntry : public HandEnd {
protected:
    void configureServer() override {
        HandEnd::configureServer();
        server->enter = testing_support::GameStandin::Enter::ReEnter;
        g::TableState t;
        g::StartHead& h = t.start.head;
        h.banker = TableHall::kChairNo;
        h.currentChair = TableHall::kChairNo;
        h.status = g::kStatusPlaying | g::kStatusWaitThrow;
        h.throwSeconds = 15;
        h.claimSeconds = 10;
        h.tianjiaoSeconds = 10;
        h.currentCatchNo = 53;
        t.start.tileCounts = {{13, 13, 14, 13}};
        t.start.ownTiles = {0, 1, 2, 36, 37, 38, 72, 73, 74, 3, 12, 21, 40, 49};
        t.wallLeft = 50;
        std::string b = g::tableInfo(t);
        if (undecidedChair >= 0) {
            // Chair 0 has not decided tianjiao yet (the decisions at 6148).
            const int32_t minusOne = -1;
            std::memcpy(&b[6148 + 4 * static_cast<size_t>(undecidedChair)], &minusOne, 4);
        }
        server->tableState = b;
    }
    int undecidedChair = -1;
};

TEST_F(ReEntry, TheOwnWaitingThrowIsMadeAtOnceAfterTheRestore) {
    openGame();
    ASSERT_TRUE(received(g::kThrowCardsVariant));
    EXPECT_TRUE(received(g::kSysMsgVariant));
    EXPECT_TRUE(CGameApp::sharedVqGameWinApp()->IsGameRunning());
    EXPECT_EQ(table->OPE_GetGameStatus(), CMJGame::kHandRunning);
    EXPECT_FALSE(table->getChildByTag(CMJGame::kStartMenuTag)->isVisible());
    // The thrown tile is one of the own tiles, as the stand-in decodes it.
    testing_support::WireRequest r;
    ASSERT_TRUE(server->lastRequest(g::kThrowCardsVariant, r));
    const int tile = static_cast<int>(g::decodeGameRequest(g::kThrowCardsVariant, r.record).integer("tile0"));
    const std::vector<int> own = {0, 1, 2, 36, 37, 38, 72, 73, 74, 3, 12, 21, 40, 49};
    EXPECT_NE(std::find(own.begin(), own.end(), tile), own.end()) << tile;
    // Its reply is taken: nothing is awaited any more and the own hand no longer has to throw.
    EXPECT_TRUE(until([&] {
        return response()->getResponse() == WAITING_NOTHING && !table->getGameManager()->IN_IsNeedThrow(3);
    }));
}

class ReEntryUndecided : public ReEntry {
protected:
    void configureServer() override {
        undecidedChair = 0;
        ReEntry::configureServer();
    }
};

TEST_F(ReEntryUndecided, AnOpenTianJiaoDecisionKeepsTouchesBlockedAndThrowsNothing) {
    openGame();
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(table->isNoTouch());
    EXPECT_EQ(server->count(g::kThrowCardsVariant), 0);
    EXPECT_EQ(server->count(g::kThrowCards), 0);
}
