// The receive path: each code, with the pending operation and session it meets and the delegate's
// answer, becomes its delegate calls and, where its row says so, the code's general text.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/StringUtils.h"
#include "testing/standins/HallBedTest.h"

using testing_support::HallTestbed;
using testing_support::RecordBuilder;

namespace {

using Setup = std::function<void(CoreImpl&)>;

// Rows are filled by position, so a new field must go at the same place in each initialiser below.
// A null setup leaves no request pending, and an empty calls list demands that the delegate hears
// nothing at all.
struct Row {
    const char* label;
    int code;
    Setup setup;       // the request whose operation is pending (null: none)
    int msgType;       // 2 reply, 1 notice
    bool sameSession;  // the head carries the pending session
    std::map<std::string, int> results;
    std::string record;
    std::vector<std::string> calls;  // "TEXT" stands for onOtherMessage with the code's general text
};

// A code without a text gives an empty string here, because building a std::string from a null
// pointer is undefined.
std::string text(int code) {
    const char* t = StringUtils::getReturnString(static_cast<unsigned>(code));
    return t ? t : "";
}

class CoreDispatch : public testing_support::HallBedTest {
protected:
    void SetUp() override {
        HallBedTest::SetUp();
        ASSERT_TRUE(bed_->startHall());
        ASSERT_TRUE(bed_->connectHall());
        bed_->hall.setSilent(true);  // replies come from the rows
    }
    // Hands a record straight to onDataReceived, without a socket. The bytes, the request and the
    // head are locals, so pointers into them hold only for the length of that call.
    void feed(int code, int msgType, int session, const std::string& record, mc::MCClient* client) {
        std::vector<unsigned char> data(record.begin(), record.end());
        REQUEST r = {};
        r.nMsgType = msgType;
        r.nRequestID = code;
        // The length is that of the record string, which is how the short rows make a record end
        // early: a row with 20 bytes announces 20.
        r.nDataLen = static_cast<int32_t>(data.size());
        // An empty vector may return any pointer from data(), so a record without bytes is given a
        // definite null.
        r.pData = data.empty() ? nullptr : data.data();
        _tagCONTEXT_HEAD head = {};
        head.lSession = session;
        bed_->core->onDataReceived(client, &head, &r);
    }

    // Plays one row: drop what the previous row left pending, send the setup request, then clear
    // the delegate so that calls made while sending do not count. The prepared results go in after
    // that clear and before feed, since the handlers ask for them during dispatch.
    void run(const Row& row) {
        CoreImpl& core = *bed_->core;
        core.clearStatus();
        if (row.setup) row.setup(core);
        bed_->delegate.clear();
        bed_->delegate.results = row.results;
        // Read after the setup, because sending the request is what stores the session. Adding
        // 1000 gives a head that differs from the pending session whatever its value.
        int session = core.pendingHallSession();
        feed(row.code, row.msgType, row.sameSession ? session : session + 1000, row.record,
             core.hallClient());
        std::vector<std::string> expected;
        // The text is looked up at run time, so a row with code 1000 expects onOtherMessage with
        // whatever wording the table holds for 1000.
        for (const std::string& c : row.calls)
            expected.push_back(c == "TEXT" ? "onOtherMessage(" + text(row.code) + ")" : c);
        // Comparing whole vectors checks order, arguments and the absence of extra calls. EXPECT
        // lets the remaining rows run after a mismatch, and the label tells which row it was.
        EXPECT_EQ(bed_->delegate.calls, expected) << row.label;
    }
};

const Setup kLogin = [](CoreImpl& c) { c.login("tester", "secret99"); };
const Setup kAreas = [](CoreImpl& c) { c.fetchAreas(); };
const Setup kRooms = [](CoreImpl& c) { c.fetchRooms(3); };
const Setup kMoveSafe = [](CoreImpl& c) { c.moveSaveDeposit(10, 1); };
const Setup kQuick = [](CoreImpl& c) { c.quickSignup(); };
const Setup kUserWeb = [](CoreImpl& c) { c.getUserWebSign(); };
// The last argument is the operation number to store as pending. 41 has no handler for code 10, so
// that row expects the overlay to be hidden and nothing more.
const Setup kHttp = [](CoreImpl& c) { c.httpGetRequest(1, "u", 41); };

// The count is passed apart from the ids so that a record can claim more than it holds. areas(5,
// {7}) is 16 + 108 = 124 bytes announcing five entries, and the row expects one area to be
// reported.
std::string areas(int count, std::vector<int> ids) {
    RecordBuilder b(16 + 108 * ids.size());
    b.word(0, count);
    for (size_t i = 0; i < ids.size(); ++i) b.word(16 + 108 * i, ids[i]);
    return b.bytes();
}

// Each 420-byte entry has its id at offset 0 and its order value at offset 16. For {{31, 5}, {32,
// 1}} the ids land at 16 and 436, the order values at 32 and 452, and the record is 856 bytes.
std::string rooms(std::vector<std::pair<int, int>> idAndOrder) {
    RecordBuilder b(16 + 420 * idAndOrder.size());
    b.word(0, static_cast<int32_t>(idAndOrder.size()));
    for (size_t i = 0; i < idAndOrder.size(); ++i)
        b.word(16 + 420 * i, idAndOrder[i].first).word(16 + 420 * i + 16, idAndOrder[i].second);
    return b.bytes();
}

TEST_F(CoreDispatch, CodesBecomeTheirDelegateCallsAndTexts) {
    // An empty text would let a TEXT row pass on a bare onOtherMessage(), so two of the codes used
    // that way are checked before the table runs.
    ASSERT_FALSE(text(1000).empty());
    ASSERT_FALSE(text(60027).empty());
    // The words at 4, 8 and 24 come back as 2/0/999. The short row cuts this record to 20 bytes,
    // before the word at 24, and expects no call.
    const std::string pay = RecordBuilder(112).word(4, 2).word(8, 0).word(24, 999).bytes();
    // The text begins at 72, right after the word that becomes the second argument, and has no
    // closing zero byte, so the reader must stop at the end of the data.
    const std::string admin = RecordBuilder(72).word(68, 9).raw(72, "hello").bytes();
    // Announces three users but has room for two: entries start at 20 and 28, eight bytes apart,
    // and the record ends at 36. The row expects 2.
    const std::string users = RecordBuilder(20 + 16).word(0, 3).word(20, 1).word(28, 2).bytes();
    const std::string quick = RecordBuilder(96).text(0, 32, "quick1").text(32, 32, "pw1").bytes();
    const std::string sign = RecordBuilder(12).word(0, 12).raw(8, "ab").bytes();

    // Code 10 says nothing about its content: the pending operation decides whether the record is
    // read as areas, rooms, a sign-up or a signature. In the rows of type 2 with the matching
    // session, onHideWaitingProcess comes before any handler. For the login-object and password
    // rows, a delegate result of 1 adds the general text after the specific call, and without a
    // result that text is left out.
    const std::vector<Row> rows = {
        {"areas",
         10,
         kAreas,
         2,
         true,
         {},
         areas(2, {1, 2}),
         {"onHideWaitingProcess()", "onGetAreasSucceed(2)"}},
        {"areas, other session", 10, kAreas, 2, false, {}, areas(2, {1, 2}), {}},
        {"areas, count past the data",
         10,
         kAreas,
         2,
         true,
         {},
         areas(5, {7}),
         {"onHideWaitingProcess()", "onGetAreasSucceed(1)"}},
        {"areas, short head", 10, kAreas, 2, true, {}, std::string(8, '\0'), {"onHideWaitingProcess()"}},
        {"rooms by lay order",
         10,
         kRooms,
         2,
         true,
         {},
         rooms({{31, 5}, {32, 1}}),
         {"onHideWaitingProcess()", "onGetRoomsSucceed(2)"}},
        {"op outside the table", 10, kHttp, 2, true, {}, "", {"onHideWaitingProcess()"}},
        {"notice code 10", 10, kAreas, 1, true, {}, areas(1, {1}), {}},
        {"quick sign-up",
         10,
         kQuick,
         2,
         true,
         {},
         quick,
         {"onHideWaitingProcess()", "onQuickSignUpSucceed(quick1,pw1,16)"}},
        {"user web sign",
         10,
         kUserWeb,
         2,
         true,
         {},
         sign,
         {"onHideWaitingProcess()", "onGetUserWebSignSucceed(uid=12&sign=ab)"}},
        {"not exist, login",
         1000,
         kLogin,
         2,
         true,
         {},
         "",
         {"onHideWaitingProcess()", "onLoginObjectNotExsit()"}},
        {"not exist, login, result 1",
         1000,
         kLogin,
         2,
         true,
         {{"onLoginObjectNotExsit", 1}},
         "",
         {"onHideWaitingProcess()", "onLoginObjectNotExsit()", "TEXT"}},
        {"not exist, other op", 1000, kAreas, 2, true, {}, "", {"onHideWaitingProcess()", "TEXT"}},
        {"not exist, nothing pending", 1000, nullptr, 1, false, {}, "", {"TEXT"}},
        {"hard id, login, result 1",
         60027,
         kLogin,
         2,
         true,
         {{"onLoginHardIdMisMatch", 1}},
         "",
         {"onHideWaitingProcess()", "onLoginHardIdMisMatch()", "TEXT"}},
        {"deposit short, matched",
         60005,
         kMoveSafe,
         2,
         true,
         {},
         "",
         {"onHideWaitingProcess()", "onMoveSafeDepositNotEnough()"}},
        {"deposit short, other session", 60005, kMoveSafe, 2, false, {}, "", {}},
        {"password wrong", 1020, nullptr, 1, false, {}, "", {"onLoginPasswordWrong()"}},
        {"password wrong, result 1",
         1020,
         nullptr,
         1,
         false,
         {{"onLoginPasswordWrong", 1}},
         "",
         {"onLoginPasswordWrong()", "TEXT"}},
        {"system locked", 60019, nullptr, 1, false, {}, "", {"onSystemLocked()", "TEXT"}},
        {"room score", 60067, nullptr, 1, false, {}, "", {"onOtherMessage(HLS_ROOMSCORE_NOTENOUGH2)"}},
        {"pay result", 115600, nullptr, 1, false, {}, pay, {"onPayResult(2/0/999)"}},
        {"pay result, short", 115600, nullptr, 1, false, {}, pay.substr(0, 20), {}},
        {"experience",
         60006,
         nullptr,
         1,
         false,
         {},
         RecordBuilder(8).word(0, 3).word(4, 4).bytes(),
         {"onExperienceNotEnough(3,4)"}},
        {"experience, short", 60006, nullptr, 1, false, {}, RecordBuilder(4).word(0, 3).bytes(), {}},
        {"admin message, unterminated", 50803, nullptr, 1, false, {}, admin, {"onAdminMsgToRoom(hello,9)"}},
        {"level text, unterminated",
         80703,
         nullptr,
         1,
         false,
         {},
         std::string("\x01\0\0\0Lv5", 7),
         {"onGetGameLevelOk(Lv5)"}},
        {"room users, count past the data", 80702, nullptr, 1, false, {}, users, {"onGetRoomUsersOk(2)"}},
        {"login success, short", 60090, kLogin, 1, false, {}, std::string(100, '\0'), {}},
        {"room entry, short", 70000, nullptr, 1, false, {}, std::string(40 + 120, '\0'), {}},
        {"kicked off", 80103, nullptr, 1, false, {}, "", {"onKickedOffLogonAgain()"}},
        {"unknown code with a text", 60101, nullptr, 1, false, {}, "", {"onUserForbidden()", "TEXT"}},
        {"unknown code", 12345, nullptr, 1, false, {}, "", {}},
    };
    // The rows share one fixture and one connection; clearStatus at the start of run is what keeps
    // them apart.
    for (const Row& row : rows) run(row);
    // The short pay row runs after the full one and must leave its total alone. The check relies
    // on lastPay outliving the delegate.clear() that run makes for each later row.
    EXPECT_EQ(bed_->delegate.lastPay.total, 999);
}

TEST_F(CoreDispatch, RoomsArriveInLayOrderAndAreasInArrivalOrder) {
    run({"rooms",
         10,
         kRooms,
         2,
         true,
         {},
         rooms({{31, 5}, {32, 1}, {33, 5}}),
         {"onHideWaitingProcess()", "onGetRoomsSucceed(3)"}});
    // Room 32 has order value 1 and comes first. Rooms 31 and 33 tie at 5 and must keep their
    // arrival order, so the sort has to be stable.
    EXPECT_EQ(bed_->delegate.lastRooms, (std::vector<int>{32, 31, 33}));
    run({"areas",
         10,
         kAreas,
         2,
         true,
         {},
         areas(3, {9, 4, 6}),
         {"onHideWaitingProcess()", "onGetAreasSucceed(3)"}});
    EXPECT_EQ(bed_->delegate.lastAreas, (std::vector<int>{9, 4, 6}));
}

TEST_F(CoreDispatch, AMatchedReplyClearsThePendingOperation) {
    CoreImpl& core = *bed_->core;
    core.login("tester", "secret99");
    int session = core.pendingHallSession();
    // With 104 bytes the login record is long enough to be accepted, while the table's 100-byte
    // record for the same code yields no call. The user id is its first word.
    feed(60090, 2, session, RecordBuilder(104).word(0, 4242).bytes(), core.hallClient());
    EXPECT_EQ(core.pendingHallOp(), 0);
    // The reply built here sets only the user id, so the name has to come from what login was
    // given.
    EXPECT_EQ(core.getLastGbName(), "tester");
    EXPECT_EQ(core.logonRecord().userId, 4242);
    // A late op-dependent code no longer reaches the login handler.
    bed_->delegate.clear();
    // Uses the session saved before the reply, so that this message carries the old login's
    // session and only the cleared operation can keep it from the login handler.
    feed(1000, 1, session, "", core.hallClient());
    EXPECT_EQ(bed_->delegate.calls, std::vector<std::string>{"onOtherMessage(" + text(1000) + ")"});
}

TEST_F(CoreDispatch, WebSignatureJoinsTheActivationAddress) {
    CoreImpl& core = *bed_->core;
    RecordBuilder activate(136);
    // The fields lie back to back: the token takes 32 bytes from 8 to 40, the address 96 bytes
    // from 40 to 136.
    activate.word(0, 77).text(8, 32, "token").text(40, 96, "http://web.test/act?x=1");
    // Counted before feed, because handling the notice is what sends request 30121; the wait below
    // then looks for one more.
    size_t before = bed_->hall.count(30121);
    feed(60081, 1, 0, activate.bytes(), core.hallClient());
    ASSERT_TRUE(HallTestbed::pump([&] { return static_cast<size_t>(bed_->hall.count(30121)) > before; }));
    EXPECT_EQ(bed_->hall.requestsWith(30121).back().integer("word0"), 77);
    EXPECT_EQ(bed_->hall.requestsWith(30121).back().text("token"), "token");
    bed_->delegate.clear();
    // The pending session is read again here, since request 30121 has replaced any earlier one.
    // Its reply is code 10, read as a signature because that request is the pending operation.
    feed(10, 2, core.pendingHallSession(), RecordBuilder(12).word(0, 12).raw(8, "ab").bytes(),
         core.hallClient());
    // The stored address already contains a question mark, so the signature has to be joined to it
    // with an ampersand.
    EXPECT_EQ(bed_->delegate.argsOf("onGetWebSignSucceed"),
              std::vector<std::string>{"http://web.test/act?x=1&uid=12&sign=ab"});
}

TEST_F(CoreDispatch, ConnectionEventsHideTheOverlayFirst) {
    CoreImpl& core = *bed_->core;
    REQUEST r = {};
    r.nMsgType = kMCMsgTypeEvent;
    // The event type and this mark together make the record a connection event. The last check in
    // this test sends a socket event's id without them.
    r.nReserved = kMCConnectionEventMark;
    r.nRequestID = UR_SOCKET_CLOSED;
    // Leaves a request waiting, so that the closed socket has an overlay to hide and a wait to
    // end.
    core.fetchAreas();
    bed_->delegate.clear();
    // The head is null, so the event path must work without reading a session from it.
    core.onDataReceived(core.hallClient(), nullptr, &r);
    EXPECT_EQ(bed_->delegate.calls,
              (std::vector<std::string>{"onHideWaitingProcess()", "onHallSocketError()"}));
    EXPECT_FALSE(core.isHallWaiting());

    // A server record of type 1 with id 3 is not a connection event.
    bed_->delegate.clear();
    feed(UR_SOCKET_CONNECT, 1, 0, "", core.hallClient());
    EXPECT_TRUE(bed_->delegate.calls.empty());
}

}  // namespace
