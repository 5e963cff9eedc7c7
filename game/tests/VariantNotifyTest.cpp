// The game's dispatcher as one routing table (id, waiting code, session, resync in; the scene's
// calls and the waiting code out), the records it refuses, and every notification cut at every
// length. Messages go straight into the receiver as the network client hands them over; requests
// the handlers send go to the game's request layer without a connection, so a request for the
// table state shows as waiting code 9 (and the disconnection path's scene call).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/CGameNotifyEx.h"
#include "game/CGameRequest.h"
#include "testing/game/GameRecords.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/lqdz/LqdzTestbed.h"

namespace {

namespace g = testing_support::game;
using testing_support::le32;
using testing_support::putLe32;
using testing_support::TableHall;

// Pushes single messages through CGameNotifyEx and observes two things: the calls it makes on a
// recording scene and the waiting code left in the app's response object. Small builders make the
// records, deliver wraps one as a REQUEST with a session, and the dispatcher chooses a handler
// from message type, id, waiting code and session. The response, the scene's resync flag and its
// call log outlive a message, so the loops set them again before each delivery. Handlers can send
// requests of their own, for which the scene is given a CGameRequest. kAwaited is the session that
// the response is told to wait for.
constexpr int kAwaited = 100;
constexpr int kOther = 6002;  // at chair 3

// Builds a zeroed record and sets single 32-bit words by byte offset, so a caller names only the
// fields that matter. An offset plus four must fit in the size: words(16, {{12, -1}}) fills the
// last word of a 16-byte record.
std::string words(size_t size, std::initializer_list<std::pair<size_t, int32_t>> at) {
    std::string r(size, '\0');
    for (const auto& w : at) putLe32(r, w.first, w.second);
    return r;
}

// The game's records, written with the stand-in's coding where it has one, by offsets otherwise.
std::string throwNotice(int chair, int tile, int kind) {
    // Only chair 3 is sent with a real user id; the other chairs carry 0, and the scene's log
    // names them by chair number.
    std::string r = g::cardsThrow(chair == 3 ? kOther : 0, chair, {{0, 0, 0, 0}}, tile);
    // The kind is written over the coded record afterwards. Kind 8 makes the lists behind the
    // plain record compulsory, which the rows with a record cut to 340 and to 88 bytes rely on.
    putLe32(r, 64, kind);
    return r;
}
// Message id at offset 8 and chair at 12, so these 16 bytes are all that a plain system message
// needs: sysMsg(4, 1) arrives as NTF_MSG(4,1).
std::string sysMsg(int id, int chair) {
    return words(16, {{8, id}, {12, chair}});
}
// A system message with a longer body: 28 bytes of head words and 64 tile slots make 28 + 256 =
// 284 bytes. The robbed word counts for kind 4, where it must name a chair other than the
// winner's; with kind 2 even a 9 there is ignored.
std::string winMsg(int chair, int kind, int robbed, int tile) {
    std::string r = words(284, {{8, LQDZ_SYSMSG_WIN}, {12, chair}, {16, robbed}, {20, kind}, {24, tile}});
    // Three tiles, 10 to 12, then -1 in the unused slots.
    for (int i = 0; i < 64; ++i) putLe32(r, 28 + 4 * i, i < 3 ? 10 + i : -1);
    return r;
}
// A table head of the client's own table grown to 64 zeroed bytes, with one decision word per
// chair at offsets 24 to 36. The chair argument says whose decision is being told, and that alone
// settles whether it can end the client's own wait.
std::string decisions(int chair, std::array<int, 4> d) {
    std::string r = g::tableHead(0, TableHall::kRoomId, TableHall::kTableNo, chair);
    r.resize(64, '\0');
    for (int c = 0; c < 4; ++c) putLe32(r, 24 + 4 * c, d[c]);
    return r;
}
// Chair 1 is banker with 14 tiles; the scene's log shows the banker and a later test reads the 14
// back.
std::string start() {
    g::StartData s;
    s.head.status = g::kStatusPlaying;
    s.head.banker = 1;
    s.head.currentChair = 1;
    s.tileCounts = {{13, 14, 13, 13}};
    s.ownTiles = {1, 2, 3};
    return g::startData(s);
}
// Both arrays are indexed by chair. Win orders {0, 1, 0, 0} with feeders {-1, 2, -1, -1} mean that
// chair 1 won first on a tile from chair 2; -1 stands for no feeder.
std::string result(std::array<int32_t, 4> winOrder, std::array<int32_t, 4> feeder) {
    g::GameWin w;
    w.winOrder = winOrder;
    w.feeder = feeder;
    std::string r = g::gameWin(w);
    putLe32(r, 556, 1);  // the game's count where the framework keeps its won tile
    return r;
}
// A table state in which just the first own tile varies: 7 is accepted, while -7 makes the whole
// state unusable.
std::string table(int ownTile) {
    g::TableState t;
    t.start.ownTiles = {ownTile};
    return g::tableInfo(t);
}
// The size varies apart from the content, so the same chair and tile can be sent in a 48-byte
// reply, which is taken, and in a 20-byte one, which is not.
std::string kongReply(size_t size, int tile) {
    return words(size, {{0, TableHall::kChairNo}, {4, tile}, {8, 50}});
}

class VariantNotify : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        loadEchoStrings();
        bed.reset(new TableHall());
        // A second player besides the client, so that the notices that speak of user 6002 concern
        // someone at the table.
        bed->addPlayer(kOther, 3, "bob");
        app.reset(new CGameApp(bed->data.get()));
        scene.reset(new testing_support::LqdzRecordingScene(app.get()));
        notify.reset(new CGameNotifyEx(scene.get(), app.get()));
        // Built without a connection: a request made by a handler still sets the waiting code, and
        // that is what the tests look at.
        connect.reset(new CGameRequest(nullptr, app.get()));
        scene->setGameConnect(connect.get());
    }
    void TearDown() override {
        // The scene holds a plain pointer to the request layer, so it is cleared before that
        // object is destroyed. The dispatcher then goes before the scene and the app it was
        // constructed with.
        scene->setGameConnect(nullptr);
        connect.reset();
        notify.reset();
        scene.reset();
        app.reset();
        bed.reset();
        HallPackageFixture::TearDown();
    }

    // Hands one message to the dispatcher the way the network client would. msgType tells notice
    // from reply, and the session matters for replies, which are dropped unless it equals the
    // awaited one.
    void deliver(int msgType, int id, int session, const std::string& data) {
        REQUEST r;
        std::memset(&r, 0, sizeof r);
        r.nMsgType = msgType;
        r.nRequestID = id;
        r.nDataLen = static_cast<int32_t>(data.size());
        // An empty message keeps the null pointer and the length 0 from the cleared struct, so
        // handlers also meet the case of no data at all.
        if (!data.empty()) {
            // Exactly the received bytes, so that a read past them is caught under ASan.
            r.pData = new unsigned char[data.size()];
            std::memcpy(r.pData, data.data(), data.size());
        }
        _tagCONTEXT_HEAD head;
        std::memset(&head, 0, sizeof head);
        head.lSession = session;
        notify->onDataReceived(nullptr, &head, &r);
        // Cleared after the dispatcher has returned, so the buffer stays in place for the whole of
        // the handling.
        EkrClearRequest(&r);
    }

    // Each object is declared after those it points to, so the implicit destruction order agrees
    // with TearDown.
    std::unique_ptr<TableHall> bed;
    std::unique_ptr<CGameApp> app;
    std::unique_ptr<testing_support::LqdzRecordingScene> scene;
    std::unique_ptr<CGameNotifyEx> notify;
    std::unique_ptr<CGameRequest> connect;
};

// The message type given to notifications; the rows send them with a session that is not the
// awaited one, and they are handled all the same.
constexpr int kNotice = 1;
constexpr int kReply = kMCMsgTypeReply;

// One row of the table: the state before the message, the message, and what must have happened
// after it.
struct Route {
    const char* name;
    // The waiting code decides what a reply means: the same id 10 is a table state under one code
    // and an accepted kong under another.
    int codeBefore;
    // Set on the scene while the table state is being fetched again; card and game notices are
    // then dropped, since the state to come replaces what they would change.
    bool resync;
    int msgType;
    int id;
    bool awaited;  // the reply's session is the awaited one
    std::string data;
    // The complete list in order, so an extra, missing or swapped call fails the row. An empty
    // list means that the message must not reach the scene.
    std::vector<std::string> calls;
    int codeAfter;
};

// A refused record ends in one of two ways. A bad throw, system message or decision is dropped and
// nothing changes. A bad game start or end cannot be skipped without losing the table, so it leads
// to backToRoom() and a request for the table state, seen as WAITING_GET_TABLE_INFO.
TEST_F(VariantNotify, RoutingTable) {
    const std::string noCalls;
    // An accepted reply clears the waiting code. An own kong's reply is checked first: 48 bytes
    // with tile 30 are taken, while 20 bytes, or tile 150, turn into a request for the table
    // state. Refusals differ as well: a refused throw asks for the table state, a refused tianjiao
    // merely ends its wait. A table state that cannot be used ends the wait if it was asked for as
    // such, but is asked for again when it came as a re-entry.
    const Route routes[] = {
        // Incoming renumbering.
        {"222170 is the throw notice",
         0,
         false,
         kNotice,
         222170,
         false,
         throwNotice(1, 5, 0),
         {"NTF_CardsThrow(1,5)"},
         0},
        {"221170 as well",
         0,
         false,
         kNotice,
         221170,
         false,
         throwNotice(1, 5, 0),
         {"NTF_CardsThrow(1,5)"},
         0},
        {"229800 is the system message", 0, false, kNotice, 229800, false, sysMsg(4, 1), {"NTF_MSG(4,1)"}, 0},
        {"229500 as well", 0, false, kNotice, 229500, false, sysMsg(4, 1), {"NTF_MSG(4,1)"}, 0},
        // Checked records.
        {"a dance throw with its lists",
         0,
         false,
         kNotice,
         222170,
         false,
         throwNotice(1, 6, 8),
         {"NTF_CardsThrow(1,6)"},
         0},
        {"a dance throw without them",
         0,
         false,
         kNotice,
         222170,
         false,
         throwNotice(1, 6, 8).substr(0, 340),
         {},
         0},
        {"a sing throw needs no lists",
         0,
         false,
         kNotice,
         222170,
         false,
         throwNotice(1, 6, 7).substr(0, 88),
         {"NTF_CardsThrow(1,6)"},
         0},
        {"a throw of tile 108", 0, false, kNotice, 222170, false, throwNotice(1, 108, 0), {}, 0},
        {"a turn for chair 4", 0, false, kNotice, 229800, false, sysMsg(4, 4), {}, 0},
        {"another message for any chair",
         0,
         false,
         kNotice,
         229800,
         false,
         sysMsg(19840330, -1),
         {"NTF_MSG(19840330,-1)"},
         0},
        {"a win", 0, false, kNotice, 229800, false, winMsg(1, 4, 3, 20), {"NTF_MSG(3,1)"}, 0},
        {"a win cut to its head", 0, false, kNotice, 229800, false, winMsg(1, 2, 0, 20).substr(0, 16), {}, 0},
        {"a robbed kong of the winner itself", 0, false, kNotice, 229800, false, winMsg(1, 4, 1, 20), {}, 0},
        {"a self-drawn win ignores the robbed word",
         0,
         false,
         kNotice,
         229800,
         false,
         winMsg(1, 2, 9, 20),
         {"NTF_MSG(3,1)"},
         0},
        {"a win on tile 300", 0, false, kNotice, 229800, false, winMsg(1, 1, 0, 300), {}, 0},
        {"game start", 0, false, kNotice, 211040, false, start(), {"NTF_GameStart(banker 1)"}, 0},
        {"start data cut short asks for the table",
         0,
         false,
         kNotice,
         211040,
         false,
         start().substr(0, 2315),
         {"backToRoom()"},
         WAITING_GET_TABLE_INFO},
        {"game end",
         0,
         false,
         kNotice,
         211080,
         false,
         result({{0, 1, 0, 0}}, {{-1, 2, -1, -1}}),
         {"NTF_GameWin(1)"},
         0},
        {"a feeder outside the table",
         0,
         false,
         kNotice,
         211080,
         false,
         result({{0, 1, 0, 0}}, {{-1, 7, -1, -1}}),
         {"backToRoom()"},
         WAITING_GET_TABLE_INFO},
        {"a win order of 5",
         0,
         false,
         kNotice,
         211080,
         false,
         result({{0, 5, 0, 0}}, {{-1, 2, -1, -1}}),
         {"backToRoom()"},
         WAITING_GET_TABLE_INFO},
        {"own tianjiao decision ends its wait",
         WAITING_GAME_TIANJIAO,
         false,
         kNotice,
         229810,
         false,
         decisions(TableHall::kChairNo, {{0, 0, 1, -1}}),
         {"stopUnexpectionAni()", "NTF_TianJiao(2)"},
         0},
        {"own decision leaves another wait alone",
         WAITING_THROW_CARDS,
         false,
         kNotice,
         229810,
         false,
         decisions(TableHall::kChairNo, {{0, 0, 1, -1}}),
         {"NTF_TianJiao(2)"},
         WAITING_THROW_CARDS},
        {"another chair's decision",
         WAITING_GAME_TIANJIAO,
         false,
         kNotice,
         229810,
         false,
         decisions(1, {{0, 0, -1, -1}}),
         {"NTF_TianJiao(1)"},
         WAITING_GAME_TIANJIAO},
        {"a decision of chair 4", 0, false, kNotice, 229810, false, decisions(4, {{0, 0, 0, 0}}), {}, 0},
        {"player offline",
         0,
         false,
         kNotice,
         211240,
         false,
         words(4, {{0, kOther}}),
         {"NTF_PlayerOffline(6002)"},
         0},
        {"draws left", 0, false, kNotice, 19840343, false, words(4, {{0, 3}}), {"NTF_HasPlayLottery(3)"}, 0},
        {"draw result",
         0,
         false,
         kNotice,
         19840344,
         false,
         words(56, {{12, 5001}}),
         {"NTF_DealLotteryResult(5001)"},
         0},
        {"activity state",
         0,
         false,
         kNotice,
         19840345,
         false,
         words(16, {{12, -1}}),
         {"NTF_MoveMentEnd(-1)"},
         0},
        {"lottery state",
         0,
         false,
         kNotice,
         19840346,
         false,
         words(24, {{0, 5}}),
         {"NTF_DealLotteryInfo(5)"},
         0},
        {"lottery state cut short", 0, false, kNotice, 19840346, false, words(20, {{0, 5}}), {}, 0},
        // While the table state is re-fetched.
        {"resync drops the game start", 0, true, kNotice, 211040, false, start(), {}, 0},
        {"resync drops the game end",
         0,
         true,
         kNotice,
         211080,
         false,
         result({{0, 1, 0, 0}}, {{-1, 2, -1, -1}}),
         {},
         0},
        {"resync drops system messages", 0, true, kNotice, 229800, false, sysMsg(4, 1), {}, 0},
        {"resync drops decisions",
         WAITING_GAME_TIANJIAO,
         true,
         kNotice,
         229810,
         false,
         decisions(TableHall::kChairNo, {{0, 0, 1, 0}}),
         {},
         WAITING_GAME_TIANJIAO},
        {"resync drops the framework's card notices",
         0,
         true,
         kNotice,
         222170,
         false,
         throwNotice(1, 5, 0),
         {},
         0},
        {"resync lets 211300 pass", 0, true, kNotice, 211300, false, "", {"NTF_WaitArrageTable()"}, 0},
        // Replies.
        {"tianjiao accepted",
         WAITING_GAME_TIANJIAO,
         false,
         kReply,
         10,
         true,
         "",
         {"RSP_TianJiao()", "stopUnexpectionAni()"},
         0},
        {"throw after a choice accepted",
         WAITING_THROW_CARDS2,
         false,
         kReply,
         10,
         true,
         words(8, {}),
         {"RSP_CardsThrow2(data)", "stopUnexpectionAni()"},
         0},
        {"pre-throw accepted",
         WAITING_PRE_THROW_CARDS,
         false,
         kReply,
         10,
         true,
         "",
         {"RSP_PreThrowCard(null)", "stopUnexpectionAni()"},
         0},
        {"a reply with another session",
         WAITING_GAME_TIANJIAO,
         false,
         kReply,
         10,
         false,
         "",
         {},
         WAITING_GAME_TIANJIAO},
        {"own kong accepted",
         WAITING_ANGANG_CARDS,
         false,
         kReply,
         10,
         true,
         kongReply(48, 30),
         {"RSP_CardsGang(27,30)", "stopUnexpectionAni()"},
         0},
        {"own kong reply too short to keep",
         WAITING_MNGANG_CARDS,
         false,
         kReply,
         10,
         true,
         kongReply(20, 30),
         {"backToRoom()", "stopUnexpectionAni()"},
         WAITING_GET_TABLE_INFO},
        {"own kong reply with tile 150",
         WAITING_PNGANG_CARDS,
         false,
         kReply,
         10,
         true,
         kongReply(48, 150),
         {"backToRoom()", "stopUnexpectionAni()"},
         WAITING_GET_TABLE_INFO},
        {"table state",
         WAITING_GET_TABLE_INFO,
         false,
         kReply,
         10,
         true,
         table(7),
         {"OnEnterGameDXXW()", "stopUnexpectionAni()"},
         0},
        {"a table state that cannot be taken",
         WAITING_GET_TABLE_INFO,
         false,
         kReply,
         10,
         true,
         table(-7),
         {"RSP_GetTableInfoFailed()", "stopUnexpectionAni()"},
         0},
        {"a re-entry that cannot be taken asks again",
         WAITING_ENTER_GAME,
         false,
         kReply,
         210210,
         true,
         table(-7),
         {"backToRoom()"},
         WAITING_GET_TABLE_INFO},
        {"a re-entry",
         WAITING_ENTER_GAME,
         false,
         kReply,
         210210,
         true,
         table(7),
         {"OnEnterGameDXXW()", "stopUnexpectionAni()"},
         0},
        // Failures.
        {"throw after a choice refused",
         WAITING_THROW_CARDS2,
         false,
         kReply,
         10100,
         true,
         "",
         {"backToRoom()", "stopUnexpectionAni()"},
         WAITING_GET_TABLE_INFO},
        {"pre-throw refused",
         WAITING_PRE_THROW_CARDS,
         false,
         kReply,
         229450,
         true,
         "",
         {"backToRoom()", "stopUnexpectionAni()"},
         WAITING_GET_TABLE_INFO},
        {"tianjiao refused",
         WAITING_GAME_TIANJIAO,
         false,
         kReply,
         10100,
         true,
         "",
         {"stopUnexpectionAni()", "stopUnexpectionAni()"},
         0},
        {"a plain throw refused: the framework's",
         WAITING_THROW_CARDS,
         false,
         kReply,
         10100,
         true,
         "",
         {"backToRoom()", "stopUnexpectionAni()"},
         WAITING_GET_TABLE_INFO},
        {"a failure with another session",
         WAITING_GAME_TIANJIAO,
         false,
         kReply,
         10100,
         false,
         "",
         {},
         WAITING_GAME_TIANJIAO},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        // The rows share one app and scene, so the game is stopped first; otherwise the row that
        // starts a game would leave it running for those behind it.
        app->GameStop();
        scene->resync = r.resync;
        app->GetResponse()->set(kAwaited, r.codeBefore);
        // Empties the call log, so that the comparison below sees nothing from before this
        // message.
        scene->take();
        // kAwaited + 1 is a session nobody waits for: a reply carrying it must leave both the log
        // and the waiting code as they were.
        deliver(r.msgType, r.id, r.awaited ? kAwaited : kAwaited + 1, r.data);
        EXPECT_EQ(scene->take(), r.calls);
        // Checked beside the calls because a request for the table state has no connection to go
        // out on and shows up here.
        EXPECT_EQ(app->GetResponse()->getResponse(), r.codeAfter);
    }
}

// Follows a start and an end through to the app's own state, where the routing table looks only at
// the scene's calls. The two belong together: the end is delivered to a game that the start has
// set running.
TEST_F(VariantNotify, GameStartAndEndReachTheApplicationObject) {
    deliver(kNotice, 211040, 0, start());
    EXPECT_EQ(app->IsGameRunning(), 1);
    EXPECT_EQ(app->GetGameInfoEx()->GetCardCount(1), 14);
    EXPECT_EQ(app->getUserName(TableHall::kChairNo), "self") << "the chair-to-name map is built";

    // Five entries claimed and three sent: three taken.
    std::string end = result({{1, 0, 0, 0}}, {{-1, -1, -1, -1}}).substr(0, 2276 + 3 * 172);
    // The data is 2276 bytes of head and three entries of 172, 2792 in all, while the count at
    // offset 580 says 5. The number taken must therefore come from the length: (2792 - 2276) / 172
    // = 3.
    putLe32(end, 580, 5);
    deliver(kNotice, 211080, 0, end);
    EXPECT_EQ(app->IsGameRunning(), 0);
    EXPECT_EQ(app->GetGameInfoEx()->GetWinEntryCount(), 3);
    // Chair 0 won with no feeder for any chair, which is a valid result; its entry is the first of
    // the three that were sent.
    EXPECT_EQ(app->GetGameInfoEx()->GetWinEntries()[0].nWinOrder, 1);
    EXPECT_EQ(app->GetGameInfoEx()->GetStatus(), 0u);
}

// Every notification and reply the game reads, whole, then cut at every length: nothing reads past
// what came (ASan), and a cut record reaches no handler that needs more of it.
TEST_F(VariantNotify, EveryRecordCutAtEveryLength) {
    // The code column is the waiting code each reply needs in order to reach its handler; notices
    // mostly run with 0. Some records have a second part behind the first, such as a player block
    // after a table state, so the cuts also fall at the seam and inside that second part.
    const struct {
        int msgType, id, code;
        std::string data;
    } records[] = {
        {kNotice, 211040, 0, start()},
        {kNotice, 211080, 0, result({{0, 1, 0, 0}}, {{-1, 2, -1, -1}})},
        {kNotice, 222170, 0, throwNotice(1, 6, 8)},
        {kNotice, 229800, 0, winMsg(1, 4, 3, 20)},
        {kNotice, 229800, 0, sysMsg(4, 1)},
        {kNotice, 229810, WAITING_GAME_TIANJIAO, decisions(TableHall::kChairNo, {{0, 1, 1, 0}})},
        {kNotice, 211240, 0, words(4, {{0, kOther}})},
        {kNotice, 211028, 0, words(64, {{8, 0}}) + start()},
        {kNotice, 19840343, 0, words(4, {{0, 1}})},
        {kNotice, 19840344, 0, words(56, {{12, 5001}})},
        {kNotice, 19840345, 0, words(16, {{12, 1}})},
        {kNotice, 19840346, 0, words(24, {})},
        // Kongs with their wind-and-rain units behind the plain record; cut to nothing, no data at all.
        {kNotice, GS_CARD_MN_GANG, 0, words(80, {{4, 1}})},
        {kNotice, GS_CARD_AN_GANG, 0, words(80, {{4, 1}})},
        {kNotice, GS_CARD_PN_GANG, 0, words(80, {{4, 1}})},
        {kReply, 10, WAITING_GET_TABLE_INFO, table(3) + g::playerBlock({})},
        {kReply, 210210, WAITING_ENTER_GAME, table(3) + g::playerBlock({})},
        {kReply, 10, WAITING_ENTER_GAME, g::enterInfo({{0, 0, 0, 0, 0, 0, 0, 0}}) + g::playerBlock({})},
        {kReply, 10, WAITING_ANGANG_CARDS, kongReply(48, 3)},
        {kReply, 10, WAITING_THROW_CARDS2, words(8, {})},
    };
    for (const auto& rec : records) {
        // Runs from no data up to and including the whole record, so a 16-byte system message is
        // delivered 17 times.
        for (size_t len = 0; len <= rec.data.size(); ++len) {
            SCOPED_TRACE("id " + std::to_string(rec.id) + " cut to " + std::to_string(len));
            app->GameStop();
            scene->resync = false;
            // Set again for every length, because a handled reply clears the code and a refused
            // one can replace it with the wait for the table state; the next cut would then go to
            // a different handler.
            app->GetResponse()->set(kAwaited, rec.code);
            scene->take();
            // The awaited session is used throughout, so that a reply is never dropped for its
            // session before its length is looked at. No calls are compared here: the exact-size
            // buffer made by deliver is what exposes a read past the cut.
            deliver(rec.msgType, rec.id, kAwaited, rec.data.substr(0, len));
        }
    }
}

}  // namespace
