/*
 * Drives the waiting overlay and the standard button with simulated time and taps. Starting a wait
 * shows the layer and moves it forward in the touch order at once; the board appears after the
 * first delay, and the second delay, counted from the same start, ends the wait and calls the
 * listener once. Each step call advances the clock by its first argument as many times as the
 * second says, and TouchProbe tells whether a tap got through to a given priority. The button
 * cases use the fixture only for its stage and art.
 */
#include <gtest/gtest.h>

#include "hall/ui/StandardButton.h"
#include "hall/ui/UnexpectionLayer.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"
#include "testing/ui/TouchProbe.h"
#include "testing/ui/UiPackage.h"

using engine::Point;
using testing_support::TouchDriver;
using testing_support::TouchProbe;

namespace {

// Counts instead of setting a flag, so that a time-out reported twice would be noticed.
struct CountingListener : UnexpectionListener {
    void onUnexpectionListener() override { ++calls; }
    int calls = 0;
};

class WaitingOverlay : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        // The base set-up comes first because stage_ is used below, and the art is added to the
        // package before the overlay is created.
        InputStageTest::SetUp();
        ASSERT_TRUE(package_.addHallArt());
        overlay_ = UnexpectionLayer::create(&listener_);
        ASSERT_NE(overlay_, nullptr);
        stage_->addChild(overlay_, 10000, 1);
    }
    // True only when all three parts are visible, so false means at least one is hidden. It
    // ignores the visibility of the overlay itself, which is true during the delay while the board
    // is still hidden.
    bool boardShown() const {
        return overlay_->getChildByTag(UnexpectionLayer::kBoardTag)->isVisible() &&
               overlay_->getChildByTag(UnexpectionLayer::kSpinnerTag)->isVisible() &&
               overlay_->getChildByTag(UnexpectionLayer::kTextTag)->isVisible();
    }
    int priority() const {
        // The second argument is a number that no test expects, so it cannot be mistaken for one
        // of the overlay's real priorities.
        return engine::Director::getInstance()->getTouchDispatcher()->getPriority(overlay_, 12345);
    }
    testing_support::UiPackage package_;
    CountingListener listener_;
    UnexpectionLayer* overlay_ = nullptr;
};

TEST_F(WaitingOverlay, ShowsTheBoardAfterTheDelayAndTimesOutOnce) {
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_EQ(priority(), 100);
    overlay_->startUnexpectionAni(2.0f, 20.0f);
    EXPECT_TRUE(overlay_->isVisible());
    EXPECT_EQ(priority(), -228);
    // The clock stands at 1.5 s after this step and at 2.5 s after the next, on either side of the
    // 2 s delay.
    step(0.5f, 3);
    EXPECT_FALSE(boardShown()) << "nothing drawn during the delay";
    step(0.5f, 2);
    EXPECT_TRUE(boardShown());
    float before = overlay_->getChildByTag(UnexpectionLayer::kSpinnerTag)->getRotation();
    step(0.1f);
    // A turn of -30 degrees in 0.1 s, or 300 degrees a second; the sign fixes the direction as
    // well.
    EXPECT_NEAR(overlay_->getChildByTag(UnexpectionLayer::kSpinnerTag)->getRotation() - before, -30.0f,
                0.01f);

    // 2.6 s have passed, so this reaches 19.6 s, just short of the 20 s time-out; two more seconds
    // pass it.
    step(1.0f, 17);
    EXPECT_EQ(listener_.calls, 0);
    step(1.0f, 2);
    EXPECT_EQ(listener_.calls, 1);
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_FALSE(boardShown());
    EXPECT_EQ(priority(), 100);
    // A timer that kept repeating would fire again within these 30 s.
    step(1.0f, 30);
    EXPECT_EQ(listener_.calls, 1);
}

TEST_F(WaitingOverlay, SecondStartKeepsTheFirstTimers) {
    overlay_->startUnexpectionAni(2.0f, 10.0f);
    step(1.0f, 5);
    // Arrives 5 s into the first wait. If it restarted the timers, the time-out would move to 35
    // s; the checks at 9 s and 11 s show that it stays at 10 s.
    overlay_->startUnexpectionAni(1.0f, 30.0f);
    step(1.0f, 4);
    EXPECT_EQ(listener_.calls, 0);
    step(1.0f, 2);
    EXPECT_EQ(listener_.calls, 1) << "time-out 10 s after the first start";
}

TEST_F(WaitingOverlay, TimeoutBeforeTheDelayEndsTheWaitUnseen) {
    // The time-out of 1 s is shorter than the 5 s delay, so the wait is over before the board is
    // due.
    overlay_->startUnexpectionAni(5.0f, 1.0f);
    step(0.5f, 3);
    EXPECT_EQ(listener_.calls, 1);
    EXPECT_FALSE(overlay_->isVisible());
    // Takes the clock to 7.5 s, past the moment at which the board would have appeared.
    step(1.0f, 6);
    EXPECT_FALSE(boardShown()) << "the cancelled show step never runs";
}

TEST_F(WaitingOverlay, StopWhileIdleChangesNothingAndStopCancelsTheTimers) {
    overlay_->stopUnexpectionAni();
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_EQ(priority(), 100);

    overlay_->startUnexpectionAni(1.0f, 3.0f);
    // At 2 s the board is up, while the time-out at 3 s is still pending and has to be cancelled
    // by the stop.
    step(1.0f, 2);
    EXPECT_TRUE(boardShown());
    overlay_->stopUnexpectionAni();
    EXPECT_FALSE(boardShown());
    // Hiding the spinner is not enough: its endless turning has to be removed as well.
    EXPECT_EQ(overlay_->getChildByTag(UnexpectionLayer::kSpinnerTag)->numberOfRunningActions(), 0u);
    step(1.0f, 10);
    EXPECT_EQ(listener_.calls, 0);
}

TEST_F(WaitingOverlay, WithoutListenerItSimplyHides) {
    UnexpectionLayer* bare = UnexpectionLayer::create(nullptr);
    ASSERT_NE(bare, nullptr);
    stage_->addChild(bare);
    bare->startUnexpectionAni(0.5f, 1.0f);
    // Two steps of 0.6 s reach 1.2 s, past the 1 s time-out, which must cope with having nobody to
    // notify.
    step(0.6f, 2);
    EXPECT_FALSE(bare->isVisible());
}

// Lower priorities receive a touch first. The overlay sits at 100 when idle and at -228 when
// waiting, so -10128 precedes it in both states, -128 and 0 precede it only when idle, and 200
// comes after it in both.
TEST_F(WaitingOverlay, TouchRoutingIdleAndWaiting) {
    struct Case {
        int probePriority;
        bool reachesWhenIdle;
        bool reachesWhenWaiting;
    } cases[] = {
        {-10128, true, true},  // a dialog comes first either way
        {-128, true, false},   // the engine's menus
        {0, true, false},      // the default
        {200, false, false},   // after the overlay: the idle overlay still claims it
    };
    for (bool waiting : {false, true}) {
        // No time is stepped after the start, so touches must be blocked at once, even while the
        // board is still hidden by the delay.
        if (waiting) overlay_->startUnexpectionAni(2.0f, 20.0f);
        for (const Case& c : cases) {
            TouchProbe* probe = TouchProbe::create(c.probePriority);
            stage_->addChild(probe);
            TouchDriver::tap(Point(640, 360));
            EXPECT_EQ(probe->began, (waiting ? c.reachesWhenWaiting : c.reachesWhenIdle) ? 1 : 0)
                << "probe " << c.probePriority << (waiting ? " waiting" : " idle");
            // Each row gets a fresh probe and removes it, so that a probe from an earlier row
            // cannot take the next tap.
            probe->removeFromParent();
        }
    }
    overlay_->stopUnexpectionAni();
    TouchProbe* menu = TouchProbe::create(-128);
    stage_->addChild(menu);
    TouchDriver::tap(Point(640, 360));
    EXPECT_EQ(menu->began, 1) << "after the wait the screen gets its touches again";
}

TEST_F(WaitingOverlay, StandardButtonTitleSitsAboveTheCentre) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    engine::ControlButton* plain =
        standardButtonWithTitle("all_button_normal.png", "all_button_press.png", nullptr, nullptr, nullptr,
                                engine::kControlEventTouchUpInside, -7);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), engine::Size(200, 80));
    EXPECT_EQ(plain->getTouchPriority(), -7);
    // A null title has to leave the label out altogether, not add an empty one.
    for (engine::Node* child : plain->getChildren())
        EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(child), nullptr) << "no title label";

    engine::ControlButton* titled =
        standardButtonWithTitle("all_button_normal.png", "all_button_press.png", "OK", nullptr, nullptr,
                                engine::kControlEventTouchUpInside, 0);
    ASSERT_NE(titled, nullptr);
    engine::LabelTTF* title = nullptr;
    for (engine::Node* child : titled->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) title = label;
    ASSERT_NE(title, nullptr);
    // The centre of the 200 x 80 button is (100, 40), so the title sits 3 units above it.
    EXPECT_EQ(title->getPosition(), Point(100, 43));
    EXPECT_EQ(title->getZOrder(), 4);
    EXPECT_EQ(titled->getContentSize(), engine::Size(200, 80)) << "the background keeps its own size";
}

TEST_F(WaitingOverlay, StandardButtonHandsItsDataToItsActionThroughTheSender) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    struct Reader : engine::Ref {
        void* seen = nullptr;
        // The action receives no data argument; it takes the pointer from the user data of the
        // sender, which is the button.
        void onTap(engine::Ref* sender, unsigned int) {
            seen = static_cast<engine::Node*>(sender)->getUserData();
        }
    } reader;
    // Only the address matters: it has to come back unchanged, and the value is not read.
    int tile = 0;
    engine::ControlButton* button = standardButtonWithTitle("all_button_normal.png", "all_button_press.png",
                                                            nullptr, &reader, control_selector(Reader::onTap),
                                                            &tile, engine::kControlEventTouchUpInside, -7);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTouchPriority(), -7);
    button->setPosition(Point(640, 360));
    stage_->addChild(button);
    step(0);
    TouchDriver::tap(Point(640, 360));
    EXPECT_EQ(reader.seen, &tile);
}

}  // namespace
