// The table's link to the game server end to end over real TCP with the game stand-in, on a stepped
// clock: version and enter, the heartbeat, start and throw, a failed throw and its resync, the resume
// that drops card notifications until the table state arrives, an abortive close with reconnection
// and re-entry, and the request wait (the board at 2 s, the disconnection 20 s later).

#include <gtest/gtest.h>

#include <string>

#include "testing/table/TableLinkFixture.h"

namespace {

using testing_support::GameStandin;
using testing_support::TableHall;
using testing_support::WireRequest;
namespace g = testing_support::game;

// Tests set the server's behaviour, send requests through connect, and read what the scene wrote
// down as text. Waits such as sawCall() and received() let real traffic arrive, while step() moves
// the timers. A fault must be set before the request it is meant for, and a check that something
// did not happen needs a wait or a step before it.
class TableLink : public testing_support::TableLinkFixture {
protected:
    // A problem noted by the server fails whichever test caused it. The check comes before the
    // base TearDown, while the server is still there to ask.
    void TearDown() override {
        EXPECT_TRUE(server->problems().empty()) << ::testing::PrintToString(server->problems());
        TableLinkFixture::TearDown();
    }

    // Builds a throw of one tile from the test's own seat. The memset clears whatever the lines
    // below leave unset, padding included.
    static _tagTHROW_CARDS throwOf(int tile) {
        _tagTHROW_CARDS t;
        std::memset(&t, 0, sizeof t);
        t.head = {TableHall::kUserId, TableHall::kRoomId, TableHall::kTableNo, TableHall::kChairNo};
        t.nTableNO = TableHall::kTableNo;
        t.nChairNO = TableHall::kChairNo;
        t.nUserID = TableHall::kUserId;
        t.nFlag = 1;
        t.nCardsCount = 1;
        // Unused slots hold -1 instead of the memset's zero. The loop must run before slot 0 is
        // written or it would wipe the tile: for tile 23 the slots end as 23, -1, -1 and so on.
        for (int i = 0; i < kMJMaxThrowCards; ++i) t.nCardIDs[i] = -1;
        t.nCardIDs[0] = tile;
        return t;
    }

    // Waits for the call to turn up, where scene->saw() only looks at what is already written
    // down.
    bool sawCall(const std::string& call) {
        return until([&] { return scene->saw(call); });
    }

    std::string none;
};

TEST_F(TableLink, VersionEnterAndTheHeartbeatEverySixtySeconds) {
    server->players = {g::SoloPlayer(), g::SoloPlayer()};
    enterTable();
    EXPECT_EQ(server->count(g::kCheckVersion), 1);
    EXPECT_EQ(server->count(g::kEnterGame), 1);
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    EXPECT_EQ(app->IsDXXW(), 0);
    ASSERT_EQ(app->enterLengths.size(), 1u);
    // With the two players set above, the sum is 1096 + 60 + 272 = 1428 bytes, so a reply cut
    // short or split on its way would show here.
    EXPECT_EQ(app->enterLengths[0], 1096u + 60u + 2 * 136u) << "the whole reply reaches the session object";
    EXPECT_FALSE(scene->saw("board shown"));

    // 59.9 s and then 0.1 s pin the first pulse to the full minute. The scene's counter shows the
    // timer fired; received() then waits until the pulse reaches the server.
    step(59.9f);
    EXPECT_EQ(scene->pulses, 0);
    step(0.1f);
    EXPECT_EQ(scene->pulses, 1);
    ASSERT_TRUE(received(g::kGamePulse));
    step(60.0f);
    ASSERT_TRUE(received(g::kGamePulse, 2));
    EXPECT_EQ(server->requestsWith(g::kGamePulse).back().integer("userId"), TableHall::kUserId);
}

TEST_F(TableLink, StartAndAThrowWithItsNotification) {
    server->throwFlags = {{0, 0, 0, 0}};
    enterTable();
    EXPECT_EQ(connect->GC_StartGameEx(none), 1);
    ASSERT_TRUE(sawCall("RSP_StartGame()"));
    auto t = throwOf(23);
    EXPECT_EQ(connect->ThrowCard(none, &t), 1);
    // ThrowCard itself marks the request as waiting. The mark has to be read before the wait
    // below, because the handled reply clears it again.
    EXPECT_EQ(response()->getResponse(), WAITING_THROW_CARDS);
    ASSERT_TRUE(sawCall("NTF_CardsThrow(2,23)"));
    // No wait is needed here: the reply is ahead of the notification in the stream, so it was
    // handled first.
    EXPECT_TRUE(scene->saw("RSP_CardsThrow(data)"));
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    EXPECT_EQ(server->requestsWith(g::kThrowCards).back().integer("tile0"), 23);
}

TEST_F(TableLink, AFailedThrowResynchronisesTheTable) {
    // Replaces the server's usual answer to a throw with a failure that has no body.
    server->onAnswer(g::kThrowCards,
                     [](GameStandin& s, const WireRequest& r, const testing_support::DecodedRequest&) {
                         s.answer(r, g::kOperateFailed, std::string());
                     });
    enterTable();
    // Empties the record, so the calls found below come from the failed throw and not from
    // entering.
    scene->take();
    auto t = throwOf(5);
    connect->ThrowCard(none, &t);
    ASSERT_TRUE(sawCall("OnEnterGameDXXW()"));
    // The failure makes the client ask once for the whole table, and OnEnterGameDXXW follows from
    // that answer.
    EXPECT_EQ(server->count(g::kGetTableInfo), 1);
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    EXPECT_FALSE(scene->saw("RSP_CardsThrow(data)"));
    EXPECT_TRUE(app->info.GetMJStartData() != nullptr) << "the table state reached the game data";
}

TEST_F(TableLink, ResumeDropsCardNotificationsUntilTheTableStateArrives) {
    enterTable();
    // Held back before the resume, so the table cannot catch up until the test answers by hand.
    server->setFault(g::kGetTableInfo, GameStandin::Fault::Withhold);
    scene->pause();
    scene->resume();
    EXPECT_TRUE(scene->resync);
    // The two notifications go out 0.3 s after the resume and the table request 0.1 s later, so
    // they reach a table that is already out of step but has not yet asked for its state.
    step(0.3f);
    server->notify(g::kNtfCardsThrow, g::cardsThrow(6001, 1, {{0, 0, 0, 0}}, 9));
    server->notify(g::kNtfCardCaught, g::cardCaught(1, 10, 50, 0));
    step(0.1f);
    ASSERT_TRUE(received(g::kGetTableInfo)) << "0.4 s after the resume";
    EXPECT_EQ(response()->getResponse(), WAITING_GET_TABLE_INFO);
    // The notifications pushed before the request are in the stream ahead of anything it brings.
    server->notify(g::kNtfStartGame, g::startGameNotice(6001, TableHall::kRoomId, TableHall::kTableNo, 1));
    // The start notice was sent last and TCP keeps the order, so once it is seen both card
    // notifications have been handled. The zero count therefore means dropped, not late. It also
    // shows that other notifications still pass.
    ASSERT_TRUE(sawCall("NTF_StartGame(1)"));
    EXPECT_EQ(scene->count("NTF_Card"), 0) << ::testing::PrintToString(scene->calls);

    WireRequest withheld;
    ASSERT_TRUE(server->lastRequest(g::kGetTableInfo, withheld));
    server->answer(withheld, g::kOk, g::tableInfo(g::TableState()));
    ASSERT_TRUE(sawCall("OnEnterGameDXXW()"));
    EXPECT_FALSE(scene->resync);
    // The same throw that was dropped above now gets through, since the table state ended the
    // resynchronisation.
    server->notify(g::kNtfCardsThrow, g::cardsThrow(6001, 1, {{0, 0, 0, 0}}, 9));
    ASSERT_TRUE(sawCall("NTF_CardsThrow(1,9)"));
}

TEST_F(TableLink, AnAbortiveCloseReconnectsAndReentersTheRunningHand) {
    enterTable();
    // This marks a hand as running. Without it the same broken connection sends the player back to
    // the lobby, as the next test shows.
    app->GameRun();
    // Set after the first enter, so only the one that follows the reconnection is answered as a
    // re-entry.
    server->enter = GameStandin::Enter::ReEnter;
    scene->take();
    server->abortConnection();
    ASSERT_TRUE(sawCall("OnEnterGameDXXW()"));
    EXPECT_EQ(server->connections(), 2);
    EXPECT_EQ(notify->GetErrorCount(), 0);
    EXPECT_EQ(app->IsDXXW(), 1);
    const std::vector<std::string> calls = scene->calls;
    // Guards the indexing below. The order matters: the board goes up on the error and comes down
    // only after the new connection is made.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "socketError()");
    EXPECT_EQ(calls[1], "board shown");
    EXPECT_EQ(calls[2], "socketConnect()");
    EXPECT_EQ(calls[3], "board hidden");
    // The new connection repeats the whole greeting, version check included, and not just the
    // enter.
    EXPECT_EQ(server->count(g::kCheckVersion), 2);
    EXPECT_EQ(server->count(g::kEnterGame), 2);
}

TEST_F(TableLink, AnAbortiveCloseWithoutAHandGoesBackToTheLobby) {
    enterTable();
    server->abortConnection();
    ASSERT_TRUE(sawCall("backToRoom()"));
    EXPECT_FALSE(scene->saw("socketError()"));
}

TEST_F(TableLink, TheBoardAtTwoSecondsAndTheDisconnectionTwentySecondsLater) {
    enterTable();
    server->setFault(g::kThrowCards, GameStandin::Fault::Withhold);
    scene->take();
    auto t = throwOf(8);
    connect->ThrowCard(none, &t);
    ASSERT_TRUE(received(g::kThrowCards));
    // The waits are bracketed on both sides: nothing at 1.9 s and the board at 2.0 s, then nothing
    // at 21.9 s and the disconnection at 22.0 s.
    step(1.9f);
    EXPECT_FALSE(scene->saw("board shown"));
    step(0.1f);
    EXPECT_TRUE(scene->saw("board shown"));
    step(19.9f);
    EXPECT_FALSE(scene->saw("showDialog(G_NETWORKSPEED_SLOW)"));
    step(0.1f);
    EXPECT_TRUE(scene->saw("showDialog(G_NETWORKSPEED_SLOW)"));
    EXPECT_TRUE(scene->saw("board hidden"));
    int conn = server->lastConnection();
    EXPECT_TRUE(server->wire().waitClosed(conn)) << "the connection was closed";
}

TEST_F(TableLink, AReplyAfterTheBoardShowedHidesIt) {
    enterTable();
    server->setFault(g::kThrowCards, GameStandin::Fault::Withhold);
    auto t = throwOf(8);
    connect->ThrowCard(none, &t);
    ASSERT_TRUE(received(g::kThrowCards));
    // Past the 2 s that bring up the board, but well short of the disconnection at 22 s.
    step(2.5f);
    ASSERT_TRUE(scene->saw("board shown"));
    WireRequest withheld;
    ASSERT_TRUE(server->lastRequest(g::kThrowCards, withheld));
    // The request's own record is sent back as the body of the answer.
    server->answer(withheld, g::kOk, withheld.record);
    ASSERT_TRUE(sawCall("board hidden"));
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    // Runs beyond the moment the disconnection was due, so the reply must have cancelled the timer
    // as well as hidden the board.
    step(30.0f);
    EXPECT_FALSE(scene->saw("showDialog(G_NETWORKSPEED_SLOW)"));
}

TEST_F(TableLink, AReplyWithinTwoSecondsNeverShowsTheBoard) {
    enterTable();
    server->setFault(g::kThrowCards, GameStandin::Fault::Withhold);
    auto t = throwOf(8);
    connect->ThrowCard(none, &t);
    ASSERT_TRUE(received(g::kThrowCards));
    step(1.9f);
    WireRequest withheld;
    ASSERT_TRUE(server->lastRequest(g::kThrowCards, withheld));
    server->answer(withheld, g::kOk, withheld.record);
    // The reply has to be handled before the clock moves on. The next second takes the total to
    // 2.9 s, past the point where a wait still running would show the board.
    ASSERT_TRUE(sawCall("RSP_CardsThrow(data)"));
    step(1.0f);
    EXPECT_FALSE(scene->saw("board shown"));
}

TEST_F(TableLink, TheEnterSentFromTheVersionReplyStillTimesOut) {
    server->setFault(g::kEnterGame, GameStandin::Fault::Withhold);
    // The table is only opened here, since the enter is never answered.
    openTable();
    ASSERT_TRUE(received(g::kEnterGame));
    // The version reply both stops its own wait and sends the enter. Stopping must not take the
    // enter's new wait with it, or the timeouts below would never come.
    ASSERT_TRUE(until([&] { return response()->getResponse() == WAITING_ENTER_GAME; }));
    EXPECT_TRUE(scene->saw("stopUnexpectionAni()")) << "the version reply stopped the board";
    step(2.0f);
    EXPECT_TRUE(scene->saw("board shown"));
    step(20.0f);
    EXPECT_TRUE(scene->saw("showDialog(G_NETWORKSPEED_SLOW)"));
}

TEST_F(TableLink, AWrongSessionIsNoAnswer) {
    enterTable();
    server->setFault(g::kThrowCards, GameStandin::Fault::WrongSession);
    auto t = throwOf(8);
    connect->ThrowCard(none, &t);
    // The notification follows the reply in the stream, so by now the reply with the wrong session
    // has come and been passed over.
    ASSERT_TRUE(sawCall("NTF_CardsThrow(2,8)")) << "the notification still comes";
    EXPECT_FALSE(scene->saw("RSP_CardsThrow(data)"));
}

TEST_F(TableLink, TheTimeOutAfterAConnectionErrorCancelsTheReconnection) {
    enterTable();
    app->GameRun();
    // Kept so that the server can come back later at the very port the client would retry.
    const uint16_t port = server->port();
    server->abortConnection();
    server->stop();  // and the port refuses: the reconnection keeps failing
    ASSERT_TRUE(sawCall("socketError()"));
    auto* client = static_cast<MCClientImpl*>(connect->getClient());
    // Waits for a retry to be pending. The count of 1 shows that repeated failures do not report
    // the error again.
    ASSERT_TRUE(until([&] { return client->isRetryScheduled() && scene->count("socketError()") == 1; }));
    // The connection error has already put the board up, so 20 s are enough here without the 2 s
    // before it.
    step(20.0f);
    EXPECT_TRUE(scene->saw("showDialog(G_NETWORKSPEED_SLOW)"));
    EXPECT_FALSE(client->isRetryScheduled()) << "the disconnection cancelled the retry";
    // With the server listening again, a retry that was still alive would now succeed and be
    // noticed.
    ASSERT_TRUE(server->start(port));
    for (int i = 0; i < 10; ++i) {
        step(1.0f);
        // The condition is never true, so this runs out its whole limit and gives the sockets time
        // between the clock steps.
        until([] { return false; }, 20);
    }
    EXPECT_FALSE(client->isRetryScheduled());
    // The one connection counted is the first, from entering the table, as the record was not
    // emptied in this test.
    EXPECT_EQ(scene->count("socketConnect()"), 1) << "the closed table does not come back";
    EXPECT_FALSE(scene->saw("reconnectionFailed()"));
}

}  // namespace
