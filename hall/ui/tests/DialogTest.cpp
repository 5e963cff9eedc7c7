/*
 * Checks the message boxes built on DialogBase: where their buttons sit, who gets a touch, which
 * listener is called and when the box closes. Tests put a box on the stage under tag 2, run a
 * frame, send touches at fixed points, and then look at the listeners' counters and at whether tag
 * 2 is still there. Touch priority is the thread through most of it: buttons come before their
 * box, the box before an ordinary DialogBase, and that before the menus. Listeners are reference
 * counted, so a test that reads one after its box has closed takes a reference of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/DialogBase.h"
#include "hall/ui/InfoDialog.h"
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

const Point kCentre(640, 360);
// Offsets are from the box's centre: (773, 247) for the right button, (507, 247) for the left and
// (640, 247) for a single one.
const Point kRightButton = kCentre + Point(133, -113);
const Point kLeftButton = kCentre + Point(-133, -113);
const Point kSingleButton = kCentre + Point(0, -113);
const Point kInsideBackground = kCentre + Point(-250, 150);  // background 600 x 400, no button there
const Point kOutside(20, 20);

class Positive : public OnPositiveClickListener {
public:
    // The callback is optional; without one the listener just counts its clicks.
    static Positive* create(std::function<void()> onClick = nullptr) {
        Positive* p = new Positive();
        p->onClick_ = std::move(onClick);
        p->autorelease();
        return p;
    }
    void onPositiveClick() override {
        // Counted before calling out, and nothing is touched afterwards: the callback may remove
        // the dialog that holds this listener.
        ++calls;
        if (onClick_) onClick_();
    }
    int calls = 0;

private:
    std::function<void()> onClick_;
};

class Negative : public OnNegativeClickListener {
public:
    static Negative* create() {
        Negative* n = new Negative();
        n->autorelease();
        return n;
    }
    void onNegativeClick() override { ++calls; }
    int calls = 0;
};

// Claims every touch offered to it and counts them, so a count of 0 proves that something above
// swallowed the touch. It keeps the priority that DialogBase gives it.
class ProbeDialog : public DialogBase {
public:
    static ProbeDialog* create() {
        ProbeDialog* d = new ProbeDialog();
        return engine::finishCreate(d, d->initWithColor(engine::Color4B(0, 0, 0, 100)));
    }
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class Dialogs : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        ASSERT_TRUE(package_.addHallArt());
    }
    // 12345 is a number no test expects, so it can't be mistaken for a real priority.
    int priorityOf(engine::TouchDelegate* d) const {
        return engine::Director::getInstance()->getTouchDispatcher()->getPriority(d, 12345);
    }
    testing_support::UiPackage package_;
};

// Two buttons appear only when both listeners are given. In the other cases there is one centred
// button, and it is the positive one even if only a negative listener was passed.
TEST_F(Dialogs, ButtonLayoutFollowsTheListenersGiven) {
    struct Case {
        bool positive, negative;
        bool twoButtons;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        InfoDialog* d = InfoDialog::create("text", c.positive ? Positive::create() : nullptr,
                                           c.negative ? Negative::create() : nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->getPositiveButton(), nullptr);
        EXPECT_EQ(d->getPositiveButton()->getParent(), d);
        if (c.twoButtons) {
            ASSERT_NE(d->getNegativeButton(), nullptr);
            EXPECT_EQ(d->getPositiveButton()->getPosition(), kRightButton);
            EXPECT_EQ(d->getNegativeButton()->getPosition(), kLeftButton);
        } else {
            EXPECT_EQ(d->getNegativeButton(), nullptr);
            EXPECT_EQ(d->getPositiveButton()->getPosition(), kSingleButton);
        }
        EXPECT_EQ(d->getTextLabel()->getPosition(), kCentre + Point(0, 63));
        EXPECT_EQ(d->getTouchPriority(), -20000);
        // One below the box's own -20000. Lower values are asked first, so a button gets the touch
        // before the box swallows it.
        EXPECT_EQ(d->getPositiveButton()->getTouchPriority(), -20001);
    }
    // The two extra arguments must not move the buttons.
    InfoDialog* second = InfoDialog::create("text", Positive::create(), Negative::create(), 7, -9);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPositiveButton()->getPosition(), kRightButton);
    EXPECT_EQ(second->getNegativeButton()->getPosition(), kLeftButton);
}

TEST_F(Dialogs, TouchRoutingOfTheMessageBox) {
    // Where a tap lands, and which listener hears it, with a DialogBase and a menu-level probe below.
    struct Case {
        const char* name;
        Point at;
        int positiveCalls, negativeCalls;
        bool closes;
    } cases[] = {
        {"OK", kRightButton, 1, 0, true},
        {"Cancel", kLeftButton, 0, 1, true},
        {"inside the box", kInsideBackground, 0, 0, false},
        {"outside with listeners", kOutside, 0, 0, false},
    };
    for (const Case& c : cases) {
        ProbeDialog* below = ProbeDialog::create();
        // Registered at -128, the level of the menus, so it stands for a menu lying under the box.
        TouchProbe* menu = TouchProbe::create(-128);
        stage_->addChild(below);
        stage_->addChild(menu);
        Positive* positive = Positive::create();
        Negative* negative = Negative::create();
        // A closing box releases its listeners, while the counters are read after that.
        positive->retain();
        negative->retain();
        InfoDialog* d = InfoDialog::create("text", positive, negative);
        stage_->addChild(d, 1000, 2);
        step(0.0f);
        TouchDriver::tap(c.at);
        step(0.0f);
        EXPECT_EQ(positive->calls, c.positiveCalls) << c.name;
        EXPECT_EQ(negative->calls, c.negativeCalls) << c.name;
        EXPECT_EQ(stage_->getChildByTag(2) == nullptr, c.closes) << c.name;
        EXPECT_EQ(below->began, 0) << c.name << ": the box swallows before a DialogBase";
        EXPECT_EQ(menu->began, 0) << c.name;
        // In the two cases that leave the box open it is taken away here; in the others tag 2 is
        // already gone.
        stage_->removeChildByTag(2);
        // The control for the zeros above: with the box gone the same probes do receive a touch,
        // so it was the box that held it back.
        TouchDriver::tap(kCentre);
        EXPECT_EQ(below->began, 1) << "without the box the DialogBase claims";
        EXPECT_EQ(menu->began, 0) << "and swallows before the menus";
        below->removeFromParent();
        menu->removeFromParent();
        positive->release();
        negative->release();
    }
}

TEST_F(Dialogs, WithoutListenersATouchEndingOutsideTheBackgroundCloses) {
    InfoDialog* d = InfoDialog::create("text", nullptr, nullptr);
    stage_->addChild(d, 1000, 2);
    step(0.0f);
    TouchDriver::tap(kInsideBackground);
    EXPECT_EQ(stage_->getChildByTag(2), d);
    // A drag from inside to outside: the press alone would have kept the box open, as the tap
    // before it showed.
    TouchDriver::down(0, kInsideBackground);
    TouchDriver::up(0, kOutside);
    EXPECT_EQ(stage_->getChildByTag(2), nullptr) << "the end location decides";

    Negative* negative = Negative::create();
    InfoDialog* onlyNegative = InfoDialog::create("text", nullptr, negative);
    stage_->addChild(onlyNegative, 1000, 2);
    step(0.0f);
    TouchDriver::tap(kOutside);
    EXPECT_EQ(stage_->getChildByTag(2), onlyNegative) << "a listener, even unused, keeps it open";
    // The single button closes the box, but it is the positive button and no positive listener was
    // set, so nobody is called.
    TouchDriver::tap(kSingleButton);
    EXPECT_EQ(stage_->getChildByTag(2), nullptr);
    EXPECT_EQ(negative->calls, 0) << "the negative listener of a one-button box is never called";
}

// The listener takes its own dialog off the stage and puts another under the same tag while the
// click is still being handled. If the first dialog then closed itself by removing tag 2, it would
// take the replacement with it.
TEST_F(Dialogs, ListenerThatReplacesTheDialogDuringItsClick) {
    int shown = 0;
    Positive* replacing = Positive::create([&] {
        stage_->removeChildByTag(2);
        stage_->addChild(InfoDialog::create("next", nullptr, nullptr), 1000, 2);
        ++shown;
    });
    InfoDialog* first = InfoDialog::create("first", replacing, nullptr);
    stage_->addChild(first, 1000, 2);
    step(0.0f);
    TouchDriver::tap(kSingleButton);
    // Two frames give any removal left over from the click the chance to do its damage before the
    // check.
    step(0.0f, 2);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(stage_->getChildByTag(2), nullptr);
    // Only the address of the first dialog is compared, since the object may already be destroyed.
    EXPECT_NE(stage_->getChildByTag(2), first) << "the replacement stays; the first is gone";
}

TEST_F(Dialogs, SettingListenersRetainsTheNewAndReleasesTheOldOnce) {
    InfoDialog* d = InfoDialog::create("text", nullptr, nullptr);
    // The dialog is not on the stage, so without this reference the pool drain below would destroy
    // it.
    d->retain();
    Positive* a = Positive::create();
    Positive* b = Positive::create();
    a->retain();
    b->retain();
    step(0.0f);  // drain the pool: the test holds the only references
    ASSERT_EQ(a->getReferenceCount(), 1u);
    d->setPositiveListener(a);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // Setting the same listener again must leave the count at 2: neither a second reference nor a
    // release of the one held.
    d->setPositiveListener(a);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // Replacing moves the dialog's reference: a drops from 2 to 1 and b rises from 1 to 2.
    d->setPositiveListener(b);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 2u);
    // This was the last reference to the dialog, so its destructor runs here and b returns to 1.
    d->release();
    EXPECT_EQ(b->getReferenceCount(), 1u) << "the dialog's destructor releases its listener";
    a->release();
    b->release();
}

// The buttons have to stay one below the dialog, at -301 for -300. Left at their old values they
// would lose their fixed order relative to the box. The priorities are read from the dispatcher,
// so the dialog has to be on the stage.
TEST_F(Dialogs, TouchPriorityMovesTheButtonsAlong) {
    DepositNotDlg* d = DepositNotDlg::create("low", Positive::create(), Negative::create());
    ASSERT_NE(d, nullptr);
    stage_->addChild(d, 1000, 2);
    step(0.0f);
    d->setTouchPriority(-300);
    EXPECT_EQ(priorityOf(d), -300);
    EXPECT_EQ(priorityOf(d->getPositiveButton()), -301);
    EXPECT_EQ(priorityOf(d->getNegativeButton()), -301);
    EXPECT_EQ(priorityOf(d->getCloseButton()), -301);
}

TEST_F(Dialogs, DepositDialogCloseButtonCallsNoListener) {
    Positive* safeBox = Positive::create();
    Negative* topUp = Negative::create();
    DepositNotDlg* d = DepositNotDlg::create("low", safeBox, topUp);
    ASSERT_NE(d, nullptr);
    // Both counters are read after the box has closed and let go of its listeners.
    safeBox->retain();
    topUp->retain();
    stage_->addChild(d, 1000, 2);
    step(0.0f);
    // Background 600 x 400 at the centre: the close button's top-right corner is 10 in and 7 down.
    EXPECT_EQ(d->getCloseButton()->getPosition(), kCentre + Point(300 - 10, 200 - 7));
    // The corner lies at (930, 553); 25 further in and 25 further down gives (905, 528), a point
    // on the button itself and not on its edge.
    TouchDriver::tap(kCentre + Point(300 - 10 - 25, 200 - 7 - 25));
    step(0.0f);
    EXPECT_EQ(stage_->getChildByTag(2), nullptr);
    EXPECT_EQ(safeBox->calls, 0);
    EXPECT_EQ(topUp->calls, 0);
    safeBox->release();
    topUp->release();
}

TEST_F(Dialogs, ButtonTitlesAreReplacedByTag) {
    InfoDialog* d = InfoDialog::create("text", Positive::create(), Negative::create());
    d->setButtonsTitle("right", "left");
    // The titles are child labels of the buttons, found by tag; the cast relies on that tag
    // belonging to a label.
    auto title = [](engine::Node* button, int tag) {
        return static_cast<engine::LabelTTF*>(button->getChildByTag(tag))->getString();
    };
    EXPECT_EQ(title(d->getPositiveButton(), InfoDialog::kPositiveTitleTag), "right");
    EXPECT_EQ(title(d->getNegativeButton(), InfoDialog::kNegativeTitleTag), "left");
    InfoDialog* single = InfoDialog::create("text", nullptr, nullptr);
    // A one-button box has no negative button, so the second title must be skipped without
    // touching a null pointer.
    single->setButtonsTitle("only", "skipped");
    EXPECT_EQ(title(single->getPositiveButton(), InfoDialog::kPositiveTitleTag), "only");
}

}  // namespace
