// The dispatcher's routing as one table: waiting code, session match, id and message type in, the
// table scene's calls (recorded in order) and the waiting code out. Messages go straight into the
// receiver as the network client hands them over; requests the handlers send go to a request
// layer without a connection (session -1).

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "testing/hall/IconvOracle.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/table/TableTestbed.h"

namespace {

using testing_support::putLe32;
using testing_support::putText;
using testing_support::TableHall;

// The session number stored as the one being waited for. A row with kAwaited + 1 plays a reply to
// somebody else's request.
constexpr int kAwaited = 100;

// Builds a zero-filled record of size bytes and writes each 32-bit value at its byte offset:
// words(8, {{4, 900}}) is four zero bytes followed by 900. Every offset must leave room for four
// bytes within the size.
std::string words(size_t size, std::initializer_list<std::pair<size_t, int32_t>> at) {
    std::string r(size, '\0');
    for (const auto& w : at) putLe32(r, w.first, w.second);
    return r;
}

// Wires a real dispatcher to a scene that records calls, so a test delivers one message and reads
// back the calls and the waiting code. The app's response object holds that code and the awaited
// session.
class NotifyRouting : public testing_support::HallPackageFixture {
protected:
    // The order is fixed by the pointers passed on: the app needs the hall data, the scene needs
    // the app, and the receiver needs both. The scene learns of the request layer last.
    void SetUp() override {
        HallPackageFixture::SetUp();
        // The game's own texts, as the package has them.
        ASSERT_TRUE(StringUtils::loadString(HC_SOURCE_DIR "/res/game/lqdz_strings.xml"));
        bed.reset(new TableHall());
        // The dialog rows print this player's name, so the record has to exist under id 6002.
        bed->addPlayer(6002, 3, "bob");
        app.reset(new testing_support::TestGameApp(bed->data.get()));
        scene.reset(new testing_support::RecordingTableScene(app.get()));
        notify.reset(new testing_support::TestGameNotify(scene.get(), app.get()));
        connect.reset(new testing_support::TestGameConnect(nullptr, app.get()));
        scene->setGameConnect(connect.get());
    }
    // Reverse order of SetUp, so each object goes while those it points to are still alive.
    void TearDown() override {
        connect.reset();
        notify.reset();
        scene.reset();
        app.reset();
        bed.reset();
        HallPackageFixture::TearDown();
    }

    // One message as the client delivers it.
    void deliver(int msgType, int id, int session, const std::string& data) {
        REQUEST r;
        std::memset(&r, 0, sizeof r);
        r.nMsgType = msgType;
        r.nRequestID = id;
        r.nDataLen = static_cast<int32_t>(data.size());
        // An empty message keeps a null pointer and length zero. That is what the scene sees as
        // RSP_CardsThrow(null) in the first route.
        if (!data.empty()) {
            r.pData = new unsigned char[data.size()];
            std::memcpy(r.pData, data.data(), data.size());
        }
        _tagCONTEXT_HEAD head;
        std::memset(&head, 0, sizeof head);
        // The session travels in the context head and not in the request, and it is what a reply
        // is matched by.
        head.lSession = session;
        notify->onDataReceived(nullptr, &head, &r);
        EkrClearRequest(&r);
    }

    std::unique_ptr<TableHall> bed;
    std::unique_ptr<testing_support::TestGameApp> app;
    std::unique_ptr<testing_support::RecordingTableScene> scene;
    std::unique_ptr<testing_support::TestGameNotify> notify;
    std::unique_ptr<testing_support::TestGameConnect> connect;
};

struct Route {
    const char* name;
    // The waiting code stored before delivery. Zero means that nothing is being waited for.
    int codeBefore;
    int msgType;
    int id;
    int session;  // kAwaited: the awaited one
    std::string data;
    // The complete list in order: a missing, an extra or a swapped call fails the row, and an
    // empty list means that the scene must not be called.
    std::vector<std::string> calls;
    int codeAfter;
};

// Recorded when a wait ends. Its place in a row counts: answered requests reach their handler
// before it, while "leave failed" has it first and the handler after.
const char* const kStop = "stopUnexpectionAni()";

TEST_F(NotifyRouting, RepliesAndNotificationsToTheSceneCalls) {
    const int own = TableHall::kChairNo;
    // Twenty bytes with the chair at 0 and the tile at 4. The expected RSP_CardsCatch(55) shows
    // that the second value is passed on. Cut to 8 bytes, the same record is refused and the table
    // state is asked for instead, code 9.
    const std::string caught = words(20, {{0, own}, {4, 55}, {8, 80}});
    // The thrown tile fills the last four of 88 bytes, so cutting the record to 84 removes just
    // that value. User and chair tell the own throw, which ends the wait, from another player's,
    // which leaves it alone.
    const std::string thrownOwn = words(88, {{0, TableHall::kUserId}, {4, own}, {84, 17}});
    const std::string thrownOther = words(88, {{0, 6001}, {4, 1}, {84, 17}});
    std::string errorInfo = words(16, {});
    // The 13 bytes include a NUL after "oops" and follow a 16-byte head. The toast must stop at
    // the NUL, while the welfare handler is given the whole length, 29.
    putText(errorInfo, 16, std::string("oops\0trailing", 13));
    // The rows pin down when a wait ends. A reply needs the awaited session, a notification does
    // not. A failed throw or peng switches to code 9, and other failures simply clear the code.
    // Amounts are worked out before the call: holding 100 where 500 is needed gives
    // onStartFailed(400,0), a shortfall beyond an int is held at 2147483647, and a daily limit of
    // 1000 with 300 used offers 700.
    const Route routes[] = {
        {"throw answered", 21, 2, 10, kAwaited, "", {"RSP_CardsThrow(null)", kStop}, 0},
        {"answer of another session", 21, 2, 10, kAwaited + 1, "", {}, 21},
        {"catch answered", 22, 2, 10, kAwaited, caught, {"RSP_CardsCatch(55)", kStop}, 0},
        {"catch answer too short: resync", 22, 2, 10, kAwaited, caught.substr(0, 8), {kStop}, 9},
        {"flower answered", 23, 2, 10, kAwaited, caught, {"RSP_CardsHua(55)", kStop}, 0},
        {"concealed kong answered", 27, 2, 10, kAwaited, caught, {"RSP_CardsGang(27,55)", kStop}, 0},
        {"peng answered", 24, 2, 10, kAwaited, "", {"RSP_CardsPeng()", kStop}, 0},
        {"start answered", 5, 2, 10, kAwaited, "", {"RSP_StartGame()", kStop}, 0},
        {"re-random answered", 6, 2, 10, kAwaited, "", {"AskRandomTableOk()", kStop}, 0},
        {"table state answered", 9, 2, 10, kAwaited, "", {"OnEnterGameDXXW()", kStop}, 0},
        {"enter answered", 2, 2, 10, kAwaited, "", {"onEnterGameOk()", kStop}, 0},
        {"leave answered", 7, 2, 10, kAwaited, "", {"leaveGameOk()", kStop}, 0},
        {"safe box answered", 10, 2, 10, kAwaited, words(8, {{4, 900}}), {"onNotify(8,10)", kStop}, 0},
        {"welfare answered", 19, 2, 10, kAwaited, words(12, {}), {"OnAfterApplyWel(1,12)", kStop}, 0},
        {"a code no handler names still ends the wait", 17, 2, 10, kAwaited, "", {kStop}, 0},
        {"throw failed: resync", 21, 2, 10100, kAwaited, "", {kStop}, 9},
        {"peng failed (mahjong id): resync", 24, 2, 229450, kAwaited, "", {kStop}, 9},
        {"new table failed", 8, 2, 10100, kAwaited, "", {kStop}, 0},
        {"table state failed", 9, 2, 10100, kAwaited, "", {"RSP_GetTableInfoFailed()", kStop}, 0},
        {"enter failed", 2, 2, 10100, kAwaited, "", {"enterGameFailed()", kStop}, 0},
        {"leave failed", 7, 2, 10100, kAwaited, "", {kStop, "leaveGameFailed()"}, 0},
        {"re-random failed (generic id)", 6, 2, 210060, kAwaited, "", {kStop}, 0},
        {"flower failed: no handler, the wait still ends", 23, 2, 10100, kAwaited, "", {kStop}, 0},
        {"failure of another session", 21, 2, 10100, kAwaited + 1, "", {}, 21},
        {"wait answer to a peng", 24, 2, 210050, kAwaited, "", {"RSP_CardOperateWait(24)", kStop}, 0},
        {"wait answer to a catch is not final", 22, 2, 210050, kAwaited, "", {}, 22},
        {"end answer to a kong", 25, 2, 229101, kAwaited, "", {kStop}, 0},
        {"end answer to a throw ends the wait", 21, 2, 229101, kAwaited, "", {kStop}, 0},
        {"safe box failure", 14, 2, 60005, kAwaited, words(8, {}), {"safeBoxFailed(60005,data,8)", kStop}, 0},
        {"safe box failure of another session", 14, 2, 60005, kAwaited + 1, words(8, {}), {}, 14},
        {"welfare configuration failure with its error text",
         18,
         2,
         60031,
         kAwaited,
         errorInfo,
         {"OnAfterGetWelConfig(0,29)", kStop, "ShowToast_UTF8(oops,3)"},
         0},
        {"re-entry replaces any code", 21, 1, 210210, 0, "", {"OnEnterGameDXXW()", kStop}, 0},
        {"idle table", 0, 1, 210220, 0, "", {"OnEnterGameIDLE()", kStop}, 0},
        {"enter answer by notification, session not compared",
         2,
         1,
         210200,
         0,
         "",
         {"onEnterGameOk()", kStop},
         0},
        {"enter refused", 2, 1, 210078, 0, "", {"enterGameFailed()"}, 2},
        {"leave too fast", 7, 1, 210085, 0, words(4, {{0, 30}}), {kStop, "leaveGameTooFast(30)"}, 0},
        {"leave too fast without waiting to leave", 5, 1, 210085, 0, words(4, {{0, 30}}), {}, 5},
        {"leave too fast without its seconds", 7, 1, 210085, 0, "", {kStop, "leaveGameFailed()"}, 0},
        {"leave refused", 7, 1, 210086, 0, "", {kStop, "leaveGameFailed()"}, 0},
        {"version too old", 1, 1, 212001, 0, "", {kStop}, 0},
        {"own throw notification", 21, 1, 221170, 0, thrownOwn, {kStop, "NTF_CardsThrow(2,17)"}, 0},
        {"another chair's throw", 21, 1, 221170, 0, thrownOther, {"NTF_CardsThrow(1,17)"}, 21},
        {"throw from no chair of the table", 21, 1, 221170, 0, words(88, {{4, 4}}), {}, 21},
        {"throw record too short", 21, 1, 221170, 0, thrownOther.substr(0, 84), {}, 21},
        {"caught", 0, 1, 229160, 0, caught, {"NTF_CardCaught(2,55)"}, 0},
        {"exposed kong", 0, 1, 229195, 0, words(64, {{12, 1}}), {"NTF_CardGang(229195)"}, 0},
        {"concealed kong", 0, 1, 229197, 0, words(64, {{12, 1}}), {"NTF_CardGang(229197)"}, 0},
        {"kong added to a pung", 0, 1, 229199, 0, words(64, {{12, 1}}), {"NTF_CardGang(229199)"}, 0},
        {"kong of chair -1", 0, 1, 229199, 0, words(64, {{12, -1}}), {}, 0},
        {"pre-kong", 0, 1, 229180, 0, words(32, {{0, 3}}), {"NTF_PreGangOK()"}, 0},
        {"flower", 0, 1, 229210, 0, words(44, {{12, 0}}), {"NTF_CardHua()"}, 0},
        {"pass", 0, 1, 229165, 0, words(40, {{12, 3}}), {"NTF_CardGuo()"}, 0},
        {"system message", 0, 1, 229500, 0, words(32, {{12, 1}}), {"NTF_MSG()"}, 0},
        {"start of a chair", 0, 1, 201160, 0, words(32, {{12, 1}}), {"NTF_StartGame(1)"}, 0},
        {"waiting for a table", 0, 1, 211300, 0, "", {"NTF_WaitArrageTable()"}, 0},
        {"start refused, too little",
         5,
         1,
         210541,
         0,
         words(16, {{8, 100}, {12, 500}}),
         {kStop, "onStartFailed(400,0)"},
         0},
        {"start refused, shortfall beyond an int",
         5,
         1,
         210541,
         0,
         words(16, {{8, INT_MIN}, {12, INT_MAX}}),
         {kStop, "onStartFailed(2147483647,0)"},
         0},
        {"start refused, too much",
         5,
         1,
         210542,
         0,
         words(16, {{8, 900}, {12, 500}}),
         {kStop, "onStartFailed(0,400)"},
         0},
        {"another player leaves",
         0,
         1,
         211010,
         0,
         words(32, {{0, 6001}, {28, TableHall::kTableNo}}),
         {"onPlayerAbort(6001)", "NTF_PlayerAbort()"},
         0},
        {"the own leave notice", 0, 1, 211010, 0, words(32, {{0, TableHall::kUserId}}), {}, 0},
        {"a game abort by another chair", 0, 1, 211000, 0, words(32, {{4, 1}}), {"onGameAbort(1)"}, 0},
        {"a game abort by the own chair", 0, 1, 211000, 0, words(32, {{4, own}}), {}, 0},
        {"a seat elsewhere", 8, 1, 211700, 0, words(68, {{8, 9}, {12, 1}}), {kStop, "onUserPosition()"}, 0},
        {"a player enters",
         0,
         1,
         211011,
         0,
         testing_support::soloPlayerBytes(6001, 1, TableHall::kTableNo, "b"),
         {"NTF_PlayerEnter(6001)"},
         0},
        {"a deposit changes", 0, 1, 211600, 0, words(20, {}), {"onUserDepositEvent()"}, 0},
        {"a deposit record too short", 0, 1, 211600, 0, words(16, {}), {}, 0},
        {"chat from the table", 0, 1, 211200, 0, words(164, {}), {"onChatFromTable()"}, 0},
        {"an error text", 0, 1, 60031, 0, errorInfo, {"ShowToast_UTF8(oops,3)"}, 0},
        {"an error record without its head", 0, 1, 60031, 0, "oops", {}, 0},
        {"daily limit left",
         0,
         1,
         60086,
         0,
         words(8, {{0, 300}, {4, 1000}}),
         {"showDialog(每天最多存入游戏1000两银子，今天还可以存入700两，是否现在存入？,positive)",
          "onDepositLimitPositiveClick(700)"},
         0},
        {"daily limit used up",
         0,
         1,
         60086,
         0,
         words(8, {{0, 1000}, {4, 1000}}),
         {"showDialog(您今天存入游戏的银子已达到每日上限1000两，请明天再来)"},
         0},
        {"deposit too low to start",
         0,
         1,
         211110,
         0,
         words(16, {{0, 6002}}),
         {"showDialog(玩家bob的银子不足，不能开始游戏,positive)", "onGameStartedErrorPositiveClick()"},
         0},
        {"bouts of a user",
         0,
         1,
         211134,
         0,
         words(16, {{0, 6002}, {12, 8}}),
         {"showDialog(玩家bob今天已经玩了8局，不能再开始游戏,positive)", "onGameStartedErrorPositiveClick()"},
         0},
        {"bouts of the table",
         0,
         1,
         211136,
         0,
         words(12, {{8, 16}}),
         {"showDialog(本桌已经玩了16局，不能再开始游戏,positive)", "onGameStartedErrorPositiveClick()"},
         0},
        {"a server record with an event's id is no event", 21, 1, 2, 0, "", {}, 21},
        {"an unknown id", 21, 2, 123456, kAwaited + 5, "", {}, 21},
    };
    for (const Route& r : routes) {
        // Names the row in a failure message, since all the rows share the two checks below.
        SCOPED_TRACE(r.name);
        // The rows share one fixture, so whatever a row can leave behind is put back first: the
        // running hand, the resync flag and the player that the dialogs name.
        app->GameStop();
        // A flag left set would drop every card notification before its handler, as the resync
        // test below shows.
        scene->resync = false;
        if (!bed->data->getGamePlayerByUserID(6002)) bed->addPlayer(6002, 3, "bob");
        app->GetResponse()->set(kAwaited, r.codeBefore);
        // Empties the recorded calls, including any made by the resetting just above.
        scene->take();
        deliver(r.msgType, r.id, r.session, r.data);
        EXPECT_EQ(scene->calls, r.calls);
        EXPECT_EQ(app->GetResponse()->getResponse(), r.codeAfter);
    }
}

// Some replies do more than call the scene: they act on the hall or send a request of their own.
// The new request's code then replaces the old one instead of leaving zero.
TEST_F(NotifyRouting, HandlersThatSendAskForTheNextStep) {
    // Version answered: the download folder is cleaned and the enter request replaces the wait.
    app->GetResponse()->set(kAwaited, WAITING_CHECK_VERSION);
    deliver(2, 10, kAwaited, "");
    EXPECT_EQ(notify->hall, std::vector<std::string>({"cleanupDownloadPath"}));
    EXPECT_EQ(app->GetResponse()->getResponse(), WAITING_ENTER_GAME);
    // The request layer has no connection, so the new wait is stored with session -1. The code is
    // still set, which shows that the request was attempted.
    EXPECT_EQ(app->GetResponse()->getSession(), -1) << "no connection here";

    // The hall list grows until it is cleared, unlike the scene's, which take() empties.
    notify->hall.clear();
    deliver(1, 210078, 0, "");
    EXPECT_EQ(notify->hall, std::vector<std::string>({"getFinished"}));
    notify->hall.clear();
    // Both verdicts are delivered before the check, so it covers their order too: 212003 reports a
    // new version and 212002 an old one.
    deliver(1, 212003, 0, "");
    deliver(1, 212002, 0, "");
    EXPECT_EQ(notify->hall, std::vector<std::string>({"onCheckVersionNew", "onCheckVersionOld"}));
}

TEST_F(NotifyRouting, ResyncDropsCardNotificationsBeforeAnyHandler) {
    const std::string thrown = words(88, {{0, TableHall::kUserId}, {4, TableHall::kChairNo}, {84, 3}});
    // The card notifications that the resync flag must hold back. A new card message needs its id
    // here as well to be covered.
    const int card[] = {221170, 229160, 229165, 229170, 229175, 229180,
                        229185, 229190, 229195, 229197, 229199, 229210};
    scene->resync = true;
    for (int id : card) {
        SCOPED_TRACE(id);
        // Set again for each id, so that a wait ended by one id could not hide the same mistake in
        // the next.
        app->GetResponse()->set(kAwaited, WAITING_THROW_CARDS);
        scene->take();
        // The records are complete, so only the flag can explain the silence. The own chair is
        // written at 0 and at 12 because a catch carries it at the first offset and a kong at the
        // second.
        deliver(1, id, 0,
                id == 221170 ? thrown : words(64, {{0, TableHall::kChairNo}, {12, TableHall::kChairNo}}));
        // Even as a reply of the awaited session: no pre-pass, no handler.
        deliver(2, id, kAwaited, words(64, {}));
        EXPECT_TRUE(scene->calls.empty()) << ::testing::PrintToString(scene->calls);
        // Outside a resync the own throw notice ends this wait, as the routes show. The unchanged
        // code therefore proves that the message was dropped before that step as well.
        EXPECT_EQ(app->GetResponse()->getResponse(), WAITING_THROW_CARDS);
    }
    scene->take();
    // The flag is still set and the throw still awaited here, so the start notice and the ordinary
    // reply show that only the listed ids are held back.
    deliver(1, 201160, 0, words(32, {{12, 0}}));
    deliver(2, 10, kAwaited, "");
    EXPECT_EQ(scene->calls, std::vector<std::string>({"NTF_StartGame(0)", "RSP_CardsThrow(null)", kStop}))
        << "other ids pass while the flag is set";
}

// Two separate reasons to ignore the notices: first a running hand, then looking on. GameStop
// comes between them, so the second part rests on looking on alone.
TEST_F(NotifyRouting, PlayerNoticesIgnoredWhileAHandRunsOrLookingOn) {
    app->GameRun();
    deliver(1, 211010, 0, words(32, {{0, 6001}}));
    deliver(1, 211300, 0, "");
    app->GameStop();
    app->SetLookOn(1);
    deliver(1, 211010, 0, words(32, {{0, 6001}}));
    EXPECT_TRUE(scene->calls.empty()) << ::testing::PrintToString(scene->calls);
}

TEST_F(NotifyRouting, ConnectionEventsAndTheErrorCounter) {
    // A connection event needs both its own message type and the mark in nReserved, with the event
    // code in the request id. It carries no data, so nothing has to be cleared afterwards. A
    // server record that merely has the same id is not taken for one, as the routes check.
    auto event = [&](int code) {
        REQUEST r;
        std::memset(&r, 0, sizeof r);
        r.nMsgType = kMCMsgTypeEvent;
        r.nReserved = kMCConnectionEventMark;
        r.nRequestID = code;
        _tagCONTEXT_HEAD head;
        std::memset(&head, 0, sizeof head);
        notify->onDataReceived(nullptr, &head, &r);
    };
    // The steps build on each other through the error counter, so their order matters. Without a
    // running hand, an error leads straight back to the room and is not counted.
    event(UR_SOCKET_ERROR);
    EXPECT_EQ(scene->take(), std::vector<std::string>({"backToRoom()"})) << "no hand: back to the lobby";
    EXPECT_EQ(notify->GetErrorCount(), 0);
    app->GameRun();
    // During a hand the first error shows the waiting board and counts 1. A second one before any
    // connection gives up and hides the board again.
    event(UR_SOCKET_ERROR);
    EXPECT_EQ(scene->take(), std::vector<std::string>({"socketError()", "board shown"}));
    EXPECT_EQ(notify->GetErrorCount(), 1);
    event(UR_SOCKET_ERROR);
    EXPECT_EQ(scene->take(), std::vector<std::string>({"reconnectionFailed()", "board hidden"}));
    // A successful connection sets the counter back to zero and starts over with the version
    // check, so a later error counts as a first one again.
    event(UR_SOCKET_CONNECT);
    EXPECT_EQ(notify->GetErrorCount(), 0);
    EXPECT_EQ(scene->take(), std::vector<std::string>({"socketConnect()"}));
    EXPECT_EQ(app->GetResponse()->getResponse(), WAITING_CHECK_VERSION) << "the version check went out";
    // A closed connection leads to the login scene and not to the room, although the hand is still
    // marked as running.
    event(UR_SOCKET_CLOSED);
    EXPECT_EQ(scene->take(), std::vector<std::string>({"backToLoginScene()"}));

    testing_support::TestGameNotify second(scene.get(), app.get());
    EXPECT_EQ(second.GetErrorCount(), 0) << "each table counts its own errors";
}

TEST_F(NotifyRouting, LotteryAndBroadcastTextsInGbk) {
    testing_support::IconvOracle toGbk("CP936", "UTF-8");
    // The expected texts are written in UTF-8 here and converted, because the scene is handed GBK
    // bytes. A failed conversion is reported where it happens.
    auto gbk = [&](const std::string& utf8) {
        std::string out;
        EXPECT_TRUE(toGbk.convert(utf8, out));
        return out;
    };
    struct Case {
        const char* name;
        int id;
        std::string data;
        std::string call;
    };
    // Text appended after the 40-byte record replaces the summary that would otherwise be put
    // together from the numbers.
    std::string readWithText = words(40, {{4, 1}});
    putText(readWithText, 40, gbk("服务器"));
    // The values differ so that each can be traced: the prize of 20 is at 8, and the summary then
    // takes 3, 5, 6, 7 and 4 from the offsets 12, 20, 24, 28 and 16. The prize's name starts at
    // 32.
    std::string draw = words(48, {{4, 1}, {8, 20}, {12, 3}, {16, 4}, {20, 5}, {24, 6}, {28, 7}});
    putText(draw, 32, gbk("银子"));
    std::string drawCode = draw;
    // A code after the 48 bytes changes the wording: it is printed after the name, and the amount
    // of 20 is left out.
    putText(drawCode, 48, "A7");
    // The negative value at 4 means no prize, and the message is then shown alone. Its 20 bytes
    // from offset 32 run to 52, beyond the 48-byte record, and must not be cut there.
    std::string drawFailed = words(48, {{4, -1}});
    putText(drawFailed, 32, std::string(20, 'm'));  // a server message past the name field
    std::string broadcast = words(52, {{16, 1}});
    // The sender's field ends at byte 52, exactly where the message begins. Reading it as an
    // ordinary terminated string would run on into "hello".
    putText(broadcast, 20, std::string(32, 's'));  // the sender fills its 32 bytes without a NUL
    putText(broadcast, 52, "hello");
    std::string otherKind = broadcast;
    // The same broadcast with 2 instead of 1 at offset 16, so only the kind can explain why
    // nothing is shown at the end of the test.
    putLe32(otherKind, 16, 2);
    // The read and write records hold the same numbers at the same offsets but mean different
    // things: the value 1 at offset 4 is printed as the first figure for a read and as the fourth
    // for a write. Sharing one layout between the two would fail here.
    const Case cases[] = {
        {"lottery read", 214100, words(40, {{4, 1}, {8, 2}, {12, 3}, {16, 4}, {20, 5}}),
         "ShowToast_UTF8(" + gbk("剩余：1, 已玩：2, 3局一抽, 最大：4, 已用：5") + ",3)"},
        {"lottery read with the server's text", 214100, readWithText,
         "ShowToast_UTF8(" + gbk("服务器") + ",3)"},
        {"lottery write", 214101, words(24, {{4, 1}, {8, 2}, {12, 3}, {16, 4}, {20, 5}}),
         "ShowToast_UTF8(" + gbk("剩余：3, 已玩：4, 2局一抽, 最大：1, 已用：5") + ",3)"},
        {"a prize", 214102, draw,
         "ShowDialogInfo_UTF8(" + gbk("抽中银子20\r\n剩余：3, 已玩：5,\r\n6局一抽, \r\n最大：7, 已用：4") +
             ")"},
        {"a prize with a code", 214102, drawCode,
         "ShowDialogInfo_UTF8(" +
             gbk("抽中银子, 代号A7\r\n剩余：3, 已玩：5,\r\n6局一抽, \r\n最大：7, 已用：4") + ")"},
        {"no prize", 214102, drawFailed, "ShowDialogInfo_UTF8(" + std::string(20, 'm') + ")"},
        {"a lottery broadcast", 214103, broadcast,
         "ShowToast_UTF8(" + gbk("[抽奖广播]来自:" + std::string(32, 's') + ",信息:hello") + ",3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->take();
        deliver(1, c.id, 0, c.data);
        // Exactly one call is expected, compared byte for byte in GBK, with the toast's duration
        // argument included.
        EXPECT_EQ(scene->calls, std::vector<std::string>({c.call}));
    }
    scene->take();
    // Delivered after the list has been emptied, so an empty list means that this message produced
    // no call.
    deliver(1, 214103, 0, otherKind);
    EXPECT_TRUE(scene->calls.empty());
}

}  // namespace
