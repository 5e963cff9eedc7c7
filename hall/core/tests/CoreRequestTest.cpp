// Requests of the hall protocol client as the loopback stand-ins decode them with their own tables.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "testing/standins/HallBedTest.h"
#include "testing/wire/ClientProbe.h"

using testing_support::DecodedRequest;
using testing_support::HallTestbed;

namespace {

class CoreRequests : public testing_support::HallBedTest {
protected:
    void SetUp() override {
        HallBedTest::SetUp();
        addTester();
    }

    // Waits for onLogonSucceed, because later requests take the user id 4242 from the login reply.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void loggedIn() {
        ASSERT_TRUE(bed_->startHall());
        ASSERT_TRUE(bed_->connectHall());
        core().login("tester", "secret99");
        ASSERT_TRUE(HallTestbed::pump([&] { return bed_->delegate.count("onLogonSucceed") > 0; }));
    }

    // The port goes in as text, which is the form connectRoom parses. The wait matters because
    // requests made before the connection is up would be reported as failed sends.
    void roomConnected() {
        ASSERT_TRUE(bed_->startRoom());
        core().connectRoom("127.0.0.1", std::to_string(bed_->room.port()).c_str());
        ASSERT_TRUE(HallTestbed::pump([&] { return bed_->delegate.count("onRoomSocketConnected") > 0; }));
    }

    // Sends one request and returns the stand-in's reading of it.
    DecodedRequest sent(testing_support::Standin& server, int id, const std::function<void()>& send) {
        // Some ids have been sent before, such as 30010 during the connection, so waiting for any
        // request with the id could return an old one. The count taken first makes the wait end on
        // a new arrival.
        size_t before = server.requestsWith(id).size();
        send();
        EXPECT_TRUE(HallTestbed::pump([&] { return server.requestsWith(id).size() > before; })) << id;
        std::vector<DecodedRequest> all = server.requestsWith(id);
        // After a timeout the list can be empty, and back() on an empty vector is undefined, so
        // the caller gets a blank request and its field checks fail instead.
        return all.empty() ? DecodedRequest() : all.back();
    }

    // Compares only the fields a case names; others in the record are not looked at. The ASSERT
    // stops at a missing field before the iterator is read.
    static void expectFields(const DecodedRequest& d, const std::map<std::string, std::string>& fields,
                             const char* label) {
        EXPECT_TRUE(d.problem.empty()) << label << ": " << d.problem;
        for (const auto& f : fields) {
            auto it = d.fields.find(f.first);
            ASSERT_NE(it, d.fields.end()) << label << " has no field " << f.first;
            EXPECT_EQ(it->second, f.second) << label << "." << f.first;
        }
    }
};

TEST_F(CoreRequests, HallRecordsCarryTheNamedFields) {
    loggedIn();
    // The connect-time version check, the hall-list request after its reply, and the login.
    expectFields(bed_->hall.requestsWith(30002).at(0),
                 {{"major", "3"}, {"minor", "2"}, {"build", "17"}, {"gameId", "364"}, {"platform", "AND"}},
                 "30002");
    // Index 0 picks the request made during the connection, and at() throws if there is none,
    // which googletest reports as a failure.
    expectFields(bed_->hall.requestsWith(30010).at(0),
                 {{"kind", "1"}, {"agentGroup", "7"}, {"flags", "2049"}}, "30010 hall list");
    expectFields(bed_->hall.requestsWith(30100).at(0),
                 {{"agentGroup", "7"},
                  {"kind", "1"},
                  {"flags", "0"},
                  {"name", "tester"},
                  {"password", "secret99"},
                  {"hardId", "HARD-0001"},
                  {"systemId", "android-4.4-sys"},
                  {"imei", "356938035643809"},
                  {"sysVer", "19"},
                  {"hallBuild", "17"},
                  {"gameId", "364"},
                  {"hallVersion", std::to_string((3 << 16) | 2)}},
                 "30100");
    // The value depends on how fast the loopback reply came, so only its sign can be checked.
    EXPECT_GE(bed_->hall.requestsWith(30100).at(0).integer("latency"), 0);
    // From here requests stay unanswered, so the cases check what is sent without replies changing
    // the session in between.
    bed_->hall.setSilent(true);

    struct Case {
        const char* label;
        int id;
        std::function<void(CoreImpl&)> send;
        std::map<std::string, std::string> fields;
    };
    // The fields mix call arguments with values the core adds by itself, such as the agent group
    // and versions. A version packs its major part into the high 16 bits: (2 << 16) | 5 is 131077.
    // Note the two withdrawals: both are called with 555, but the safe one carries it as keyResult
    // while the back one carries 0.
    const std::vector<Case> cases = {
        {"update list", 30010, [](CoreImpl& c) { c.getUpdateServer(); }, {{"kind", "3"}, {"flags", "2048"}}},
        {"areas",
         30011,
         [](CoreImpl& c) { c.fetchAreas(); },
         {{"flags", "2048"}, {"agentGroup", "7"}, {"appVersion", std::to_string((2 << 16) | 5)}}},
        {"rooms", 30012, [](CoreImpl& c) { c.fetchRooms(11); }, {{"areaId", "11"}, {"flags", "2050"}}},
        {"dxxw", 30013, [](CoreImpl& c) { c.getDXXWRoom(5); }, {{"value", "5"}, {"agentGroup", "7"}}},
        {"level", 30015, [](CoreImpl& c) { c.getLevel(); }, {{"gameId", "364"}}},
        {"assist", 30016, [](CoreImpl& c) { c.getAssistSvr(); }, {{"agentGroup", "7"}}},
        {"logoff", 30101, [](CoreImpl& c) { c.logoff(); }, {{"userId", "4242"}, {"imei", "356938035643809"}}},
        {"random key",
         30120,
         [](CoreImpl& c) { c.getRndKey(); },
         {{"kind", "1"}, {"userId", "4242"}, {"name", "tester"}, {"flags", "2048"}}},
        {"user web sign",
         30122,
         [](CoreImpl& c) { c.getUserWebSign(); },
         {{"userId", "4242"}, {"password", "secret99"}}},
        {"sign-up",
         30140,
         [](CoreImpl& c) { c.signUp("newbie", "pass1234", 1, 88, 16); },
         {{"nickSex", "1"},
          {"regType", "16"},
          {"name", "newbie"},
          {"password", "pass1234"},
          {"imsi", "460001234567890"},
          {"simSerial", "89860012345678901234"},
          {"recommenderId", "88"},
          {"sysVer", "19"}}},
        {"reset password",
         30141,
         [](CoreImpl& c) { c.resetPassword("tester", "newpass1"); },
         {{"name", "tester"}, {"password", "newpass1"}, {"imsi", "460001234567890"}}},
        {"quick sign-up",
         30142,
         [](CoreImpl& c) { c.quickSignup(); },
         {{"flags", "2048"}, {"recommenderId", "0"}}},
        {"nick sex", 30143, [](CoreImpl& c) { c.regNickInfo(1); }, {{"userId", "4242"}, {"sex", "1"}}},
        {"rename",
         30144,
         [](CoreImpl& c) { c.modifyUserName(4242, "renamed"); },
         {{"userId", "4242"}, {"name", "renamed"}}},
        {"name query", 30160, [](CoreImpl& c) { c.queryUserName("abc"); }, {{"name", "abc"}}},
        {"safe query", 30161, [](CoreImpl& c) { c.querySafeDeposit(4242); }, {{"userId", "4242"}}},
        {"game info", 30162, [](CoreImpl& c) { c.queryUserGameInfo(4242); }, {{"flags", "2048"}}},
        {"salary query", 30163, [](CoreImpl& c) { c.querySalaryDeposit(4242); }, {{"gameId", "364"}}},
        {"back query", 30164, [](CoreImpl& c) { c.queryBackDeposit(4242); }, {{"gameId", "364"}}},
        {"member", 30165, [](CoreImpl& c) { c.queryMember(4242); }, {{"userId", "4242"}}},
        {"safe out",
         30180,
         [](CoreImpl& c) { c.moveSaveDeposit(100, 555); },
         {{"userId", "4242"}, {"amount", "100"}, {"keyResult", "555"}}},
        {"safe in",
         30181,
         [](CoreImpl& c) { c.transferSafeDeposit(200); },
         {{"amount", "200"}, {"one", "1"}}},
        {"salary", 30182, [](CoreImpl& c) { c.takeSalaryDeposit(4242, 30); }, {{"amount", "30"}}},
        {"back out",
         30184,
         [](CoreImpl& c) { c.moveBackDeposit(100, 555); },
         {{"amount", "100"}, {"keyResult", "0"}}},
        {"back in",
         30185,
         [](CoreImpl& c) { c.transferBackDeposit(300); },
         {{"gameId2", "364"}, {"amount", "300"}, {"one", "1"}}},
        {"wealth", 30190, [](CoreImpl& c) { c.queryWealth(4242); }, {{"userId", "4242"}}},
        {"exchange", 30191, [](CoreImpl& c) { c.exchangeWealth(4242, 12.5); }, {{"amount", "12.500000"}}},
        {"attribute", 30210, [](CoreImpl& c) { c.updateUserSpecifyInfo(4242, 2); }, {{"kind", "2"}}},
    };
    // The cases share one login and run in this order. Those after logoff still expect user id
    // 4242, so sending a logoff must not wipe the stored login.
    for (const Case& c : cases) {
        DecodedRequest d = sent(bed_->hall, c.id, [&] { c.send(core()); });
        expectFields(d, c.fields, c.label);
        if (d.fields.count("hardId")) {
            EXPECT_EQ(d.text("hardId"), "HARD-0001") << c.label;
        }
    }
    // The message after the macro is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(bed_->hall.problems().empty()) << bed_->hall.problems().front();
}

TEST_F(CoreRequests, VariableRecordsFollowTheirLengths) {
    loggedIn();
    bed_->hall.setSilent(true);
    std::vector<int> ids(300);
    for (int i = 0; i < 300; ++i) ids[i] = 1000 + i;
    DecodedRequest users = sent(bed_->hall, 30014, [&] { core().getRoomUsers(300, ids.data()); });
    // The list is capped at 256 ids although 300 were passed: 256 * 4 = 1024 bytes of ids plus 24
    // bytes ahead of them make 1048.
    EXPECT_EQ(users.size, 1048u);
    EXPECT_EQ(users.integer("count"), 256);

    struct Url {
        size_t length;
        size_t size;
    };
    // The length counts the closing zero. For 2000 characters, 2001 + 76 bytes of other fields
    // give 2077. For 10 characters the record is still 1100, which is 76 + 1024, so a short
    // address travels in a space of fixed size and only a longer one makes the record grow.
    for (Url u : {Url{10, 1100}, Url{2000, 2077}}) {
        std::string url(u.length, 'u');
        DecodedRequest d = sent(bed_->hall, 30200, [&] { core().httpGetRequest(3, url.c_str(), 41); });
        EXPECT_EQ(d.size, u.size);
        EXPECT_EQ(d.integer("urlSize"), static_cast<int64_t>(u.length + 1));
        EXPECT_EQ(d.text("url"), url);
        // The caller picks the operation number for this request, and the core stores it as
        // pending in place of one of its own.
        EXPECT_EQ(core().pendingHallOp(), 41);
    }
}

TEST_F(CoreRequests, RoomEntryAndGuardedRoomRequests) {
    loggedIn();
    // The delegate is asked for the current area and room, so it is given the same 11 and 21 that
    // the calls below pass.
    bed_->delegate.currentAreaId = 11;
    bed_->delegate.currentRoomId = 21;
    roomConnected();

    // Leave-room before an enter-room success is not sent: the later refresh proves the order.
    core().leaveRoom(11, 21);
    // Both requests would use the same connection, which keeps their order: once 30522 has
    // arrived, a 30501 sent earlier would have been counted.
    sent(bed_->room, 30522, [&] { core().refreshMember(4242, 21, 3); });
    EXPECT_EQ(bed_->room.count(30501), 0);

    DecodedRequest enter = sent(bed_->room, 30500, [&] { core().enterRoom(11, 21, 9); });
    expectFields(enter,
                 {{"userId", "4242"},
                  {"areaId", "11"},
                  {"roomId", "21"},
                  {"gameVid", "9"},
                  {"gameId", "364"},
                  {"appMajor", "2"},
                  {"appMinor", "5"},
                  {"appBuild", "31"},
                  {"flags", "2048"},
                  {"uniqueId", "U-4242"},
                  {"physAddr", "020000aabbcc"},
                  {"screen", std::to_string(1280 | (720 << 16))}},
                 "30500");
    // The stand-in seats nobody, so the client asks for a new table by itself.
    ASSERT_TRUE(HallTestbed::pump([&] { return bed_->room.count(30520) == 1; }));
    // The two -1 values and the -200000 are sent without the test supplying them; only the area
    // and room match numbers used above.
    expectFields(
        bed_->room.requestsWith(30520).at(0),
        {{"value", "-1"}, {"tableNo", "-1"}, {"minDeposit", "-200000"}, {"areaId", "11"}, {"roomId", "21"}},
        "30520");

    // Writing the player record directly puts the player into a state without playing a game. With
    // status 3 getFinished must send nothing, with 14 it must send, taking table and chair from
    // this record and the area from its argument.
    core().playerRecord().status = 3;
    core().getFinished(11, 21);
    core().playerRecord().status = 14;
    core().playerRecord().tableNo = 12;
    core().playerRecord().chairNo = 2;
    DecodedRequest finished = sent(bed_->room, 30530, [&] { core().getFinished(11, 21); });
    EXPECT_EQ(bed_->room.count(30530), 1);  // the status-3 call sent nothing
    expectFields(finished, {{"tableNo", "12"}, {"chairNo", "2"}, {"areaId", "11"}}, "30530");
    DecodedRequest ask = sent(bed_->room, 30521, [&] { core().askEnterGame(21); });
    EXPECT_GE(ask.integer("latency"), 0);

    // A heartbeat on each connection every 60 s of engine time.
    int hallBeats = bed_->hall.count(30001);
    // One frame step of 60 seconds reaches the heartbeat interval without waiting for it in real
    // time. The hall's count is compared with an earlier reading, while the room must show exactly
    // one beat.
    testing_support::stepFrame(60.0f);
    ASSERT_TRUE(HallTestbed::pump(
        [&] { return bed_->room.count(30001) == 1 && bed_->hall.count(30001) > hallBeats; }));
    expectFields(bed_->room.requestsWith(30001).at(0), {{"userId", "4242"}, {"roomId", "21"}}, "room pulse");
    EXPECT_TRUE(bed_->room.problems().empty()) << bed_->room.problems().front();
}

TEST_F(CoreRequests, FailedSendsReportTheOperationAndStoreNoWait) {
    ASSERT_TRUE(bed_->startHall());
    // The server has to start first, so that the list names a real port, and stop before the
    // client is created, so that the connection is refused.
    bed_->hall.stop();  // the listed port now refuses
    core().createHallClient();
    // Drops the calls made by the failed connection attempt, leaving only those of the login.
    bed_->delegate.clear();
    // The operation number shows which request failed: 1 for the login, 4 for the room entry
    // below. The failure is reported before the overlay call, and since nothing was sent, no
    // session may be stored, or the client would wait for a reply that cannot come.
    core().login("tester", "secret99");
    EXPECT_EQ(bed_->delegate.calls,
              (std::vector<std::string>{"onMsgSendFailed(1)", "onShowWaitingProcess(0,1,15)"}));
    EXPECT_EQ(core().pendingHallSession(), 0);
    EXPECT_FALSE(core().isHallWaiting());

    // The stopped hall's port serves as a refusing address for the room connection too.
    core().connectRoom("127.0.0.1", std::to_string(bed_->hall.port()).c_str());
    bed_->delegate.clear();
    core().enterRoom(11, 21, 9);
    EXPECT_EQ(bed_->delegate.calls,
              (std::vector<std::string>{"onMsgSendFailed(4)", "onShowWaitingProcess(0,1,15)"}));
    EXPECT_EQ(core().pendingRoomSession(), 0);
    EXPECT_FALSE(core().isRoomWaiting());
}

TEST_F(CoreRequests, PortsOutsideTheRangeGiveTheConnectionError) {
    // 65000 is a valid port by itself, but the client connects a thousand above it, and 66000 is
    // over the limit of 65535. The check has to be made on the sum.
    ASSERT_TRUE(bed_->writeHallList(65000));  // + 1000 leaves the range
    core().createHallClient();
    EXPECT_FALSE(core().hasHallClient());
    EXPECT_EQ(bed_->delegate.count("onHallSocketError"), 1);

    // Covers zero, a number above 65535, a negative one, digits followed by letters, and no
    // digits. Accepting 12ab as 12 would connect to the wrong port, so the whole text has to be a
    // number. Comparing the full call list also rules out a second error report.
    for (const char* port : {"0", "70000", "-5", "12ab", ""}) {
        bed_->delegate.clear();
        core().connectRoom("127.0.0.1", port);
        EXPECT_FALSE(core().hasRoomClient()) << port;
        EXPECT_EQ(bed_->delegate.calls, std::vector<std::string>{"onRoomSocketError()"}) << port;
    }
}

TEST_F(CoreRequests, SessionStateCopiesAndFlags) {
    ICore facade(bed_->core);
    // 5 is neither of the two values the switch uses, and one change must bring it to 0. Two
    // further changes return to 0, as a switch between two values does.
    core().logonRecord().nickSex = 5;
    facade.changeNickSex();
    EXPECT_EQ(facade.getNickSex(), 0);
    facade.changeNickSex();
    facade.changeNickSex();
    EXPECT_EQ(facade.getNickSex(), 0);

    core().userGameInfo().deposit = 30;
    core().userGameInfo().win = 4;
    core().userGameInfo().score = 9;
    IUserGameInfo* copy = facade.getUserGameInfo();
    // The setters touch only the copy; the core's record changes when updateUserGameInfo writes it
    // back.
    copy->setDepoist(500);
    copy->setWin(7);
    copy->setScore(70);
    EXPECT_EQ(core().userGameInfo().deposit, 30);  // a copy until written back
    // The mask chooses which fields are written. 0x21 has the bits 0x01 and 0x20 set, which cover
    // the deposit and the wins, so the score stays 9 although the copy holds 70.
    facade.updateUserGameInfo(copy, 0x21);
    EXPECT_EQ(core().userGameInfo().deposit, 500);
    EXPECT_EQ(core().userGameInfo().win, 7);
    EXPECT_EQ(core().userGameInfo().score, 9);

    // Taking 50 from 30 gives -20, so the result may fall below zero and is not clamped. The
    // deposit is not set again between the three calls, so their order belongs to the test.
    core().userGameInfo().deposit = 30;
    EXPECT_EQ(core().onUpdateDeposit(50, 1), -20);
    EXPECT_EQ(core().onUpdateDeposit(50, 2), -20);
    EXPECT_EQ(core().onUpdateDeposit(25, 0), 5);
    facade.updateUserMemberInfo();
    // The type is a set of bits, and only the lowest one is looked at, so others may be set as
    // well.
    EXPECT_EQ(facade.getUserType() & 1, 1);
}

TEST_F(CoreRequests, ListedPortsConnectAThousandAbove) {
    // The default server's port, and a listed port, without needing either to be free here.
    EXPECT_EQ(CoreImpl::hallPortFor(0), 31626);
    // A listed port is raised by 1000, so 5000 becomes 6000, while 0 selects the default server's
    // port instead of 1000.
    EXPECT_EQ(CoreImpl::hallPortFor(5000), 6000);
    // A real connection a thousand above a listed port: the stand-in takes any free port first.
    ASSERT_TRUE(bed_->hall.start());
    ASSERT_GT(bed_->hall.port(), 1000);
    ASSERT_TRUE(bed_->writeHallList(bed_->hall.port() - 1000));
    EXPECT_TRUE(bed_->connectHall());
    // One accepted connection also shows that the client did not try the server twice.
    EXPECT_EQ(bed_->hall.wire().acceptedCount(), 1);
}

// A key that cannot frame a request: no connection is opened, one error line names the setting, and
// the connection error is reported once.
TEST_F(CoreRequests, WithoutAUsableTransportKeyTheHallConnectionIsNotStarted) {
    ASSERT_TRUE(bed_->startHall());
    std::vector<std::string> logs;
    // Only error lines are collected, so the count of one per key is not disturbed by other log
    // output.
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) logs.push_back(line);
    });
    // Settings is a single shared instance, so the working key is kept here and put back after the
    // loop for later tests.
    const std::string saved = engine::Settings::instance().getString("transport_key");
    int errors = 0;
    // The three keys fail in different ways: nothing there, characters that are not hexadecimal,
    // and 30 correct digits that make 15 bytes.
    for (const char* key : {"", "not a hex key", "00112233445566778899aabbccddee"}) {  // the last: 15 bytes
        engine::Settings::instance().set("transport_key", key);
        logs.clear();
        core().createHallClient();
        // A predicate that stays false makes the pump run for its full time, which gives an
        // unwanted connection the chance to show up.
        HallTestbed::pump([] { return false; }, 300);  // room for connections that must not come
        EXPECT_EQ(bed_->hall.wire().acceptedCount(), 0) << key;
        // The delegate is not cleared inside the loop, so its count grows to 1, 2 and 3; a second
        // report for one key would break the sequence.
        EXPECT_EQ(bed_->delegate.count("onHallSocketError"), ++errors) << key;
        // An ASSERT rather than an EXPECT, because the next line reads logs[0].
        ASSERT_EQ(logs.size(), 1u) << key;
        EXPECT_NE(logs[0].find("transport_key"), std::string::npos) << logs[0];
    }
    engine::setLogSink(nullptr);
    engine::Settings::instance().set("transport_key", saved);
}

TEST_F(CoreRequests, UpdateListWaitsWhileAHallRequestIsOutstanding) {
    loggedIn();
    bed_->hall.setSilent(true);
    core().fetchAreas();  // stays unanswered
    ASSERT_TRUE(core().isHallWaiting());
    // With the areas request still waiting, this call must send no update-list request, which
    // would use id 30010 as the hall list did.
    core().gotoUpdate();
    // Also shows that the wait holds back gotoUpdate and not every request: getLevel still goes
    // out.
    sent(bed_->hall, 30015, [&] { core().getLevel(); });   // a later request proves the order
    EXPECT_EQ(bed_->hall.requestsWith(30010).size(), 1u);  // only the hall list after the version reply
    // The time allowed for a reply depends on the request id: 30183 gets 25 seconds, the login the
    // 15 that its overlay call also carries.
    EXPECT_EQ(CoreImpl::getWaitingTimeOver(30183), 25.0f);
    EXPECT_EQ(CoreImpl::getWaitingTimeOver(30100), 15.0f);
}

}  // namespace

// The latency sent with the login and the room entry: monotonic stamps, clamped to the field.
TEST(CoreLatency, FromTheVersionCheckToItsReply) {
    // The stamps are in microseconds and the result in milliseconds: a reply 250000 after its
    // check gives 250.
    const int64_t sec = 1000000;
    const struct {
        const char* what;
        int64_t sent, replied;
        int ms;
    } cases[] = {
        {"no check yet", 0, 0, 0},
        {"a reply 250 ms after its check", 5 * sec, 5 * sec + 250000, 250},
        {"the reply of an earlier check, this one pending", 90 * sec, 30 * sec, 0},
        {"a wall-clock stamp against a monotonic one", 0, int64_t(1) << 62, std::numeric_limits<int>::max()},
        {"the largest difference", std::numeric_limits<int64_t>::min() / 2,
         std::numeric_limits<int64_t>::max() / 2, std::numeric_limits<int>::max()},
    };
    // A reply stamped before its check, as 30 s against 90 s, gives 0 rather than -60000. 1 << 62
    // microseconds is about 4.6e15 ms, far beyond an int, so it is held at the maximum. The last
    // case halves both limits so that the difference is exactly the largest int64_t and the
    // subtraction itself does not overflow.
    for (const auto& c : cases) EXPECT_EQ(CoreImpl::latencyBetween(c.sent, c.replied), c.ms) << c.what;
    // Reads the live stamps, which depend on the tests that ran before, so no exact value can be
    // expected.
    EXPECT_GE(CoreImpl::latencyMs(), 0);
}
