/*
 * Drives buttons, sliders, edit boxes and picture-based items with simulated touches and checks
 * the events, values and layout that follow. TouchDriver sends a press, moves and a lift in stage
 * coordinates; the control on the stage turns them into events, which a Listener, a lambda or a
 * Watcher appends to a list compared as a whole. Most controls are built from plain sized nodes,
 * while the last fixture writes real pictures to a temporary package. The edit box's host and the
 * art caches are shared beyond one test, so their fixtures reset them in TearDown().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/ControlSlider.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/input/MenuItemImage.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/InputStageTest.h"
#include "testing/TempDir.h"
#include "testing/TouchDriver.h"
#include "testing/art/ArtFixtures.h"

using engine::Color3B;
using engine::ControlButton;
using engine::ControlSlider;
using engine::EditBox;
using engine::Node;
using engine::Point;
using engine::Ref;
using engine::Size;
using testing_support::TouchDriver;

namespace {

// A node with a size and no picture, enough for controls that take their layout and touch area
// from the content size.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Compares the whole value, so anything but exactly one of these events, such as two flags joined
// together, gives "?".
std::string eventName(unsigned int event) {
    switch (event) {
        case engine::kControlEventTouchDown:
            return "down";
        case engine::kControlEventTouchDragInside:
            return "drag-inside";
        case engine::kControlEventTouchDragOutside:
            return "drag-outside";
        case engine::kControlEventTouchDragEnter:
            return "enter";
        case engine::kControlEventTouchDragExit:
            return "exit";
        case engine::kControlEventTouchUpInside:
            return "up-inside";
        case engine::kControlEventTouchUpOutside:
            return "up-outside";
        case engine::kControlEventTouchCancel:
            return "cancel";
        case engine::kControlEventValueChanged:
            return "changed";
    }
    return "?";
}

// A target with a control handler of the (sender, event) form.
class Listener : public Ref {
public:
    // The private constructor makes this the only way to get a Listener, so each one is
    // autoreleased and no test has to delete it.
    static Listener* create() {
        Listener* l = new Listener();
        l->autorelease();
        return l;
    }
    void onEvent(Ref*, unsigned int event) { events.push_back(eventName(event)); }
    std::vector<std::string> events;

private:
    Listener() = default;
};

// Nine low bits, as many as eventName() has names; a listener registered with this mask also
// records events that should not have come.
const unsigned int kAllEvents = 0x1ff;

class ControlsTest : public testing_support::InputStageTest {};

}  // namespace

TEST_F(ControlsTest, ButtonReportsTheFingerPath) {
    struct Case {
        const char* what;
        std::vector<Point> path;  // down, moves..., up at the last point
        std::vector<std::string> expected;
    };
    // The button is 200 x 100 centred at (400, 300).
    const std::vector<Case> cases = {
        {"tap", {Point(400, 300), Point(400, 300)}, {"down", "up-inside"}},
        {"slide out and lift",
         {Point(400, 300), Point(450, 300), Point(600, 300), Point(650, 300), Point(650, 300)},
         {"down", "drag-inside", "exit", "drag-outside", "up-outside"}},
        {"slide out and back",
         {Point(400, 300), Point(600, 300), Point(420, 300), Point(420, 300)},
         {"down", "exit", "enter", "up-inside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener* listener = Listener::create();
        ControlButton* button = ControlButton::create(box(200, 100));
        button->setPosition(Point(400, 300));
        button->addTargetWithActionForControlEvents(listener, control_selector(Listener::onEvent),
                                                    kAllEvents);
        stage_->addChild(button);
        TouchDriver::down(0, c.path.front());
        EXPECT_TRUE(button->isHighlighted());
        // The first point is the press and the last the lift, so only those in between are moves;
        // a tap has none.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) TouchDriver::move(0, c.path[i]);
        TouchDriver::up(0, c.path.back());
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(listener->events, c.expected);
        // Clears the stage so that the next case's button, at the same place, is the only one
        // there to take the touch.
        stage_->removeAllChildren();
    }
}

TEST_F(ControlsTest, DisabledOrHiddenButtonsLetTheTouchPass) {
    ControlButton* front = ControlButton::create(box(200, 100));
    ControlButton* back = ControlButton::create(box(200, 100));
    int frontHits = 0;
    int backHits = 0;
    front->addHandlerForControlEvents([&](Ref*, unsigned int) { ++frontHits; },
                                      engine::kControlEventTouchUpInside);
    back->addHandlerForControlEvents([&](Ref*, unsigned int) { ++backHits; },
                                     engine::kControlEventTouchUpInside);
    // The lower number is asked first, so the front button takes the touch and the back one hears
    // nothing while the front one is usable.
    front->setTouchPriority(-20001);  // a message box's button
    back->setTouchPriority(-20000);
    // The front button sits inside a parent so that the parent can be hidden while the button's
    // own visible flag stays on.
    Node* parent = Node::create();
    parent->addChild(front);
    stage_->addChild(parent);
    stage_->addChild(back);
    // Both cover the same spot, so each tap could go to either one.
    for (ControlButton* b : {front, back}) b->setPosition(Point(400, 300));

    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(frontHits, 1);
    EXPECT_EQ(backHits, 0);
    // The second tap reaches the back button because the front one is disabled, the third because
    // its parent is hidden. That makes two hits at the back, while the front stays at one.
    front->setEnabled(false);
    TouchDriver::tap(Point(400, 300));
    front->setEnabled(true);
    parent->setVisible(false);
    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(frontHits, 1);
    EXPECT_EQ(backHits, 2);
}

// A press whose touches stop coming leaves no highlighted button behind, and the next press works.
TEST_F(ControlsTest, ButtonWhosePressIsCutOffIsNoLongerHighlighted) {
    struct Case {
        const char* what;
        // Plain function pointers, which the lambdas below convert to only because they capture
        // nothing; that is why the stage is passed as an argument.
        void (*cut)(ControlButton*, Node* stage);
        void (*restore)(ControlButton*, Node* stage);
    };
    const Case cases[] = {
        {"touches turned off", [](ControlButton* b, Node*) { b->setTouchEnabled(false); },
         [](ControlButton* b, Node*) { b->setTouchEnabled(true); }},
        {"taken off stage", [](ControlButton* b, Node*) { b->removeFromParentAndCleanup(false); },
         [](ControlButton* b, Node* stage) { stage->addChild(b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener* listener = Listener::create();
        ControlButton* button = ControlButton::create(box(200, 100));
        // Taking the button off stage drops the parent's reference, and the test goes on using it.
        // The release() at the end of the loop balances this.
        button->retain();
        // Makes the press change the scale, so that the check for 1.0 below proves the zoom was
        // undone as well.
        button->setZoomOnTouchDown(true);
        button->setPosition(Point(400, 300));
        button->addTargetWithActionForControlEvents(listener, control_selector(Listener::onEvent),
                                                    kAllEvents);
        stage_->addChild(button);
        TouchDriver::down(0, Point(400, 300));
        ASSERT_TRUE(button->isHighlighted());
        c.cut(button, stage_);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isPushed());
        EXPECT_EQ(button->getState(), engine::kControlStateNormal);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        // The lift of the lost press comes before the restore and must not reach the button: the
        // expected list has no second event for that press, not even "cancel".
        TouchDriver::up(0, Point(400, 300));
        c.restore(button, stage_);
        EXPECT_FALSE(button->isHighlighted());
        TouchDriver::tap(Point(400, 300));
        // The first "down" belongs to the press that was cut off; the other two are the complete
        // tap after it.
        EXPECT_EQ(listener->events, (std::vector<std::string>{"down", "down", "up-inside"}));
        EXPECT_FALSE(button->isHighlighted());
        stage_->removeAllChildren();
        button->release();
    }
}

TEST_F(ControlsTest, ButtonShowsTheBackgroundAndTitleColourOfItsState) {
    Node* normal = box(120, 60);
    Node* pressed = box(120, 60);
    engine::LabelTTF* title = engine::LabelTTF::create("Go", "Arial", 20);
    ControlButton* button = ControlButton::create(title, normal);
    button->setBackgroundSpriteForState(pressed, engine::kControlStateHighlighted);
    // No colour is set for the normal state, so the title is expected to return to white after the
    // lift.
    button->setTitleColorForState(Color3B(1, 2, 3), engine::kControlStateHighlighted);
    // Adjusted: the background wraps the title with the margins.
    Size titleSize = title->getContentSize();
    // The margins count on both sides, hence twice each.
    EXPECT_EQ(button->getContentSize(), Size(titleSize.width + 2 * ControlButton::kMarginH,
                                             titleSize.height + 2 * ControlButton::kMarginV));
    // Not adjusted and no preferred size: the button keeps its picture's size (as set now).
    button->setAdjustBackgroundImage(false);
    normal->setContentSize(Size(120, 60));
    pressed->setContentSize(Size(120, 60));
    // Runs after the pictures have their new sizes, because the layout reads them; the title then
    // sits at the middle of 120 x 60, which is (60, 30).
    button->needsLayout();
    EXPECT_EQ(button->getContentSize(), Size(120, 60));
    EXPECT_EQ(title->getPosition(), Point(60, 30));

    button->setPosition(Point(400, 300));
    stage_->addChild(button);
    TouchDriver::down(0, Point(400, 300));
    // Only one background is visible at a time: the press shows the highlighted one and hides the
    // normal one, and the lift swaps them back.
    EXPECT_EQ(button->getBackgroundSprite(), pressed);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(title->getColor(), Color3B(1, 2, 3));
    TouchDriver::up(0, Point(400, 300));
    EXPECT_EQ(button->getBackgroundSprite(), normal);
    EXPECT_EQ(title->getColor(), Color3B::WHITE);
}

TEST_F(ControlsTest, AButtonActionMayRemoveTheButton) {
    ControlButton* button = ControlButton::create(box(100, 100));
    button->setPosition(Point(200, 200));
    int calls = 0;
    button->addHandlerForControlEvents(
        [&](Ref* sender, unsigned int) {
            ++calls;
            // The button leaves its parent while its own event is still being sent, so the control
            // must survive until the call returns.
            static_cast<Node*>(sender)->removeFromParent();
        },
        engine::kControlEventTouchUpInside);
    stage_->addChild(button);
    TouchDriver::tap(Point(200, 200));
    step(0.0f);
    // Nothing is left at this spot, so the count stays at 1.
    TouchDriver::tap(Point(200, 200));
    EXPECT_EQ(calls, 1);
}

TEST_F(ControlsTest, SliderValueFollowsTheFingerWithinItsLimits) {
    Node* progress = box(300, 20);
    ControlSlider* slider = ControlSlider::create(box(300, 20), progress, box(30, 40));
    ASSERT_NE(slider, nullptr);
    // The progress part is required; without it no slider is made.
    EXPECT_EQ(ControlSlider::create(box(300, 20), nullptr, box(30, 40)), nullptr);
    slider->setMinimumValue(30.0f);
    slider->setMaximumValue(255.0f);
    std::vector<float> values;
    // Registered after the limits are set, so the list holds only what the calls below cause. The
    // handler sees the value after clamping: 300 arrives as 255, and 0 as 30.
    slider->addHandlerForControlEvents(
        [&](Ref* s, unsigned int) { values.push_back(static_cast<ControlSlider*>(s)->getValue()); },
        engine::kControlEventValueChanged);
    slider->setValue(300.0f);
    EXPECT_FLOAT_EQ(slider->getValue(), 255.0f);
    // At the maximum the thumb stands at the end of the 300-wide track.
    EXPECT_FLOAT_EQ(slider->getThumb()->getPositionX(), 300.0f);
    slider->setValue(0.0f);
    EXPECT_FLOAT_EQ(slider->getValue(), 30.0f);
    EXPECT_EQ(values, (std::vector<float>{255.0f, 30.0f}));

    // The slider's lower-left corner at (100, 100): the track runs from x 100 to 400.
    slider->setAnchorPoint(Point::ZERO);
    slider->setPosition(Point(100, 100));
    stage_->addChild(slider);
    values.clear();
    TouchDriver::down(0, Point(250, 120));  // half way
    // (250 - 100) / 300 is 0.5, and 30 + 0.5 * (255 - 30) is 142.5. The progress part is a plain
    // node here and is scaled to the same fraction.
    EXPECT_FLOAT_EQ(slider->getValue(), 142.5f);
    EXPECT_FLOAT_EQ(progress->getScaleX(), 0.5f);
    // Once the press has been taken, the drag goes on outside the slider, and its height no longer
    // matters.
    TouchDriver::move(0, Point(700, 500));  // far past the end: the maximum
    TouchDriver::up(0, Point(700, 500));
    EXPECT_FLOAT_EQ(slider->getValue(), 255.0f);
    // One value from the press and one from the move; the lift at the same point adds none.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_FALSE(slider->isSelected());

    TouchDriver::tap(Point(250, 170));  // above the thumb's height: refused
    // The tap at y 120 would be accepted, as the press above was, so this one is refused only
    // because the slider is disabled.
    slider->setEnabled(false);
    TouchDriver::tap(Point(250, 120));
    EXPECT_EQ(values.size(), 2u);
}

namespace {

// Stands in for the platform keyboard: it notes the requests and types nothing. The tests play the
// typing themselves through hostTextChanged() and hostEditingEnded().
struct Host : engine::EditBoxHost {
    void openKeyboard(EditBox*) override { events.push_back("open"); }
    void closeKeyboard(EditBox*) override { events.push_back("close"); }
    std::vector<std::string> events;
};

struct Watcher : engine::EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("began"); }
    // Reads the text from the box during the call, so the entry also shows that the final text was
    // stored before the delegate was told.
    void editBoxEditingDidEnd(EditBox* box) override { events.push_back("ended:" + box->getText()); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        events.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

class EditBoxTest : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        // The host is set for the class as a whole, not for one box, and points at a member of
        // this fixture.
        EditBox::setHost(&host_);
        box_ = EditBox::create(Size(300, 60), box(10, 10));
        box_->setPosition(Point(400, 300));
        box_->setDelegate(&watcher_);
        stage_->addChild(box_);
    }
    void TearDown() override {
        // Has to be cleared before the fixture and its host_ are destroyed, or the next box would
        // call a host that is gone.
        EditBox::setHost(nullptr);
        InputStageTest::TearDown();
    }
    Host host_;
    Watcher watcher_;
    // Not owned here: after addChild() the stage keeps the box alive.
    EditBox* box_ = nullptr;
};

}  // namespace

TEST_F(EditBoxTest, ATapStartsEditingAndTheHostKeyboardFillsTheBox) {
    box_->setMaxLength(16);
    box_->setReturnType(engine::KeyboardReturnType::Done);
    TouchDriver::tap(Point(400, 300));
    EXPECT_TRUE(box_->isEditing());
    EXPECT_EQ(host_.events, (std::vector<std::string>{"open"}));
    box_->hostTextChanged("ab");
    box_->hostTextChanged("ab");  // no change, no call
    box_->hostTextChanged("abc");
    // The argument says that editing ended with the return key, which adds "return" after "ended";
    // closeKeyboard() further down gives "ended" alone.
    box_->hostEditingEnded(true);
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(watcher_.events,
              (std::vector<std::string>{"began", "changed:ab", "changed:abc", "ended:abc", "return"}));

    watcher_.events.clear();
    TouchDriver::tap(Point(400, 300));
    box_->closeKeyboard();  // ended without the return key
    // The text from the first round is still there, and no change is reported because none was
    // typed.
    EXPECT_EQ(watcher_.events, (std::vector<std::string>{"began", "ended:abc"}));
    EXPECT_EQ(host_.events.back(), "close");

    watcher_.events.clear();
    box_->setEnabled(false);
    TouchDriver::tap(Point(400, 300));
    // The box spans x 250 to 550, so this point misses it even apart from its being disabled.
    TouchDriver::tap(Point(700, 300));  // outside
    EXPECT_TRUE(watcher_.events.empty());
}

TEST_F(EditBoxTest, MaxLengthCountsUtf8CharactersAndNeverSplitsOne) {
    struct Case {
        const char* typed;
        int max;
        const char* kept;
    };
    // The limit counts characters, not bytes: at 3 the twelve-byte string keeps nine bytes, as
    // each of its characters takes three. A limit of 0 or less means no limit. Some literals are
    // split before "b" because a hex escape swallows every hex digit that follows, and b is one.
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe7\xac\xa6", 3, "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97"},
        {"a\xe4\xb8\xad"
         "b",
         2, "a\xe4\xb8\xad"},
        {"a\xf0\x9f\x80\x84"
         "bc",
         2, "a\xf0\x9f\x80\x84"},
        {"abc", 0, "abc"},
        {"abc", -1, "abc"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(EditBox::truncateUtf8(c.typed, c.max), c.kept);
    }
    box_->setMaxLength(10);
    box_->openKeyboard();
    // Text coming from the host goes through the same limit, so 14 digits are stored as 10.
    box_->hostTextChanged("12345678901234");
    EXPECT_EQ(box_->getText(), "1234567890");
}

TEST_F(EditBoxTest, PlaceholderAndPasswordChangeOnlyWhatIsShown) {
    box_->setPlaceHolder("name");
    // With no text, the placeholder is what is displayed, in a label of its own; only one of the
    // two labels is visible at a time.
    EXPECT_EQ(box_->getDisplayedText(), "name");
    EXPECT_TRUE(box_->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(box_->getTextLabel()->isVisible());
    box_->setInputFlag(engine::EditBoxInputFlag::Password);
    box_->setText("p\xc3\xa4ss");
    EXPECT_EQ(box_->getText(), "p\xc3\xa4ss");
    // One star for each character: the text has five bytes but four characters. getText() still
    // returns the real text.
    EXPECT_EQ(box_->getDisplayedText(), "****");
    EXPECT_EQ(box_->getTextLabel()->getString(), "****");
    EXPECT_FALSE(box_->getPlaceholderLabel()->isVisible());
}

namespace {

// Controls and menu items built from picture files in a temporary package.
class ArtControlsTest : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        engine::FileUtils::getInstance()->setPackageRoot(package_.path());
        engine::FileUtils::getInstance()->setSearchPaths({});
        // A failed ASSERT in SetUp() makes the framework skip the test body, so no test runs
        // without its pictures.
        ASSERT_TRUE(package_.write("normal.png", testing_support::makePng(60, 30)));
        ASSERT_TRUE(package_.write("pressed.png", testing_support::makePng(60, 30)));
    }
    void TearDown() override {
        // The stage goes first, while the caches its sprites draw on still exist. The caches are
        // then destroyed so that a picture kept under "normal.png" cannot answer for a later
        // test's file of that name.
        InputStageTest::TearDown();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::getInstance()->setPackageRoot("");
    }
    testing_support::TempDir package_;
};

}  // namespace

TEST_F(ArtControlsTest, PicturesGiveItemsButtonsAndSliderBarsTheirSizes) {
    engine::MenuItemImage* item = engine::MenuItemImage::create("normal.png", "pressed.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    // A missing normal picture means no item at all, while a missing frame for the disabled state
    // only returns false and leaves the item usable.
    EXPECT_EQ(engine::MenuItemImage::create("missing.png", "pressed.png"), nullptr);
    EXPECT_FALSE(item->setDisabledSpriteFrameName("no_such_frame.png"));

    // A nine-slice button keeps its picture's size with adjustment off, and takes a preferred size.
    engine::Scale9Sprite* background = engine::Scale9Sprite::create("normal.png");
    ASSERT_NE(background, nullptr);
    ControlButton* button = ControlButton::create(background);
    button->setAdjustBackgroundImage(false);
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
    // The preferred size overrides the picture's own 60 x 30 and is passed on to the background,
    // which stretches with the button.
    button->setPreferredSize(Size(200, 80));
    EXPECT_EQ(button->getContentSize(), Size(200, 80));
    EXPECT_EQ(background->getContentSize(), Size(200, 80));

    // The progress bar shows the left part of its picture up to the value.
    engine::Sprite* bar = engine::Sprite::create("normal.png");
    ControlSlider* slider = ControlSlider::create(engine::Sprite::create("normal.png"), bar,
                                                  engine::Sprite::create("pressed.png"));
    ASSERT_NE(slider, nullptr);
    slider->setValue(0.5f);
    // A sprite is cropped rather than scaled, unlike the plain node in the earlier slider test:
    // half of the 60-wide picture is 30. No limits are set here, so 0.5 being half way shows the
    // default range.
    EXPECT_FLOAT_EQ(bar->getTextureRect().size.width, 30.0f);
    slider->setValue(1.0f);
    EXPECT_FLOAT_EQ(bar->getTextureRect().size.width, 60.0f);
}
