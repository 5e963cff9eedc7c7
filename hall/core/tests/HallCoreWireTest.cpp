// The hall controller driving a real protocol client against the loopback hall stand-in.

#include <gtest/gtest.h>

#include <memory>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallProtocol.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/PayWrap.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "testing/EngineTest.h"
#include "testing/hallctl/HallRecorders.h"
#include "testing/standins/HallTestbed.h"

using testing_support::HallTestbed;

namespace {

class HallCoreWire : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bed.reset(new HallTestbed(HC_PYTHON, HC_SOURCE_DIR));
    }

    // Starts the stand-in (configured by the test first) and connects a client whose delegate is the
    // controller; the hall version check is answered.
    void connect() {
        ASSERT_TRUE(bed->startHall());
        CoreImpl* impl = CoreImpl::create();
        core.reset(new ICore(impl));
        hall = HallCore::create(core.get());
        // The test keeps its own reference, which TearDown gives back with release().
        hall->retain();
        // The order from here on is fixed: GameData needs the core and the controller, init needs
        // GameData, and the client is created last, because its answers run through all of them.
        data.reset(new GameData(core.get(), hall));
        hall->init(&game, data.get());
        hall->setCurrentScene(&scene);
        data->getPayWrap()->setResultListener(&pay);
        core->init(hall, &bed->config);
        core->createHallClient();
        ASSERT_TRUE(HallTestbed::pump([this] { return hall->getFlags() & HallCore::kFlagVersionChecked; }));
    }

    // Takes things down in the reverse direction: first the connections, then the timers and the
    // scene, and the objects last. The null checks are needed because connect() may have stopped
    // at a failed assertion before anything was created.
    void TearDown() override {
        if (core) core->destroyClients();
        if (hall) {
            // A poll may still be scheduled, and its callback must not run on a controller that
            // has been released.
            engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(hall);
            hall->setCurrentScene(nullptr);
        }
        // Gives closing clients up to 3000 ms to finish while the objects they report to still
        // exist. Running out of time is not a failure here.
        HallTestbed::pump([] { return MCClientImpl::liveInstances() <= 1; }, 3000);
        data.reset();
        if (hall) hall->release();
        core.reset();
        bed.reset();
        EngineTest::TearDown();
    }

    int requests(int id) { return bed->hall.count(id); }

    // Every request sent so far has arrived: a level request is sent behind them and awaited.
    void drain() {
        // Counted before sending, so that a level request from earlier in the test cannot end the
        // wait.
        const int before = requests(GR_GET_LEVEL);
        core->getLevel();
        ASSERT_TRUE(HallTestbed::pump([&] { return requests(GR_GET_LEVEL) > before; }));
    }

    // Waits for at least n requests, so a surplus goes unnoticed. To prove an exact number, call
    // drain() and compare requests() afterwards.
    void waitFor(int id, int n) {
        ASSERT_TRUE(HallTestbed::pump([&] { return requests(id) >= n; })) << id << " x " << n;
    }

    std::unique_ptr<HallTestbed> bed;
    std::unique_ptr<ICore> core;
    HallCore* hall = nullptr;
    std::unique_ptr<GameData> data;
    testing_support::RecordingHallScene scene;
    testing_support::RecordingGameDelegate game;
    testing_support::RecordingPayListener pay;
};

// The lay order equals the id, so the rooms are listed in the order of their ids.
testing_support::StandinRoom standinRoom(int id) {
    testing_support::StandinRoom r;
    r.roomId = id;
    r.layOrder = id;
    return r;
}

}  // namespace

// Area 0 appears twice, once with a room in it, and neither may be asked for. Area 9 has no rooms,
// which checks over the wire that an empty answer still leads on to the end.
TEST_F(HallCoreWire, RoomsAreAskedAreaByAreaSkippingAreaZeroThenTheLevels) {
    bed->hall.areas = {{0, "zero", {standinRoom(1)}},
                       {7, "seven", {standinRoom(71), standinRoom(72)}},
                       {0, "zero again", {}},
                       {9, "nine", {}}};
    connect();
    core->getAreas();
    ASSERT_TRUE(HallTestbed::pump([this] { return scene.count("onGetRoomsFinished()") == 1; }));
    // The scene can hear of the finished rooms before the level request has arrived at the server,
    // so that request is awaited before the log is read.
    waitFor(GR_GET_LEVEL, 1);

    std::vector<int64_t> asked;
    // roomsAt ends as the position of the last room request and levelAt as that of the first level
    // request. The comparison below thus means that no level was asked for before the rooms were
    // through.
    int order = 0, roomsAt = -1, levelAt = -1;
    for (const auto& r : bed->hall.requests()) {
        if (r.id == GR_GET_ROOMS) {
            asked.push_back(r.integer("areaId"));
            roomsAt = order;
        }
        if (r.id == GR_GET_LEVEL && levelAt < 0) levelAt = order;
        ++order;
    }
    EXPECT_EQ(asked, (std::vector<int64_t>{7, 9}));
    EXPECT_GT(levelAt, roomsAt);
    EXPECT_TRUE(hall->isRoomsLoaded());
    EXPECT_EQ(hall->findAreaById(7)->getRooms()->count(), 2u);
    EXPECT_TRUE(bed->hall.problems().empty());
}

// The answers are handed to the controller by hand, with a last argument of 0 for "not a member
// yet". Each one raises the count and plans the next question 3 seconds later, so the first
// question plus the limit's worth of repeats makes kMemberPollLimit + 1 requests.
TEST_F(HallCoreWire, MembershipPollGivesUpAfterItsLimitWithoutRestartingItsCount) {
    connect();
    hall->updateMemberInfo();
    waitFor(GR_UPDATE_SPECIFY_INFO, 1);
    hall->updateMemberInfo();  // a second purchase while the poll runs starts no second poll
    drain();
    EXPECT_EQ(requests(GR_UPDATE_SPECIFY_INFO), 1);

    for (int answer = 1; answer <= HallCore::kMemberPollLimit; ++answer) {
        hall->onUpdateSpecifyUserInfoSucceed(0, 0, 0);
        EXPECT_EQ(hall->getMemberPolls(), answer);
        // The 3 seconds are split into 2.9 and 0.1 to show that the question comes at the end of
        // the wait and not before it. The early check runs in the first round only.
        step(2.9f);
        if (answer == 1) {
            drain();
            EXPECT_EQ(requests(GR_UPDATE_SPECIFY_INFO), 1) << "polled before 3 seconds";
        }
        step(0.1f);
        waitFor(GR_UPDATE_SPECIFY_INFO, answer + 1);
    }
    EXPECT_EQ(pay.joined(), "");
    hall->onUpdateSpecifyUserInfoSucceed(0, 0, 0);  // the eleventh unconfirmed answer
    EXPECT_EQ(pay.joined(), "onBuyVipResultFailed()");
    EXPECT_EQ(hall->getMemberPolls(), 0);
    // Goes well past the next interval: a timer left behind would send one more request and break
    // the count below.
    step(3.0f, 3);
    drain();
    EXPECT_EQ(requests(GR_UPDATE_SPECIFY_INFO), HallCore::kMemberPollLimit + 1);
}

TEST_F(HallCoreWire, MembershipConfirmedOnTheFifthAnswerStopsThePoll) {
    connect();
    // The own player is entered in the table data too, because a confirmation has to set the
    // member bit in both places, the core's user type and this record.
    _tagGAMEPLAYER own = {};
    own.userId = core->getUserId();
    data->addGamePlayer(own);
    hall->updateMemberInfo();
    for (int answer = 1; answer <= 4; ++answer) {
        waitFor(GR_UPDATE_SPECIFY_INFO, answer);
        hall->onUpdateSpecifyUserInfoSucceed(0, 0, 0);
        step(3.0f);
    }
    waitFor(GR_UPDATE_SPECIFY_INFO, 5);
    hall->onUpdateSpecifyUserInfoSucceed(0, 0, 1);
    EXPECT_EQ(hall->getMemberPolls(), 0);
    EXPECT_TRUE(core->getUserType() & 1);
    EXPECT_TRUE(data->getGamePlayerByUserID(core->getUserId())->userType & 1);
    EXPECT_EQ(pay.joined(), "onBuyVipResultSucceed()") << "the shop hears that the card is there";
    pay.clear();
    // The recorder is cleared and time moves on, to prove that the confirmed poll neither asks a
    // sixth time nor reports twice.
    step(3.0f, 2);
    drain();
    EXPECT_EQ(requests(GR_UPDATE_SPECIFY_INFO), 5);

    // Already a member: no question, the shop hears of it half a second later.
    hall->updateMemberInfo();
    step(0.4f);
    EXPECT_EQ(pay.joined(), "");
    step(0.1f);
    EXPECT_EQ(pay.joined(), "onBuyVipResultSucceed()");
    drain();
    EXPECT_EQ(requests(GR_UPDATE_SPECIFY_INFO), 5);
}

TEST_F(HallCoreWire, WithoutAShopTheGivingUpReachesTheScene) {
    connect();
    data->getPayWrap()->setResultListener(nullptr);
    hall->updateMemberInfo();
    // The loop includes the limit itself, so it delivers one answer more than the limit, and that
    // last one ends the poll. No time passes in between: giving up depends on the number of
    // answers, not on the clock.
    for (int answer = 0; answer <= HallCore::kMemberPollLimit; ++answer)
        hall->onUpdateSpecifyUserInfoSucceed(0, 0, 0);
    EXPECT_EQ(scene.count("onBuyVipResultFailed()"), 1);
}

// Each way a poll can end without a confirmation, answered by the stand-in; afterwards a second
// purchase asks again and its confirmation is heard.
struct PollEnd {
    const char* name;
    testing_support::HallStandin::MemberAnswer answer;
    const char* shop;   // what the shop hears of the first purchase
    const char* scene;  // a scene hook the end reaches, if any
};

// gtest finds this by argument lookup, so it has to stay in the namespace of PollEnd. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const PollEnd& end, std::ostream* os) {
    *os << end.name;
}

class MembershipPollEnds : public HallCoreWire, public testing::WithParamInterface<PollEnd> {};

TEST_P(MembershipPollEnds, ASecondPurchaseAsksAgainAndIsConfirmed) {
    using Answer = testing_support::HallStandin::MemberAnswer;
    const PollEnd& end = GetParam();
    // The answers are used in order: the first question is put off and the second meets the ending
    // under test. The poll is therefore already running when it ends.
    bed->hall.memberAnswers = {Answer::NotYet, end.answer};
    bed->hall.hardId.clear();  // the controller sends the device's id, not the recording delegate's
    connect();
    hall->updateMemberInfo();
    waitFor(GR_UPDATE_SPECIFY_INFO, 1);
    // The first answer must be in before the clock moves, because it is what schedules the second
    // question.
    ASSERT_TRUE(HallTestbed::pump([this] { return hall->getMemberPolls() == 1; }));
    step(3.0f);  // the second question gets the end
    waitFor(GR_UPDATE_SPECIFY_INFO, 2);
    // A question without an answer is given up after 15 seconds: at 14.9 the shop has heard
    // nothing, at 15 it is told.
    if (end.answer == Answer::Silent) {
        step(14.9f);
        EXPECT_EQ(pay.joined(), "");
        step(0.1f);
    }
    // A refusal or a lost connection arrives over the network and has to be awaited, while the
    // silent ending has already come with the step above.
    if (end.scene) {
        ASSERT_TRUE(HallTestbed::pump([&] { return scene.count(end.scene) == 1; })) << scene.joined();
    }
    EXPECT_EQ(pay.joined(), end.shop);
    EXPECT_EQ(hall->getMemberPolls(), 0);
    step(3.0f, 2);  // nothing is left scheduled
    if (end.answer == Answer::Drop) {
        // A new hall connection, as the lobby opens one after the connection error.
        core->destroyClients();
        // Cleared so that the wait below is met by the new connection's check and not by the flag
        // of the old one.
        hall->clearFlags(HallCore::kFlagVersionChecked);
        core->createHallClient();
        ASSERT_TRUE(HallTestbed::pump([this] { return hall->getFlags() & HallCore::kFlagVersionChecked; }));
    }
    drain();
    // Two is the count from before the ending, so neither a timer nor the new connection repeated
    // the old question.
    EXPECT_EQ(requests(GR_UPDATE_SPECIFY_INFO), 2);
    EXPECT_EQ(pay.joined(), end.shop);
    // The server is running by now, so its answers are changed through configure().
    bed->hall.configure([&] { bed->hall.memberAnswers = {Answer::Member}; });
    hall->updateMemberInfo();
    waitFor(GR_UPDATE_SPECIFY_INFO, 3);
    ASSERT_TRUE(HallTestbed::pump([this] { return (core->getUserType() & 1) != 0; }))
        << hall->getMemberPolls() << " " << scene.joined() << " " << pay.joined();
    EXPECT_EQ(hall->getMemberPolls(), 0);
    for (const std::string& p : bed->hall.problems()) ADD_FAILURE() << p;
}

// The shop is told of a failure just when the question stays unanswered; the other two endings
// reach the scene. The names become part of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ends, MembershipPollEnds,
    testing::Values(PollEnd{"Refused", testing_support::HallStandin::MemberAnswer::Refused, "",
                            "onUpdateSpecifyUserInfoDataError()"},
                    PollEnd{"Unanswered", testing_support::HallStandin::MemberAnswer::Silent,
                            "onBuyVipResultFailed()", nullptr},
                    PollEnd{"ConnectionLost", testing_support::HallStandin::MemberAnswer::Drop, "",
                            "processConnectError()"}),
    [](const testing::TestParamInfo<PollEnd>& i) { return std::string(i.param.name); });

TEST_F(HallCoreWire, SafeBoxRequestsGoToTheHallServer) {
    connect();
    hall->onTransferDeposit(300);
    hall->onGetRndKey();
    hall->onQueryDeposit();
    waitFor(GR_TRANSFER_SAFE_DEPOSIT, 1);
    // The drain makes sure that a second transfer would have been logged before the size is
    // checked.
    drain();
    auto transfers = bed->hall.requestsWith(GR_TRANSFER_SAFE_DEPOSIT);
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].integer("amount"), 300);
}

TEST_F(HallCoreWire, OpenedRoomConnectionEntersTheCurrentRoom) {
    connect();
    ASSERT_TRUE(bed->startRoom());
    testing_support::StandinArea area{7, "seven", {standinRoom(71)}};
    // The controller adds 1000 to a listed port, so the real port is entered 1000 lower.
    area.rooms[0].port = static_cast<int>(bed->room.port()) - 1000;
    area.rooms[0].gameVid = 5;
    bed->hall.areas = {area};
    core->getAreas();
    ASSERT_TRUE(HallTestbed::pump([this] { return hall->isRoomsLoaded(); }));
    ASSERT_NE(hall->setCurrentRoomById(71), nullptr);
    core->connectRoom(hall->getRoomIp().c_str(), hall->getRoomPort().c_str());
    // The test sends no enter request itself: the controller does so once the connection opens,
    // with the ids of the room selected above.
    ASSERT_TRUE(HallTestbed::pump([this] { return bed->room.count(GR_ENTER_ROOM) == 1; }));
    const auto enter = bed->room.requestsWith(GR_ENTER_ROOM)[0];
    EXPECT_EQ(enter.integer("areaId"), 7);
    EXPECT_EQ(enter.integer("roomId"), 71);
    EXPECT_EQ(enter.integer("gameVid"), 5);
}
