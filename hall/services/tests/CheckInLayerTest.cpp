// The check-in screens on the package's own art and texts: the page of days, the status text and the
// receive item, the touches the dialog hands its menu, the check-in sent from the dialog on the lobby
// against the check-in stand-in with its success animation or its failure view.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "hall/core/HallCore.h"
#include "hall/core/SafeFormat.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CheckIn.h"
#include "hall/services/CheckInLayer.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TouchDriver.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/render/RenderFixtures.h"
#include "testing/services/CheckInStandin.h"

namespace {

using engine::Point;

// Builds a period reply whose day numbers start at 3, so that a day's number and its index can't
// be mixed up unnoticed. Entries before "checked" are rewarded, the entry at "checked" is the one
// to check in. dayReply(1, 7, 2) gives days 3 to 9 with silver 10 to 70, indexes 0 and 1 rewarded
// and IsCheck on index 2. With checked = -1 no day is rewarded or to check.
std::string dayReply(int status, int days, int checked, int type = 1) {
    std::string s = "{\"Status\":" + std::to_string(status) + ",\"Message\":\"m\",\"Reward\":[";
    for (int i = 0; i < days; ++i) {
        if (i) s += ",";
        s += "{\"ContinueJoinNum\":" + std::to_string(i + 3) +
             ",\"IsCheck\":" + (i == checked ? "true" : "false") +
             ",\"IsRewarded\":" + (i < checked ? "true" : "false") +
             ",\"SilverNum\":" + std::to_string(10 * (i + 1)) + ",\"Type\":" + std::to_string(type) + "}";
    }
    return s + "]}";
}

class CheckInScreens : public testing_support::LobbyPackageTest {
protected:
    void SetUp() override {
        LobbyPackageTest::SetUp();
        // The check-in object is taken off the hall before and after the test, so that no period
        // or status passes from one test to the next.
        hall->setCheckIn(nullptr);
        engine::UserDefault::getInstance()->reset();
        engine::Settings::instance().set("checkin_service_base_url", standin.baseUrl());
        std::vector<testing_support::CheckInDay> days;
        // Seven days of type 1 worth 100 to 700 silver; the index given to setToday picks among
        // them.
        for (int i = 0; i < 7; ++i) days.push_back({i + 1, 100 * (i + 1), 1, "item"});
        standin.setDays(days);
    }
    void TearDown() override {
        // The HTTP client goes first, while the hall and the settings its callbacks might use are
        // still there.
        engine::HttpClient::destroyInstance();
        engine::Settings::instance().remove("checkin_service_base_url");
        hall->setCheckIn(nullptr);
        engine::UserDefault::getInstance()->reset();
        LobbyPackageTest::TearDown();
    }
    CheckIn& state() { return CheckIn::of(hall); }

    // The dialog on a plain running scene.
    CheckInLayer* open(const std::string& reply) {
        // The clean is needed because parsing keeps a first checked index that is already set.
        // Without it the second case of the page test (-1) would still open on the page of index 7
        // from the first case.
        state().CleanCheckInInfo();
        state().parseGetCheckInData(reply.c_str());
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        CheckInLayer* dialog = CheckInLayer::create(nullptr);
        // An ASSERT can't be used in a function that returns a value, so a failed create is
        // recorded here and the caller stops on the null result.
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene->addChild(dialog);
        step(0);
        return dialog;
    }
    // Returns the lobby found by its type among the scene's direct children, or null when the
    // scene isn't made or holds none.
    RoomScene* enterLobby() {
        engine::Scene* scene = RoomScene::scene(true);
        if (!scene) return nullptr;
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        for (engine::Node* child : scene->getChildren())
            if (RoomScene* lobby = dynamic_cast<RoomScene*>(child)) return lobby;
        return nullptr;
    }
    // Drives the main loop in real time, since the replies come from another thread. The condition
    // is tested before the deadline, so one that already holds costs no frame; the short sleep
    // leaves the other threads time to work. False means ten seconds passed.
    static bool stepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Null when place i has no cell, which the tests use to check that a place is empty.
    static CCheckInCell* cell(CheckInLayer* d, int i) {
        return dynamic_cast<CCheckInCell*>(d->getChildByTag(CheckInLayer::kFirstCellTag + i));
    }
    // Adds the visible origin, so the expected positions also hold when the visible area doesn't
    // start at zero.
    static Point centre() {
        engine::Director* d = engine::Director::getInstance();
        return d->getVisibleOrigin() + Point(d->getVisibleSize().width / 2, d->getVisibleSize().height / 2);
    }

    // A member, so it exists before SetUp asks for its address and is destroyed only after
    // TearDown has removed the HTTP client.
    testing_support::CheckInStandin standin{1};
};

// The page is the group of five that holds the first checked index: 7 / 5 = 1, so index 7 shows
// rewards 5 to 9, while index 4 still lies on the first page. An index of -1 also opens the first
// page.
TEST_F(CheckInScreens, PageOfDaysFollowsTheFirstCheckedIndex) {
    const struct {
        int days, checked, cells, firstNumber, firstReward;
    } cases[] = {
        {12, 7, 5, 3 + 5, 5},  // the second page: rewards 5 to 9, numbered from the first + 5
        {3, -1, 3, 3, 0},      // three days, none to check: the three left-most places
        {5, 4, 5, 3, 0},       // five days stay on one page
        {7, 6, 2, 3 + 5, 5},   // the last, short page
        {12, -1, 5, 3, 0},     // no day to check: the first page
        {0, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days, checked " + std::to_string(c.checked));
        CheckInLayer* d = open(dayReply(1, c.days, c.checked));
        ASSERT_NE(d, nullptr);
        const Point f = centre();
        // Walks all five places, not just the expected cells, so a surplus cell on a short page
        // fails too.
        for (int i = 0; i < 5; ++i) {
            CCheckInCell* cl = cell(d, i);
            if (i >= c.cells) {
                EXPECT_EQ(cl, nullptr) << i;
                continue;
            }
            ASSERT_NE(cl, nullptr) << i;
            EXPECT_EQ(cl->getDayLabel()->getString(),
                      SafeFormat::format(text("HLS_CHECKIN_DAY"), c.firstNumber + i));
            EXPECT_EQ(cl->getAmountLabel()->getString(),
                      SafeFormat::format(text("HLS_CHECKIN_DEPOSITE"), 10 * (c.firstReward + i + 1)));
            // Places lie 170 apart with the third on the centre: i = 0 gives -340, i = 2 gives 0
            // and i = 4 gives 340. A short page keeps these places and fills them from the left.
            EXPECT_FLOAT_EQ(cl->getPositionX(), f.x + 170 * (i - 2.5f) + 85);
            EXPECT_FLOAT_EQ(cl->getPositionY(), f.y - 135);
            const int reward = c.firstReward + i;
            // The cover marks days already rewarded. In the first case rewards 5 and 6 are covered
            // and 7 to 9 are not.
            EXPECT_EQ(cl->getCover()->isVisible(), reward < c.checked) << i;
        }
    }
}

TEST_F(CheckInScreens, TheDialogOnThePackagesArtMatchesItsGoldenPicture) {
    // Labels measured with the font they are drawn with, as the desktop host measures them.
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    // A seven-day period: two days rewarded, the third to check in today.
    CheckInLayer* d = open(dayReply(1, 7, 2));
    ASSERT_NE(d, nullptr);
    engine::Image picture;
    ASSERT_TRUE(testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                               picture));
    // The measuring mode belongs to a shared instance, so it is switched back for the tests that
    // follow.
    engine::FontRasterizer::instance().useForMeasurement(false);
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "checkin_dialog", 2), "");
}

TEST_F(CheckInScreens, StatusTextAndReceiveItem) {
    for (int status : {1, 3, 0, 10, 42}) {
        CheckInLayer* d = open(dayReply(status, 5, 2));
        ASSERT_NE(d, nullptr);
        engine::Node* receive = d->getMenu()->getChildByTag(CheckInLayer::kReceiveTag);
        ASSERT_NE(receive, nullptr);
        // The item is in the menu for each of these statuses and only its visibility changes, so
        // code looking it up by tag finds it even when there is nothing to receive.
        EXPECT_EQ(receive->isVisible(), status == 1) << status;
        bool found = false;
        // The status text is looked for among the dialog's direct label children, so it must stay
        // a direct child to be found.
        for (engine::Node* child : d->getChildren()) {
            if (auto* l = dynamic_cast<engine::LabelTTF*>(child))
                found = found || l->getString() == text(CheckIn::statusTextKey(status));
        }
        EXPECT_TRUE(found) << status;
    }
    // Were the lookup to hand back the key itself, the loop above would compare key with key and
    // pass. This makes sure a real text stands behind it.
    EXPECT_NE(text("HLS_CHECKIN_CHECKED_ALREADY_TIP"), "HLS_CHECKIN_CHECKED_ALREADY_TIP");
}

TEST_F(CheckInScreens, ScoreRewardsShowTheScoreTextAndPicture) {
    CheckInLayer* d = open(dayReply(1, 3, 0, 6));
    ASSERT_NE(d, nullptr);
    // Type 6 swaps the deposit text for the score text; the amount is still the day's SilverNum,
    // 10 for the first day.
    EXPECT_EQ(cell(d, 0)->getAmountLabel()->getString(), SafeFormat::format(text("HLS_CHECKIN_SCORE"), 10));
    const struct {
        int type;
        const char* kind;
    } kinds[] = {{1, "success_deposit.png"}, {5, "success_deposit.png"}, {6, "success_score.png"}, {2, ""}};
    // Types 1 and 5 share the deposit picture. Type 2 has no kind picture, yet the label is still
    // made and has a width.
    for (const auto& k : kinds) {
        SuccessLabel* l = SuccessLabel::create(1234, k.type);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getKindFrame(), k.kind) << k.type;
        EXPECT_GT(l->getContentSize().width, 0);
    }
    // create returns null for arguments it doesn't accept, so its result has to be checked before
    // the cell is used.
    EXPECT_EQ(CCheckInCell::create(1, 1, 1, 3), nullptr);
    CCheckInCell* other = CCheckInCell::create(1, 1, 2, 2);
    ASSERT_NE(other, nullptr);
    // A cell can exist without an amount label, so code reading the amount must allow for null
    // here.
    EXPECT_EQ(other->getAmountLabel(), nullptr);
}

TEST_F(CheckInScreens, CancelledTouchLetsTheNextTouchReachTheMenu) {
    CheckInLayer* d = open(dayReply(1, 5, 2));
    ASSERT_NE(d, nullptr);
    engine::Node* receive = d->getMenu()->getChildByTag(CheckInLayer::kReceiveTag);
    // The item's position is used directly as the touch point, which holds as long as neither the
    // menu nor the dialog shifts its children.
    const Point at = receive->getPosition();
    testing_support::TouchDriver::down(0, at);
    EXPECT_TRUE(d->getMenu()->isTracking());
    testing_support::TouchDriver::cancel(0, at);
    EXPECT_FALSE(d->getMenu()->isTracking());
    // The second touch has another id, so tracking must have been released fully and not just for
    // touch 0.
    testing_support::TouchDriver::down(1, at);
    EXPECT_TRUE(d->getMenu()->isTracking());
    // A touch outside the items is swallowed and leaves the menu free.
    testing_support::TouchDriver::cancel(1, at);
    testing_support::TouchDriver::down(2, Point(5, 5));
    EXPECT_FALSE(d->getMenu()->isTracking());
    testing_support::TouchDriver::up(2, Point(5, 5));
}

TEST_F(CheckInScreens, ReceiveOnTheLobbyShowsTheRewardOrTheFailureView) {
    RoomScene* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    // Today's period from the stand-in, as the button's cycle fetches it.
    int ready = -1;
    // Index 2 of the seven days becomes today's, a type 1 day; hence the deposit picture expected
    // further down.
    standin.setToday(2);
    state().openPeriod(CheckIn::currentRequestValues(hall), [&](bool ok) { ready = ok; });
    // "ready" is an int so that -1 can mean no answer yet; the callback makes it 0 or 1, and
    // either ends the wait.
    ASSERT_TRUE(stepUntil([&] { return ready != -1; }));
    ASSERT_EQ(ready, 1);
    CheckInLayer::onCheckInLayerShow(lobby);
    auto* dialog = dynamic_cast<CheckInLayer*>(lobby->getChildByTag(CheckInLayer::kLobbyTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), CheckInLayer::kLobbyZ);

    dialog->menuReceiveCallback(nullptr);
    // On success the dialog leaves the lobby by itself, so its disappearance is the signal to wait
    // for. The old pointer must not be used after this.
    ASSERT_TRUE(stepUntil([&] { return !lobby->getChildByTag(CheckInLayer::kLobbyTag); }));
    EXPECT_EQ(state().addStatus, 1);
    auto* success = dynamic_cast<CheckinSuccessLayer*>(lobby->getChildByTag(CheckInLayer::kSuccessTag));
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->getLabel()->getKindFrame(), "success_deposit.png");
    // Four steps of 0.6 seconds, 2.4 in all, outlast the animation.
    step(0.6f, 4);  // the animation ends and the layer goes
    EXPECT_EQ(lobby->getChildByTag(CheckInLayer::kSuccessTag), nullptr);
    // The successful check-in has stored today's key, without the test doing so.
    EXPECT_FALSE(state().IsNewDay());

    // Once more the same day: the service refuses, the dialog turns into its failure view.
    CheckInLayer::onCheckInLayerShow(lobby);
    dialog = dynamic_cast<CheckInLayer*>(lobby->getChildByTag(CheckInLayer::kLobbyTag));
    ASSERT_NE(dialog, nullptr);
    dialog->menuReceiveCallback(nullptr);
    // A refusal leaves the dialog in place, so the wait is on the status in the shared check-in
    // state instead of on the dialog.
    ASSERT_TRUE(stepUntil([&] { return state().addStatus == 10; }));
    step(0);
    // The same object must still be there: the failure view is built inside the dialog and doesn't
    // replace it.
    ASSERT_EQ(lobby->getChildByTag(CheckInLayer::kLobbyTag), dialog);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cell(dialog, i), nullptr);
    EXPECT_EQ(dialog->getMenu()->getChildByTag(CheckInLayer::kReceiveTag), nullptr);
    // The text shown is the message sent by the service, not one from the package's table.
    bool message = false;
    for (engine::Node* child : dialog->getChildren())
        if (auto* l = dynamic_cast<engine::LabelTTF*>(child))
            message = message || l->getString() == "once a day";
    EXPECT_TRUE(message);
    // OK removes the dialog at once; no frame is stepped before the next check.
    dialog->menuOkCallback(nullptr);
    EXPECT_EQ(lobby->getChildByTag(CheckInLayer::kLobbyTag), nullptr);
}

}  // namespace
