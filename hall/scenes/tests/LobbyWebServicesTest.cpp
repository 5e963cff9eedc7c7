// The lobby's web services against the lobby services' stand-in on loopback, which checks every
// parameter and signature with OpenSSL's MD5: the welfare decisions as a table, the application, the
// pay-activity polls on a stepped clock with the badge, the announcement ticker, the promotion award
// and the device-binding page; and the new-reply mark of the feedback service.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/AutoreleasePool.h"

#include "hall/core/Charset.h"
#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/FeedbackClient.h"
#include "hall/services/WelfareLayer.h"
#include "hall/services/dituiDialog.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/render/RenderFixtures.h"
#include "testing/services/FeedbackStandin.h"
#include "testing/services/LobbyServicesStandin.h"

namespace {

using testing_support::LobbyServicesStandin;

const char kActivityKey[] = "T3stKey0Activity";
const char kBindingKey[] = "bind*key#2026";
// A name that needs escaping: GBK on the wire to the hall, UTF-8 in every web request.
const char kName[] = "张三 & co";
constexpr int kUserId = 4242;

// Used where the core expects the name as the hall sends it. The length passed is the count of
// UTF-8 bytes, not of characters.
std::string gbkOf(const std::string& utf8) {
    return Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
}

class LobbyWeb : public testing_support::LobbyPackageTest {
protected:
    // The base fixture is set up first. The user defaults are emptied so that marks stored by one
    // test, such as a claimed award, do not decide what the next one sees.
    void SetUp() override {
        LobbyPackageTest::SetUp();
        engine::UserDefault::getInstance()->reset();
        engine::Settings& s = engine::Settings::instance();
        s.set("pay_activity_base_url", standin.baseUrl());
        s.set("activity_sign_key", kActivityKey);
        s.set("binding_sign_key", kBindingKey);
        s.set("account_service_url", standin.accountUrl());
        // What each request is compared with. The name is given in UTF-8, so a request that
        // carried the core's GBK bytes would be reported as a problem.
        LobbyServicesStandin::Expected e;
        e.welfareActId = 2;  // the package's configuration
        e.userId = kUserId;
        e.userName = kName;
        e.appName = "lqdzmj";
        e.appClientId = "1001";
        standin.expect(e);
        // The HTTP client's thread logs too: the lines are kept under a lock.
        engine::setLogSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            lines_.push_back(line);
        });
    }
    // Searches every line since the last clearLogs() for the text. A test that waits for the same
    // line a second time must clear first, or the old line ends the wait at once.
    bool logged(const std::string& text) const {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    void clearLogs() {
        std::lock_guard<std::mutex> lock(logMutex_);
        lines_.clear();
    }
    void TearDown() override {
        // The client goes before the service settings and the base fixture's state are taken down.
        engine::HttpClient::destroyInstance();
        for (const char* key :
             {"pay_activity_base_url", "activity_sign_key", "binding_sign_key", "account_service_url"})
            engine::Settings::instance().remove(key);
        // The user's id and name sit in the shared core, not in the fixture. Left there, they
        // would make a test that relies on nobody being signed in start with a user.
        ICore::sharedCore()->impl()->logonRecord().userId = 0;
        ICore::sharedCore()->setLastGbName("");
        engine::UserDefault::getInstance()->reset();
        LobbyPackageTest::TearDown();
    }

    // Signed in with rooms loaded and the purse amount, as after a real logon.
    void signIn(int purse) {
        // Nothing is sent to a hall: the record and name are written straight into the core, and
        // the hall's success callbacks are called by hand with one area and no rooms. The purse is
        // set before the logged-on flags are raised.
        ICore* core = ICore::sharedCore();
        core->impl()->logonRecord().userId = kUserId;
        core->setLastGbName(gbkOf(kName).c_str());
        engine::Array* areas = engine::Array::create();
        areas->addObject(IArea::create(1));
        hall->onGetAreasSucceed(areas);
        hall->onGetRoomsSucceed(engine::Array::create());
        setPurse(purse);
        hall->addFlags(HallCore::kFlagLoggedOn | HallCore::kFlagVersionChecked);
    }
    static void setPurse(int purse) {
        // The record is zeroed first, so the deposit is the only amount in it.
        _tagUSER_GAMEINFO info{};
        info.deposit = purse;
        ICore::sharedCore()->updateUserGameInfo(IUserGameInfo::createWithRecord(info));
    }
    // Frames of no time until done (the HTTP answers arrive on the main thread in a frame).
    static bool waitFor(const std::function<bool()>& done, int ms = 20000) {
        // The limit is real time, while the frames advance the game clock by nothing, so lobby
        // timers do not come due during a wait. A condition that already holds returns without a
        // frame. With a condition that is never true, the call is a fixed pause in which an
        // unexpected request would have time to arrive. The result is false on a timeout.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(0);
            // Yields between frames, so the loop does not spin while the answer is still on its
            // way.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Counts since the test began. The count is never reset, so tests compare it with a running
    // total or with a value read beforehand.
    size_t requests(const char* path) const { return standin.verdictsFor(path).size(); }
    void expectAllChecksPassed() const {
        for (const auto& v : standin.verdicts()) {
            // The shop asks the same service for its first-pay offer; that is the pay module's.
            if (v.path == "/RechargeActivity/GetRechargeActivity") continue;
            EXPECT_EQ(v.problem, "") << v.path;
        }
    }
    // Returns an empty string when no message dialog is up, so comparing with "" checks that there
    // is none.
    std::string dialogText(RoomScene* lobby) const {
        auto* dialog = dynamic_cast<InfoDialog*>(lobby->getChildByTag(RoomScene::kMessageDialogTag));
        return dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string();
    }

    LobbyServicesStandin standin{kActivityKey, kBindingKey};
    // Mutable because logged() is const and still has to take the lock.
    mutable std::mutex logMutex_;
    std::vector<std::string> lines_;
};

// ---- welfare

TEST_F(LobbyWeb, WelfareDecisions) {
    // Purse and safe box together are measured against the lower limit. With a limit of 2000, 500
    // + 1000 = 1500 is under it and 1500 + 1000 = 2500 is not. State 0 is a claim that can be
    // made, 1 enough silver, 2 no presents left and 3 under the limit but refused; without a press
    // the refused case ends as 1. In the last row a 32-bit sum of INT_MAX and INT_MAX would wrap
    // to -2, which is under 2000.
    const struct {
        const char* name;
        int count;
        bool status;
        int lower;
        int purse;
        int safe;
        bool pressed;
        int state;    // the welfare state after the decision
        bool dialog;  // the welfare dialog opens
        bool notice;  // the notice bubble shows
    } cases[] = {
        {"qualifies, no press: the notice", 3, true, 2000, 500, 1000, false, 0, false, true},
        {"qualifies, pressed: the dialog to claim", 3, true, 2000, 500, 1000, true, 0, true, false},
        {"enough silver, no press", 3, true, 2000, 1500, 1000, false, 1, false, false},
        {"enough silver, pressed", 3, true, 2000, 1500, 1000, true, 1, true, false},
        {"no presents left, pressed", 0, true, 2000, 500, 1000, true, 2, true, false},
        {"under the limit but not allowed, pressed", 3, false, 2000, 500, 1000, true, 3, true, false},
        {"under the limit but not allowed, no press", 3, false, 2000, 500, 1000, false, 1, false, false},
        // Two amounts near the int limit must not wrap into a qualifying sum.
        {"huge amounts do not wrap", 3, true, 2000, INT_MAX, INT_MAX, false, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyServicesStandin::Welfare w;
        w.count = c.count;
        w.status = c.status;
        w.lowerLimit = c.lower;
        w.upperLimit = 3000;
        w.dailyLimit = 4;
        // Set before the lobby asks, since the answers are made from these values.
        standin.setWelfare(w);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        signIn(c.purse);
        // Without this the finish line logged for the previous row would satisfy the wait below
        // before this row's answers came.
        clearLogs();
        if (c.pressed) {
            lobby->onWelfareClicked(nullptr, 0);
            // The press is recorded at once, before an answer has arrived.
            EXPECT_EQ(lobby->getWelfareState(), RoomScene::kWelfarePressed);
        } else {
            lobby->OnGetWelfareConfig();
        }
        // This line closes the whole chain of the present count and then the configuration, so the
        // values of both can be read after it. It is also logged when the first request fails and
        // the second is never sent.
        ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
        EXPECT_EQ(lobby->getPresentCount(), c.count);
        EXPECT_EQ(lobby->getWelfareLowerLimit(), c.lower);
        EXPECT_EQ(lobby->getWelfareUpperLimit(), 3000);
        EXPECT_EQ(lobby->getDailyLimit(), 4);
        // The hall's answer to the safe-box question the configuration's status 1 asked.
        hall->onQuerySafeDepositSucceed(c.safe, 0);
        // The decision falls only now, because the sum needs the safe-box amount that the hall has
        // just delivered.
        EXPECT_EQ(lobby->getWelfareState(), c.state);
        EXPECT_FALSE(lobby->isWelfareAllowed()) << "used once per decision";
        auto* dialog = dynamic_cast<WelfareLayer*>(lobby->getChildByTag(RoomScene::kWelfareTag));
        EXPECT_EQ(dialog != nullptr, c.dialog);
        if (dialog) {
            EXPECT_EQ(dialog->getState(), c.state);
            EXPECT_EQ(dialog->getZOrder(), 4);
            EXPECT_FALSE(lobby->isKeypadEnabled()) << "the dialog has the back key";
            // Dialog and notice exclude each other: a row that opens the dialog must not leave a
            // bubble behind it.
            EXPECT_EQ(lobby->getWelfareNotice(), nullptr);
        }
        engine::Node* notice = lobby->getWelfareNotice();
        EXPECT_EQ(notice != nullptr && notice->isVisible(), c.notice);
        // The row's number, found from its address in the table. It works only because the loop
        // variable is a reference; a copy would not lie inside the array.
        const size_t done = static_cast<size_t>(&c - cases + 1);
        EXPECT_EQ(requests("/FloorReward/GetPresent"), done);
        EXPECT_EQ(requests("/FloorReward/GetFAConfig"), done);
    }
    expectAllChecksPassed();
    const auto sent = standin.verdictsFor("/FloorReward/GetPresent");
    ASSERT_FALSE(sent.empty());
    // The name was stored in GBK at sign-in and must come out in UTF-8, with the space and the
    // ampersand intact after unescaping.
    EXPECT_EQ(sent[0].params.at("UserName"), kName);
    EXPECT_EQ(sent[0].params.at("UserId"), std::to_string(kUserId));
}

TEST_F(LobbyWeb, WelfareNotOpenedIsToldOnlyAfterAPressAndOnlyWithoutAnotherDialog) {
    LobbyServicesStandin::Welfare w;
    // The service answers, but its configuration says that the welfare is not open. This differs
    // from a failed request.
    w.configStatus = 0;
    standin.setWelfare(w);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    signIn(500);
    lobby->OnGetWelfareConfig();
    ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
    // The lobby asked on its own here, so the player is not bothered with a message.
    EXPECT_EQ(dialogText(lobby), "");
    clearLogs();
    lobby->onWelfareClicked(nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
    EXPECT_EQ(dialogText(lobby), text("HLS_WELFARE_NOT_OPENED"));
    // Another dialog is up: no second one over it.
    lobby->showDialog("other", nullptr, nullptr);
    clearLogs();
    lobby->onWelfareClicked(nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
    EXPECT_EQ(dialogText(lobby), "other");
    expectAllChecksPassed();
}

// Goes through the whole claim for each outcome: press, decision, the dialog's button, the
// application's answer and the message. Only an accepted claim may cause the user's game
// information to be fetched again.
TEST_F(LobbyWeb, TheWelfareApplicationAndItsTwoOutcomes) {
    const struct {
        int status;
        const char* key;
        bool refreshes;
    } cases[] = {{1, "HLS_WELFARE_GET_SUCCEEDED", true}, {-1, "HLS_WELFARE_UNSATISEFIED", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        LobbyServicesStandin::Welfare w;
        w.applyStatus = c.status;
        w.upperLimit = 3000;
        standin.setWelfare(w);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        signIn(100);
        clearLogs();
        lobby->onWelfareClicked(nullptr, 0);
        ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
        hall->onQuerySafeDepositSucceed(0, 0);
        // Cleared before the claim, so that the line awaited below can come only from the
        // application.
        clearLogs();
        auto* dialog = dynamic_cast<WelfareLayer*>(lobby->getChildByTag(RoomScene::kWelfareTag));
        ASSERT_NE(dialog, nullptr);
        // The button applies only in this state, so the rest of the row would prove nothing with
        // another one.
        ASSERT_EQ(dialog->getState(), WelfareLayer::kQualifies);
        // Raised by hand so that its absence at the end shows that a refresh was asked for. Had it
        // never been set, the check would pass for a success and fail for a refusal whatever the
        // lobby did.
        hall->addFlags(HallCore::kFlagUserGameInfo);
        // The dialog's main button in the claiming state applies, then closes the dialog.
        dialog->onButtonClicked(nullptr, 0);
        // A frame of no time lets the closing of the dialog take effect before the lobby's
        // children are looked at.
        step(0);
        EXPECT_EQ(lobby->getChildByTag(RoomScene::kWelfareTag), nullptr);
        EXPECT_TRUE(lobby->isKeypadEnabled()) << "the dialog gave the back key back";
        ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 16"); }));
        // The claiming state is left after either outcome.
        EXPECT_EQ(lobby->getWelfareState(), WelfareLayer::kNotQualified);
        // The success text is a format that takes the upper limit, here 3000. The refusal text has
        // no amount and is compared as it stands.
        const std::string expected =
            c.status < 0 ? text(c.key) : SafeFormat::format(text(c.key).c_str(), 3000);
        EXPECT_EQ(dialogText(lobby), expected);
        // A success asks for the user's game information again (the flag goes until it arrives).
        EXPECT_EQ((hall->getFlags() & HallCore::kFlagUserGameInfo) == 0, c.refreshes);
        // One application for each row, so the dialog's button does not send twice.
        const auto applied = standin.verdictsFor("/FloorReward/SendSilver");
        ASSERT_EQ(applied.size(), static_cast<size_t>(&c - cases + 1));
        EXPECT_EQ(applied.back().problem, "");
    }
}

TEST_F(LobbyWeb, AFailedWelfareAnswerStopsTheChainAndLetsTheLobbyGo) {
    // No activity service: the welfare's request is the only one that holds the lobby.
    configure("{\"utils\": {\"activity\": {\"support\": 0}}}");
    standin.failWith(500);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    signIn(500);
    // Pending autoreleases are dropped first. Otherwise references that are about to vanish would
    // be in the first count and not in the last, and the two could not be compared.
    engine::AutoreleasePool::instance().clear();
    const unsigned before = lobby->getReferenceCount();
    lobby->onWelfareClicked(nullptr, 0);
    EXPECT_EQ(lobby->getReferenceCount(), before + 1) << "held while the request runs";
    ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
    EXPECT_TRUE(logged("response failed, error code: 500, tag:GET welfarepresentcount"));
    // The configuration is asked for only after the present count has arrived, so a failure of the
    // first request ends the chain there.
    EXPECT_EQ(requests("/FloorReward/GetFAConfig"), 0u);
    // The finished request may still hold the lobby through the pool, so the pool is cleared
    // before the count is compared.
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(lobby->getReferenceCount(), before);
    // No decision was made, so the state stays where the press put it.
    EXPECT_EQ(lobby->getWelfareState(), RoomScene::kWelfarePressed);
}

// ---- pay activity

TEST_F(LobbyWeb, PayActivityPollsAtZeroFiveThirtyFiveAndSixHundredThirtyFiveSeconds) {
    const char* award = "/MobileGameActivity/HasAwardByGameAbbr";
    // Signed in before entering, because the poll on entering sends a request only for a known
    // user.
    signIn(500);
    RoomScene* lobby = enter();  // on stage: the first poll at once
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->getActivityBadge(), nullptr);
    ASSERT_TRUE(waitFor([&] { return requests(award) == 1; }));
    // The polls after the first: none in the 0.2 s before each time, one in the 0.2 s after it
    // (the frames around a time are 1/60 s, so a poll can be late by a frame).
    const float times[] = {5, 35, 635, 1235, 1835};
    float now = 0;
    size_t count = 1;
    for (float t : times) {
        SCOPED_TRACE(t);
        // Moves the clock to 0.2 s before the poll. The first step is 4.8 s; the second is 35 -
        // 0.2 - 5.2 = 29.6 s.
        step(t - 0.2f - now);
        waitFor([] { return false; }, 20);
        EXPECT_EQ(requests(award), count) << "nothing before " << t << " s";
        // 24 frames of 1/60 s are 0.4 s, which takes the clock from 0.2 s before the poll to 0.2 s
        // after it.
        step(1.0f / 60, 24);
        now = t + 0.2f;
        ++count;
        ASSERT_TRUE(waitFor([&] { return requests(award) == count; }));
    }
    EXPECT_FALSE(lobby->getActivityBadge()->isVisible());

    // An award: the badge hops, and the polls ask nothing while it shows.
    standin.setHasAward(true);
    // The clock stands at 1835.2 s, so this step passes the poll due at 2435 s, and that poll
    // brings the award.
    step(600);
    ++count;
    ASSERT_TRUE(waitFor([&] { return lobby->getActivityBadge()->isVisible(); }));
    EXPECT_GT(lobby->getActivityBadge()->numberOfRunningActions(), 0u);
    // Two more poll times pass. The timer goes on, but no request is sent while the badge is
    // visible.
    step(600);
    step(600);
    waitFor([] { return false; }, 30);
    EXPECT_EQ(requests(award), count);
    lobby->hideActivitN();
    EXPECT_EQ(lobby->getActivityBadge()->numberOfRunningActions(), 0u);
    // With the badge hidden, the next poll time sends a request again without anything having to
    // restart the chain.
    step(600);
    ASSERT_TRUE(waitFor([&] { return requests(award) == count + 1; }));
    expectAllChecksPassed();
    const auto sent = standin.verdictsFor(award);
    EXPECT_EQ(sent.back().params.at("UserName"), kName);
    EXPECT_EQ(sent.back().params.at("MobileGameAbbr"), "lqdzmj");
}

TEST_F(LobbyWeb, TheShopRestartsThePollsAndItsCloseStartsThemAgainAtFiveSeconds) {
    const char* award = "/MobileGameActivity/HasAwardByGameAbbr";
    signIn(500);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(waitFor([&] { return requests(award) == 1; }));
    // Passes the second poll at 5 s, and the next step the third at 35 s. The chain has then
    // reached its 600 s interval, which is the timer the shop has to replace.
    step(5.1f);
    step(30);
    ASSERT_TRUE(waitFor([&] { return requests(award) == 3; }));
    EXPECT_EQ(lobby->getPayActivityPolls(), 3);
    lobby->createPayLayer();
    // Opening the shop sets the count back, so the chain begins again with its short intervals.
    EXPECT_EQ(lobby->getPayActivityPolls(), 0);
    lobby->onLayerRemoved();  // the shop closed: one poll now, the next after 5 s
    EXPECT_TRUE(lobby->isKeypadEnabled());
    ASSERT_TRUE(waitFor([&] { return requests(award) == 4; }));
    step(5.1f);
    ASSERT_TRUE(waitFor([&] { return requests(award) == 5; }));
    // One chain: the old 600 s timer was replaced, so 600 s bring only the chain's own polls.
    step(30);
    ASSERT_TRUE(waitFor([&] { return requests(award) == 6; }));
    // The new chain stands at 35.1 s and its next poll is due at 635 s, so 599 s end at 634.1 s,
    // just short of it. The old timer would have come due within this time and shown up as a
    // seventh request.
    step(599);
    waitFor([] { return false; }, 30);
    EXPECT_EQ(requests(award), 6u);
    expectAllChecksPassed();
}

TEST_F(LobbyWeb, NoPollRequestBeforeSignIn) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    step(5.1f);
    waitFor([] { return false; }, 30);
    EXPECT_EQ(requests("/MobileGameActivity/HasAwardByGameAbbr"), 0u);
    // The polls at 0 s and 5 s were counted although nothing was sent: without a user the chain
    // keeps its times and leaves out only the request.
    EXPECT_EQ(lobby->getPayActivityPolls(), 2);
}

// ---- announcement

TEST_F(LobbyWeb, TheAnnouncementScrollsLeftAndStartsAgainAtTheRightEdge) {
    standin.setAnnouncement(1, "恭喜玩家获得话费");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(waitFor([&] { return lobby->getAnnouncementLabel() != nullptr; }));
    engine::LabelTTF* label = lobby->getAnnouncementLabel();
    EXPECT_EQ(label->getString(), "恭喜玩家获得话费");
    engine::Node* strip = label->getParent();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(strip->getContentSize().width, visible.width);
    EXPECT_EQ(strip->getContentSize().height, 40);
    // The origin is at the bottom, so a strip 40 high that touches the top edge starts 40 below
    // it.
    EXPECT_EQ(strip->getPosition().y,
              engine::Director::getInstance()->getVisibleOrigin().y + visible.height - 40);
    const float x0 = label->getPosition().x;
    step(1.0f / 60, 10);
    EXPECT_EQ(label->getPosition().x, x0 - 10) << "one point a frame";
    // Placed so that one point of the text is still visible at the left. The next frame moves it
    // out completely, which is the moment it must jump to the right edge.
    label->setPosition(engine::Point(-label->getContentSize().width + 1, label->getPosition().y));
    step(1.0f / 60);
    EXPECT_EQ(label->getPosition().x, static_cast<int>(visible.width)) << "gone: back at the right edge";
    // Starting again at the right reuses the text; the service is not asked a second time.
    EXPECT_EQ(requests("/Lottery/GetTelChargeUser"), 1u);
    expectAllChecksPassed();
}

// The ticker moves a point every frame while the rest of the lobby stands still: each frame is
// drawn inside the strip only, and what it leaves equals a full drawing of the lobby.
TEST_F(LobbyWeb, TheTickersFramesAreDrawnInsideItsStrip) {
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(1280, 720);
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    engine::Renderer& renderer = engine::Renderer::instance();
    renderer.setScreenEnabled(true);
    standin.setAnnouncement(1, "恭喜玩家 guest1001 获得话费50元");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(waitFor([&] { return lobby->getAnnouncementLabel() != nullptr; }));
    // Well inside the screen, past the frames where the rest of the lobby settles.
    step(1.0f / 60, 400);
    // The strip's pixels: 1280 x 40 = 51200. No frame of the ticker may redraw more than this.
    const long long strip = 1280LL * 40;
    // Frames drawn in parts before the loop, since the renderer's counter does not start at zero
    // here.
    const auto partial = renderer.stats().partialFrames;
    for (int i = 0; i < 30; ++i) {
        step(1.0f / 60);
        SCOPED_TRACE(i);
        ASSERT_TRUE(renderer.screenChanged());
        long long area = 0;
        for (const engine::Renderer::PixelRect& r : renderer.drawnRegions()) {
            area += static_cast<long long>(r.width) * r.height;
            // Rows are counted from the bottom, so the strip lies at 680 and above.
            EXPECT_GE(r.y, 720 - 40) << "inside the strip at the top";
        }
        EXPECT_LE(area, strip);
        EXPECT_GT(area, 0);
    }
    // Every one of the 30 frames must have been drawn in part. A single full redraw would leave
    // the count short.
    EXPECT_EQ(renderer.stats().partialFrames, partial + 30);
    // A copy of the pixels as the partial frames left them, taken before the full drawing
    // overwrites the screen.
    const std::vector<uint8_t> shown = renderer.screen().premultiplied();
    // A full drawing of the same moment: the ticker moves a point per frame whatever its length, so
    // the frame runs with the scheduler paused.
    director->pause();
    // Discards what is on the screen, so the next frame has to draw all of it.
    renderer.invalidateScreen();
    step(0);
    director->resume();
    EXPECT_TRUE(renderer.screen().premultiplied() == shown) << "30 frames in parts equal a full drawing";
    EXPECT_TRUE(testing_support::drawnPlainly() == shown) << "and a plain drawing of every node";
    // Renderer and rasterizer are shared by all tests in the process, so both are switched back.
    renderer.setScreenEnabled(false);
    engine::FontRasterizer::instance().useForMeasurement(false);
}

TEST_F(LobbyWeb, AnAnnouncementWithResultCodeZeroShowsNoStrip) {
    standin.setAnnouncement(0, "nothing");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(waitFor([&] { return requests("/Lottery/GetTelChargeUser") == 1; }));
    // The request is counted before its answer has been handled. The pause gives a strip time to
    // appear, so that its absence means something.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(lobby->getAnnouncementLabel(), nullptr);
}

// ---- promotion award

TEST_F(LobbyWeb, ThePromotionAwardIsMarkedClaimedOnlyWhenTheServiceSaysSo) {
    const char* promotion = "/Promote/EActiveAwardPrizes";
    const struct {
        const char* name;
        bool refused;
        int httpStatus;
        bool claimed;
        bool dialog;
    } cases[] = {
        {"won", false, 200, true, true},
        {"refused", true, 200, false, true},
        {"service fails", false, 500, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row stores a claim. Without this reset the present button would be missing in
        // the rows after it.
        engine::UserDefault::getInstance()->setIntegerForKey("lingjiang", 0);
        configure(
            "{\"utils\": {\"ditui\": {\"support\": 1, \"actid\": 77}, \"qrcode\": {\"support\": 1}, "
            "\"checkin\": {\"support\": 1, \"actid\": 1}, \"welfare\": {\"support\": 1, \"actid\": 2}}}");
        standin.setPromotionRefused(c.refused);
        standin.failWith(c.httpStatus);
        signIn(500);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        engine::ControlButton* present = lobby->getButton(RoomScene::Button::Present);
        engine::ControlButton* checkIn = lobby->getButton(RoomScene::Button::CheckIn);
        ASSERT_NE(present, nullptr);
        ASSERT_NE(checkIn, nullptr);
        ASSERT_TRUE(present->isVisible());
        ASSERT_FALSE(checkIn->isVisible()) << "they share a place";
        // The count runs on over the rows, so the new request is recognised by its difference.
        const size_t before = requests(promotion);
        lobby->onPresent(nullptr, 0);
        ASSERT_TRUE(waitFor([&] { return requests(promotion) == before + 1; }));
        // The result is ignored on purpose. Where no dialog is expected, the wait simply runs out
        // after 50 ms; the checks below decide.
        waitFor([&] { return lobby->getChildByTag(RoomScene::kPromotionAwardTag) != nullptr; },
                c.dialog ? 20000 : 50);
        // The waiting cover may be absent or merely hidden, but it must not be left showing after
        // any outcome, a failure included.
        EXPECT_EQ(lobby->getChildByTag(BaseScene::kWaitingTag) != nullptr &&
                      lobby->getChildByTag(BaseScene::kWaitingTag)->isVisible(),
                  false);
        auto* dialog = dynamic_cast<dituiDialog*>(lobby->getChildByTag(RoomScene::kPromotionAwardTag));
        EXPECT_EQ(dialog != nullptr, c.dialog);
        if (dialog) {
            EXPECT_EQ(dialog->getZOrder(), 104);
        }
        EXPECT_EQ(present->isVisible(), !c.claimed);
        EXPECT_EQ(checkIn->isVisible(), c.claimed);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("lingjiang", -1), c.claimed ? 1 : 0);
        // Claimed for good: the next lobby shows the check-in button in its place.
        RoomScene* next = enter();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getButton(RoomScene::Button::Present)->isVisible(), !c.claimed);
        const auto sent = standin.verdictsFor(promotion).back();
        EXPECT_EQ(sent.params.at("actid"), "77");
        EXPECT_EQ(sent.params.at("username"), kName);
        EXPECT_EQ(sent.problem, "");
    }
}

// ---- device binding

TEST_F(LobbyWeb, TheDeviceBindingPageAcceptsItsSignatureAndRefusesAnAlteredAddress) {
    const std::string url = RoomScene::deviceBindingUrl(1766793600, kName);
    // A search that starts at position 0 and must match there: the address has to begin with the
    // account service's URL and this path.
    ASSERT_EQ(url.rfind(standin.accountUrl() + "/mobile/UserBindAuthMobile.aspx?UserName=", 0), 0u) << url;
    // The page opened in a browser: fetched here through the engine's client.
    auto fetch = [&](const std::string& address) {
        // -1 means no answer yet. A callback without a response stores 0, so the wait ends in that
        // case too.
        long code = -1;
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setRequestType(engine::HttpRequest::Type::Get);
        request->setUrl(address);
        request->setResponseCallback(
            [&code](engine::HttpClient*, engine::HttpResponse* r) { code = r ? r->getResponseCode() : 0; });
        engine::HttpClient::getInstance()->send(request);
        // The callback writes to a local variable by reference, so the function must not return
        // before it has run.
        EXPECT_TRUE(waitFor([&] { return code != -1; }));
        return code;
    };
    EXPECT_EQ(fetch(url), 200);
    auto verdict = standin.verdictsFor("/mobile/UserBindAuthMobile.aspx").back();
    EXPECT_EQ(verdict.problem, "");
    EXPECT_EQ(verdict.params.at("UserName"), kName);
    EXPECT_EQ(verdict.params.at("Time"), "1766793600");
    std::string altered = url;
    // Replaces the 15 characters of the time parameter with a time one second later and keeps the
    // old signature, which no longer fits.
    altered.replace(altered.find("Time=1766793600"), 15, "Time=1766793601");
    EXPECT_EQ(fetch(altered), 403);
    EXPECT_EQ(standin.verdictsFor("/mobile/UserBindAuthMobile.aspx").back().problem, "Sign does not match");
}

// ---- the feedback service's new-reply mark

TEST_F(LobbyWeb, TheFeedbackStateMarksTheHelpButton) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    engine::ControlButton* help = lobby->getButton(RoomScene::Button::Help);
    ASSERT_NE(help, nullptr);
    // The steps build on one another. State 2 sets the mark, 1 and 3 remove it, and 0 leaves it as
    // it is. An answer that failed changes nothing, whatever state comes with it: the fourth step
    // carries 1, yet the mark stays.
    const struct {
        bool ok;
        int state;
        bool marked;
    } steps[] = {
        {true, 0, false}, {true, 2, true},  {true, 0, true}, {false, 1, true},
        {true, 2, true},  {true, 1, false}, {true, 2, true}, {true, 3, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.ok) + " " + std::to_string(s.state));
        lobby->onObtainFeedbackStateOk(s.ok, s.state, "m");
        engine::Node* mark = help->getChildByTag(RoomScene::kFeedbackMarkTag);
        EXPECT_EQ(mark != nullptr, s.marked);
        // A lookup by tag returns a single child and would hide a duplicate, so the children are
        // counted. The second 2 in a row of marked steps is where one could be added.
        int marks = 0;
        for (engine::Node* child : help->getChildren())
            if (child->getTag() == RoomScene::kFeedbackMarkTag) ++marks;
        EXPECT_LE(marks, 1);
        if (mark) {
            EXPECT_FLOAT_EQ(mark->getPosition().x, 0.76f * help->getContentSize().width - 5);
            EXPECT_FLOAT_EQ(mark->getPosition().y, 0.76f * help->getContentSize().height + 10);
        }
        if (s.ok) {
            EXPECT_EQ(hall->getFeedbackState(), s.state);
        }
    }
    // The text passed with the failed answer must turn up in the log.
    EXPECT_TRUE(logged("obtainFeedbackState failed : m"));
}

TEST_F(LobbyWeb, TheFeedbackServicesReplyPutsTheMarkOnTheNextStateCheck) {
    char imei[256] = {0}, system[256] = {0}, wifi[256] = {0};
    JniUtils_getImei(imei);
    JniUtils_getSystemId(system);
    GameData::sharedGameData()->getHardId(wifi);  // the feedback service's "wifiID" is the hard id
    testing_support::FeedbackStandin feedback("abc_defghijk", imei, system, wifi);
    engine::Settings::instance().set("feedback_service_base_url", feedback.baseUrl());
    engine::Settings::instance().set("feedback_sign_key", "abc_defghijk");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    signIn(500);
    // The feedback client exists and knows the user only after this answer, so the message is
    // submitted after it.
    hall->onQueryUserGameInfoSucceed();  // the client gets the user's parameters
    ASSERT_NE(lobby->getFeedbackClient(), nullptr);
    EXPECT_EQ(lobby->getFeedbackClient()->getParas()["curLayer"], "RoomScene");
    lobby->getFeedbackClient()->submitFeedbackMessage("the table froze");
    // Judged means handled: the message is on file and can be answered (the request alone is
    // counted before the stand-in has filed it).
    ASSERT_TRUE(waitFor([&] { return feedback.verdicts().size() == 1; }));
    // The reply is filed for the signed-in user before the clock moves, so the first state check
    // already finds it.
    feedback.reply(kUserId, "we looked into it", 1766793600);
    step(1.0f);  // the first state check, 1 s after the lobby was made
    engine::ControlButton* help = lobby->getButton(RoomScene::Button::Help);
    ASSERT_TRUE(waitFor([&] { return help->getChildByTag(RoomScene::kFeedbackMarkTag) != nullptr; }));
    EXPECT_EQ(hall->getFeedbackState(), 2);
    for (const auto& v : feedback.verdicts()) EXPECT_EQ(v.problem, "");
    // These two settings are not among those TearDown removes, so the test takes them out itself.
    engine::Settings::instance().remove("feedback_service_base_url");
    engine::Settings::instance().remove("feedback_sign_key");
}

}  // namespace

namespace {

// The lobby after its web services answered: the announcement strip, the activity badge, the welfare
// notice and the new-reply mark on the help button.
TEST_F(LobbyWeb, TheLobbyWithItsServicesAnsweredMatchesItsGoldenPicture) {
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    // SetUp emptied the user defaults. Today's stamp is computed, so the stored date is the
    // current one on whatever day the test runs.
    engine::UserDefault::getInstance()->setStringForKey("lastopendate", RoomScene::todayStamp());
    engine::UserDefault::getInstance()->setIntegerForKey("firstopen", 0);
    standin.setAnnouncement(1, "恭喜玩家 guest1001 获得话费50元");
    standin.setHasAward(true);
    signIn(500);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    // Award and announcement are separate requests that can be answered in either order, so the
    // wait is for both.
    ASSERT_TRUE(
        waitFor([&] { return lobby->getActivityBadge()->isVisible() && lobby->getAnnouncementLabel(); }));
    lobby->OnGetWelfareConfig();
    ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
    // The safe box is empty and the purse holds 500. Without a press the decision leaves the
    // notice bubble and no dialog.
    hall->onQuerySafeDepositSucceed(0, 0);
    lobby->onObtainFeedbackStateOk(true, 2, "");
    // The badge back at rest, and the ticker (which shows under the top bar) 700 points in from the
    // right edge, wherever the wait for the answers left it.
    step(1.0f / 60, 700);
    lobby->showActivityN();
    engine::LabelTTF* ticker = lobby->getAnnouncementLabel();
    // 1280 - 700 = 580. The position is set outright because the number of frames run while
    // waiting differs from run to run.
    ticker->setPosition(engine::Point(1280 - 700, ticker->getPosition().y));
    engine::Image picture;
    ASSERT_TRUE(testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                               picture));
    engine::FontRasterizer::instance().useForMeasurement(false);
    // An empty string means that the picture matches.
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "lobby_services", 2), "");
}

}  // namespace

namespace {

// What the main command's taps open: the welfare dialog in its claiming state over the lobby.
TEST_F(LobbyWeb, TheWelfareDialogAfterAPressMatchesItsGoldenPicture) {
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    engine::UserDefault::getInstance()->setStringForKey("lastopendate", RoomScene::todayStamp());
    engine::UserDefault::getInstance()->setIntegerForKey("firstopen", 0);
    // Result code 0 shows no strip, so no moving text can make the picture differ between runs.
    standin.setAnnouncement(0, "");
    LobbyServicesStandin::Welfare w;
    // 800 in the purse and 200 in the safe box make 1000, under the limit of 5000, so the press
    // opens the dialog in its claiming state.
    w.lowerLimit = 5000;
    w.upperLimit = 3000;
    w.dailyLimit = 3;
    standin.setWelfare(w);
    signIn(800);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    lobby->onWelfareClicked(nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return logged("onRequestFinishQuiet(int request) 14"); }));
    hall->onQuerySafeDepositSucceed(200, 0);
    ASSERT_NE(lobby->getChildByTag(RoomScene::kWelfareTag), nullptr);
    // Runs a frame with the dialog in place and no time passing before the scene is drawn into the
    // picture.
    step(0);
    engine::Image picture;
    ASSERT_TRUE(testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                               picture));
    engine::FontRasterizer::instance().useForMeasurement(false);
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "lobby_welfare_dialog", 2), "");
}

}  // namespace
