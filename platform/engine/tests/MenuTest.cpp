/*
 * Sends simulated fingers through the touch dispatcher and checks which menu item, if any, runs
 * its action. A menu takes a touch when it begins on a usable item, follows that one finger, and
 * activates the item under it at the lift. The tests vary what can get in the way: scale,
 * visibility, enabled state, a second finger, a cancel, or removal of the menu in the middle of a
 * touch. Toggle and label items are then checked for what they add to this. Menus sit at the
 * origin, so item positions can be used directly as touch points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemLabel.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"

using engine::Color3B;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemLabel;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Point;
using engine::Ref;
using engine::Size;
using testing_support::TouchDriver;

namespace {

// A bare node with a size is enough as an item image, since hit tests need an area and not a
// picture.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// A target with a menu selector, counting activations.
class Counter : public Ref {
public:
    // The new object belongs to the autorelease pool, so a test that drains the pool with step()
    // and reads the counter afterwards must retain it first.
    static Counter* create() {
        Counter* c = new Counter();
        c->autorelease();
        return c;
    }
    void onItem(Ref* sender) {
        ++hits;
        last = sender;
    }
    int hits = 0;
    // Not retained: it serves for comparing addresses and may dangle once the sender is freed.
    Ref* last = nullptr;

private:
    Counter() = default;
};

class MenuTest : public testing_support::InputStageTest {
protected:
    // A 100 x 50 item centred at (400, 300) in a menu placed at the origin.
    MenuItemSprite* item(Counter* counter, const Point& at = Point(400, 300)) {
        // The three nodes are the normal, selected and disabled images, in that order.
        MenuItemSprite* i = MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50), counter,
                                                   menu_selector(Counter::onItem));
        i->setPosition(at);
        return i;
    }
    Menu* menuWith(MenuItem* i, Node* parent) {
        Menu* m = Menu::create(i, nullptr);
        // With the menu at the origin, an item's position is also its place on the stage, provided
        // the parents are not moved either.
        m->setPosition(Point::ZERO);
        parent->addChild(m);
        return m;
    }
};

}  // namespace

TEST_F(MenuTest, TapOnAnItemActivatesItAndSwallowsTheTouch) {
    Counter* counter = Counter::create();
    MenuItemSprite* i = item(counter);
    Menu* menu = menuWith(i, stage_);
    EXPECT_EQ(menu->getTouchPriority(), Menu::kMenuHandlerPriority);
    int below = 0;
    engine::Layer* under = engine::Layer::create();
    under->setTouchMode(engine::kTouchesOneByOne);
    under->setTouchEnabled(true);
    stage_->addChild(under);
    // Stands for whatever lies beneath the menu: it accepts any touch offered to it, so its count
    // tells whether the menu let one through.
    struct Below : engine::TouchDelegate {
        int* count;
        bool ccTouchBegan(engine::Touch*, engine::Event*) override {
            ++*count;
            return true;
        }
    } belowDelegate;
    belowDelegate.count = &below;
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&belowDelegate, 0, true);

    // The item covers x 350 to 450 and y 275 to 325, so this point is inside. The delegate at
    // priority 0 must see nothing, which shows that the menu is asked first and swallows the
    // touch.
    TouchDriver::tap(Point(420, 310));
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->last, i);
    EXPECT_EQ(below, 0);
    TouchDriver::tap(Point(451, 310));  // just right of the item: the menu refuses, the touch goes on
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(below, 1);
    // The dispatcher was given the address of a local object, so it has to be taken out before the
    // test returns.
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(&belowDelegate);
}

TEST_F(MenuTest, ItemCollapsedByAZeroScaleTakesNoTouch) {
    // A pop-up that scales in from 0: while collapsed, no point lies inside its items. The item sits at
    // (50, 25), where its own origin is inside its 100 x 50 content, and taps land anywhere.
    struct Case {
        const char* what;
        std::function<void(Menu* menu, MenuItem* item)> collapse;
    };
    const Case cases[] = {
        {"item scale 0", [](Menu*, MenuItem* i) { i->setScale(0.0f); }},
        {"item scale x 0", [](Menu*, MenuItem* i) { i->setScaleX(0.0f); }},
        {"menu scale 0", [](Menu* m, MenuItem*) { m->setScale(0.0f); }},
    };
    // The item spans (0, 0) to (100, 50) at full scale: the taps hit its centre, its corner and a
    // point far outside.
    const Point taps[] = {Point(50, 25), Point(0, 0), Point(900, 600)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counter* counter = Counter::create();
        MenuItemSprite* i = item(counter, Point(50, 25));
        Menu* menu = menuWith(i, stage_);
        c.collapse(menu, i);
        for (const Point& at : taps) TouchDriver::tap(at);
        EXPECT_EQ(counter->hits, 0);
        // Each case shrinks just one of the two, so resetting both covers them all. The same tap
        // then counts, which proves that the scale alone caused the refusal.
        menu->setScale(1.0f);
        i->setScale(1.0f);
        TouchDriver::tap(Point(50, 25));
        EXPECT_EQ(counter->hits, 1);
        // Without this, the restored menu would stay on the stage and could take the taps of the
        // next case.
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, TouchHandlingTurnedOffUnderTheFingerLeavesTheMenuReady) {
    // A dialog turns its menu's touches off while a finger is on an item, and on again later: the
    // lifted finger activates nothing and the next tap works.
    Counter* counter = Counter::create();
    MenuItemSprite* i = item(counter);
    Menu* menu = menuWith(i, stage_);
    TouchDriver::down(0, Point(400, 300));
    EXPECT_TRUE(i->isSelected());
    // Turning touches off has to drop the selection and the tracked finger at once, because the
    // lift that would normally clear them no longer reaches the menu.
    menu->setTouchEnabled(false);
    EXPECT_FALSE(i->isSelected());
    EXPECT_FALSE(menu->isTracking());
    TouchDriver::up(0, Point(400, 300));
    menu->setTouchEnabled(true);
    EXPECT_EQ(counter->hits, 0);
    // If the menu still believed it was tracking the old finger, it would refuse this new one.
    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(MenuTest, HiddenOrDisabledAncestorsAndItemsRefuseTouches) {
    struct Case {
        const char* what;
        std::function<void(Node* grand, Node* parent, Menu* menu, MenuItem* item)> spoil;
        bool activates;
    };
    // The first row changes nothing and must activate; it shows that the refusals below come from
    // the change and not from the setup.
    const std::vector<Case> cases = {
        {"all visible and enabled", [](Node*, Node*, Menu*, MenuItem*) {}, true},
        {"menu hidden", [](Node*, Node*, Menu* m, MenuItem*) { m->setVisible(false); }, false},
        {"menu disabled", [](Node*, Node*, Menu* m, MenuItem*) { m->setEnabled(false); }, false},
        {"parent hidden", [](Node*, Node* p, Menu*, MenuItem*) { p->setVisible(false); }, false},
        {"grandparent hidden", [](Node* g, Node*, Menu*, MenuItem*) { g->setVisible(false); }, false},
        {"item hidden", [](Node*, Node*, Menu*, MenuItem* i) { i->setVisible(false); }, false},
        {"item disabled", [](Node*, Node*, Menu*, MenuItem* i) { i->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* grand = Node::create();
        Node* parent = Node::create();
        grand->addChild(parent);
        stage_->addChild(grand);
        Counter* counter = Counter::create();
        MenuItemSprite* i = item(counter);
        Menu* menu = menuWith(i, parent);
        c.spoil(grand, parent, menu, i);
        TouchDriver::tap(Point(400, 300));
        EXPECT_EQ(counter->hits, c.activates ? 1 : 0);
        // Clears the stage so that a menu from this case cannot answer the tap of the next.
        stage_->removeAllChildren();
    }

    // A menu inside a disabled control or a disabled menu (nested menus) refuses as well.
    engine::ControlButton* button = engine::ControlButton::create(box(10, 10));
    stage_->addChild(button);
    Counter* counter = Counter::create();
    menuWith(item(counter), button);
    // The item and its menu stay enabled; the disabled control above them is what blocks the
    // touch.
    button->setEnabled(false);
    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(counter->hits, 0);
    button->setEnabled(true);
    // Being enabled and taking touches are separate: a control that merely takes no touches itself
    // does not block the menu inside it, so the count rises to 1.
    button->setTouchEnabled(false);
    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(MenuTest, FingerPathDecidesWhichItemActivates) {
    Counter* a = Counter::create();
    Counter* b = Counter::create();
    // The items cover x 150 to 250 and x 350 to 450, leaving a gap between them where neither is
    // hit.
    MenuItemSprite* ia = item(a, Point(200, 300));
    MenuItemSprite* ib = item(b, Point(400, 300));
    Menu* menu = Menu::create(ia, ib, nullptr);
    menu->setPosition(Point::ZERO);
    stage_->addChild(menu);

    TouchDriver::down(0, Point(200, 300));
    EXPECT_TRUE(ia->isSelected());
    EXPECT_EQ(ia->getShownImage(), ia->getSelectedImage());
    // Sliding hands the selection over from one item to the other without a new touch.
    TouchDriver::move(0, Point(400, 300));
    EXPECT_FALSE(ia->isSelected());
    EXPECT_TRUE(ib->isSelected());
    TouchDriver::down(1, Point(200, 300));  // a second finger while tracking is refused
    TouchDriver::up(1, Point(200, 300));
    // The item under the finger at the lift counts, not the one where the touch began.
    TouchDriver::up(0, Point(400, 300));
    EXPECT_EQ(a->hits, 0);
    EXPECT_EQ(b->hits, 1);

    TouchDriver::drag(0, Point(200, 300), Point(300, 500), 3);  // lifted off every item
    TouchDriver::down(0, Point(200, 300));
    // A cancel ends the touch over an item without activating it, yet must clear selection and
    // tracking as a lift does.
    TouchDriver::cancel(0, Point(200, 300));
    EXPECT_EQ(a->hits, 0);
    EXPECT_FALSE(ia->isSelected());
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(MenuTest, AnActionThatRemovesItsMenuIsSafe) {
    Menu* menu = nullptr;
    int calls = 0;
    // The lambda captures menu by reference because the menu is created later, from this very
    // item; it is set before the tap runs the action.
    MenuItemSprite* i = MenuItemSprite::create(box(100, 50), nullptr, nullptr, [&](Ref*) {
        ++calls;
        menu->removeFromParent();
    });
    i->setPosition(Point(400, 300));
    menu = menuWith(i, stage_);
    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(calls, 1);
    // The menu leaves the stage during the callback, but the objects must live on until the
    // dispatcher has finished with the touch.
    EXPECT_EQ(stage_->getChildrenCount(), 0u);
    step(0.0f);  // the menu and the item are freed here (ASan watches)
    // A second tap at the same place checks that the dispatcher no longer reaches the removed
    // menu.
    TouchDriver::tap(Point(400, 300));
    EXPECT_EQ(calls, 1);

    // Removed while tracking a touch: the item is unselected and the lift does nothing.
    Counter* counter = Counter::create();
    counter->retain();  // outlives the pool drain below
    MenuItemSprite* held = item(counter);
    Menu* second = menuWith(held, stage_);
    TouchDriver::down(0, Point(400, 300));
    EXPECT_TRUE(held->isSelected());
    // Removal alone must end the touch. The held item can still be read on the next line because
    // it is freed later, when step() drains the pool.
    second->removeFromParent();
    EXPECT_FALSE(held->isSelected());
    step(0.0f);
    // The finger lifts after the menu is gone, so the dispatcher must not still hold it for this
    // touch.
    TouchDriver::up(0, Point(400, 300));
    EXPECT_EQ(counter->hits, 0);
    counter->release();
}

TEST_F(MenuTest, ToggleCyclesBeforeItsActionAndPassesStateToSubItems) {
    std::vector<unsigned int> seen;
    MenuItemSprite* off = MenuItemSprite::create(box(60, 40), nullptr, box(60, 40));
    MenuItemSprite* on = MenuItemSprite::create(box(60, 40), nullptr, box(60, 40));
    // The callback reads the index from its sender, so the recorded values show the state at the
    // moment the action runs.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        {off, on});
    ASSERT_NE(toggle, nullptr);
    toggle->setPosition(Point(300, 300));
    menuWith(toggle, stage_);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 40));
    TouchDriver::tap(Point(300, 300));
    TouchDriver::tap(Point(300, 300));
    TouchDriver::tap(Point(300, 300));
    // The toggle starts at index 0 and moves on before calling back, so the first tap records 1;
    // with two items the second wraps to 0 and the third gives 1 again.
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 0, 1}));
    EXPECT_EQ(toggle->selectedItem(), on);
    // The chosen sub-item is the toggle's child, and the other one is detached.
    EXPECT_EQ(on->getParent(), toggle);
    EXPECT_EQ(off->getParent(), nullptr);

    toggle->setSelectedIndex(0);  // no action
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 3u);

    // The state must reach both sub-items, including the one that is not a child at this moment,
    // or it would look enabled when it is shown later.
    toggle->setEnabled(false);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(on->isEnabled());
    EXPECT_EQ(off->getShownImage(), off->getDisabledImage());
    TouchDriver::tap(Point(300, 300));
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuTest, LabelItemGreysWhenDisabledAndZoomsWhileSelected) {
    engine::LabelTTF* label = engine::LabelTTF::create("OK", "Arial", 20);
    ASSERT_NE(label, nullptr);
    // A colour other than white makes the check at the end meaningful: restoring a default would
    // not match it.
    label->setColor(Color3B(10, 20, 30));
    int hits = 0;
    MenuItemLabel* i = MenuItemLabel::create(label, [&](Ref*) { ++hits; });
    i->setPosition(Point(640, 360));
    menuWith(i, stage_);
    EXPECT_EQ(i->getContentSize(), label->getContentSize());

    TouchDriver::down(0, Point(640, 360));
    // The zoom lasts while the finger is down and has to be undone at the lift, or repeated taps
    // could leave the item enlarged.
    EXPECT_FLOAT_EQ(i->getScale(), 1.2f);
    TouchDriver::up(0, Point(640, 360));
    EXPECT_FLOAT_EQ(i->getScale(), 1.0f);
    EXPECT_EQ(hits, 1);

    i->setEnabled(false);
    // Disabling replaces the label's colour with grey, so the item has to remember the earlier one
    // to bring it back when enabled.
    EXPECT_EQ(label->getColor(), Color3B(126, 126, 126));
    i->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B(10, 20, 30));
}
