/*
 * Checks how the hall's menu, pop-up layer and rule panel share touches with whatever lies below
 * them. Each test builds nodes on the stage from packaged art, sends touches through TouchDriver
 * and reads selection, visibility or position afterwards. A TouchProbe with its own priority
 * counts the touches that got past the node under test. The radio menu tests share a fixture with
 * three items, the first of them selected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hall/core/UserData.h"
#include "hall/ui/CCRadioMenu.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/DropDownBox.h"
#include "hall/ui/GameRulePlane.h"
#include "hall/ui/MyTableView.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/InputStageTest.h"
#include "testing/TempDir.h"
#include "testing/TouchDriver.h"
#include "testing/ui/TouchProbe.h"
#include "testing/ui/UiPackage.h"

using engine::Point;
using engine::Size;
using testing_support::TouchDriver;
using testing_support::TouchProbe;

namespace {

class ListsAndLayers : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        ASSERT_TRUE(package_.addHallArt());
    }
    testing_support::UiPackage package_;
};

// --- radio menu: three 100 x 50 items side by side at x 100, 200, 300 (centres), y 400.

class RadioMenu : public ListsAndLayers {
protected:
    void SetUp() override {
        ListsAndLayers::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The callback stores the item's index, so activated_ shows both which items fired and
            // in what order.
            items_[i] = engine::MenuItem::create([this, i](engine::Ref*) { activated_.push_back(i); });
            // Items 100 wide on centres 100 apart touch at the edges without overlapping: the
            // first covers x 50 to 150, the second 150 to 250.
            items_[i]->setContentSize(Size(100, 50));
            items_[i]->setAnchorPoint(Point(0.5f, 0.5f));
            items_[i]->setPosition(Point(100 + 100 * i, 400));
        }
        menu_ = CCRadioMenu::create(items_[0], items_[1], items_[2], nullptr);
        ASSERT_NE(menu_, nullptr);
        menu_->setPosition(Point(0, 0));
        stage_->addChild(menu_);
        // The menu's selection and the item's highlight are set by separate calls, so that both
        // start on the first item.
        menu_->setSelectedItem_(items_[0]);
        items_[0]->selected();
        step(0.0f);
    }
    Point at(int i) const { return Point(100 + 100 * i, 400); }
    // One character per item, its index if highlighted and "-" if not: "-1-" means the second
    // alone. More than one highlight would show up as well.
    std::string highlighted() const {
        std::string s;
        for (int i = 0; i < 3; ++i) s += items_[i]->isSelected() ? char('0' + i) : '-';
        return s;
    }
    engine::MenuItem* items_[3] = {};
    CCRadioMenu* menu_ = nullptr;
    std::vector<int> activated_;
};

TEST_F(RadioMenu, TouchScriptsKeepExactlyOneSelection) {
    enum Op { Down, Move, Up, Cancel };
    struct Stepx {
        Op op;
        Point p;
    };
    // Far from the three items, which lie around y 400.
    const Point outside(700, 100);
    // selection is an index into items_. A lift outside accepts the last item slid over, while a
    // lift on another item without a move first, or a cancel, goes back to the old selection and
    // activates nothing. Tapping the selected item activates it again.
    struct Case {
        const char* name;
        std::vector<Stepx> script;
        int selection;
        std::vector<int> activated;
        std::string highlight;
    } cases[] = {
        {"tap the second", {{Down, at(1)}, {Up, at(1)}}, 1, {1}, "-1-"},
        {"slide to the third, lift outside",
         {{Down, at(1)}, {Move, at(2)}, {Move, outside}, {Up, outside}},
         2,
         {2},
         "--2"},
        {"lift over another item", {{Down, at(1)}, {Up, at(2)}}, 0, {}, "0--"},
        {"cancel", {{Down, at(2)}, {Move, at(1)}, {Cancel, at(1)}}, 0, {}, "0--"},
        {"tap the selection again", {{Down, at(0)}, {Up, at(0)}}, 0, {0}, "0--"},
        {"miss every item", {{Down, outside}, {Up, outside}}, 0, {}, "0--"},
    };
    for (const Case& c : cases) {
        // The menu is shared by the cases, so selection, highlights and the activation log go back
        // to the start each time.
        menu_->setSelectedItem_(items_[0]);
        for (auto* item : items_) item->unselected();
        items_[0]->selected();
        activated_.clear();
        for (const Stepx& s : c.script) {
            if (s.op == Down) TouchDriver::down(0, s.p);
            if (s.op == Move) TouchDriver::move(0, s.p);
            if (s.op == Up) TouchDriver::up(0, s.p);
            if (s.op == Cancel) TouchDriver::cancel(0, s.p);
        }
        EXPECT_EQ(menu_->getSelection(), items_[c.selection]) << c.name;
        EXPECT_EQ(activated_, c.activated) << c.name;
        EXPECT_EQ(highlighted(), c.highlight) << c.name;
        EXPECT_FALSE(menu_->isTracking()) << c.name;
    }
}

TEST_F(RadioMenu, HiddenOrDisabledMenuLetsTouchesPass) {
    TouchProbe* below = TouchProbe::create(0);
    stage_->addChild(below);
    for (int variant = 0; variant < 2; ++variant) {
        menu_->setVisible(variant != 0);
        menu_->setEnabled(variant == 0);  // hidden, then disabled
        TouchDriver::tap(at(1));
        EXPECT_EQ(menu_->getSelection(), items_[0]) << variant;
        EXPECT_TRUE(activated_.empty()) << variant;
    }
    // One touch from each variant reached the probe; the live menu below must leave this count at
    // 2.
    EXPECT_EQ(below->began, 2);
    menu_->setVisible(true);
    menu_->setEnabled(true);
    TouchDriver::tap(at(1));
    EXPECT_EQ(below->began, 2) << "a live menu swallows";
    EXPECT_EQ(activated_, std::vector<int>({1}));
}

// --- the pop-up layer and the rule panel

TEST_F(ListsAndLayers, UnTouchedLayerKeepsTouchesOnItsBackgroundOnly) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("h_info_dialog.plist");
    // The probe sits at -128 and is still not reached by a touch on the background, so the layer
    // is asked before it.
    TouchProbe* menuLevel = TouchProbe::create(-128);
    stage_->addChild(menuLevel);
    CUnTouchedLayer* popup = CUnTouchedLayer::create();
    ASSERT_NE(popup, nullptr);
    engine::Scale9Sprite* bg = engine::Scale9Sprite::createWithSpriteFrameName("all_box2.png");
    bg->setContentSize(Size(200, 100));
    bg->setAnchorPoint(Point(1, 0));
    bg->setPosition(Point(1000, 500));  // occupies x 800..1000, y 500..600
    popup->addChild(bg);
    popup->setBackground(bg);
    stage_->addChild(popup);
    step(0.0f);

    TouchDriver::tap(Point(900, 550));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(menuLevel->began, 0) << "kept on the background";
    TouchDriver::tap(Point(100, 100));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(menuLevel->began, 1) << "a touch elsewhere hides the layer and passes on";
    // The same point that was kept while the layer was visible now goes through to the probe,
    // raising its count to 2.
    TouchDriver::tap(Point(900, 550));
    EXPECT_FALSE(popup->isVisible()) << "hidden, it refuses every touch and stays hidden";
    EXPECT_EQ(menuLevel->began, 2);

    // A plain sprite's rectangle comes from its place in the layer, not from its sheet.
    engine::Sprite* plain = engine::Sprite::createWithSpriteFrameName("h_dialog_close_normal.png");
    plain->setPosition(Point(100, 100));
    popup->addChild(static_cast<engine::Node*>(plain));
    // The new background replaces the old one for the hit test, so a tap 10 points from the
    // sprite's centre is kept.
    popup->setBackground(plain);
    popup->setVisible(true);
    TouchDriver::tap(Point(110, 110));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(menuLevel->began, 2);

    // Adding a button to the layer moves it ahead of the layer if it would come later: 0 becomes
    // kPriority - 1. One that is already ahead, at -500, keeps its priority.
    engine::ControlButton* late = engine::ControlButton::create(engine::Scale9Sprite::create());
    late->setTouchPriority(0);
    popup->addChild(late);
    EXPECT_EQ(late->getTouchPriority(), CUnTouchedLayer::kPriority - 1);
    engine::ControlButton* early = engine::ControlButton::create(engine::Scale9Sprite::create());
    early->setTouchPriority(-500);
    popup->addChild(early);
    EXPECT_EQ(early->getTouchPriority(), -500);
}

TEST_F(ListsAndLayers, RulePictureScrollsUpToTheMarginAndNeverDown) {
    // Must run before the sheet is added, as afterwards the picture can be found and creation
    // succeeds.
    EXPECT_EQ(GameRulePlane::create(Size(400, 300)), nullptr) << "no rule picture";
    ASSERT_TRUE(package_.addSheet("help_scene.plist", "help_scene.png", {{"help_rule.png", 400, 1000}}));
    GameRulePlane* plane = GameRulePlane::create(Size(400, 300));
    ASSERT_NE(plane, nullptr);
    engine::Node* picture = plane->getChildByTag(GameRulePlane::kPictureTag);
    // The picture hangs from its top edge: 1000 high at y 300, it reaches 700 below the panel's
    // bottom.
    EXPECT_EQ(picture->getPosition(), Point(200, 300));
    // Drags add up, each starting from the y the one before left. The highest y is 1000 + 22 =
    // 1022, so 800 + 700 is refused outright, 800 + 222 just fits and 1022 + 1 is refused. Going
    // down stops at the starting 300.
    struct Drag {
        float dy;
        float y;  // the picture's y afterwards
    } drags[] = {
        {-50, 300},                 // dragging down at the start changes nothing
        {500, 800},                 // up
        {700, 800},                 // past the margin: refused, not shortened
        {222, 1022},                // bottom edge exactly 22 above the panel's bottom
        {1, 1022},   {-2000, 300},  // back down to the top
    };
    for (const Drag& d : drags) {
        plane->dragBy(d.dy);
        EXPECT_EQ(picture->getPositionY(), d.y) << d.dy;
    }

    plane->setPosition(Point(100, 100));
    stage_->addChild(plane);
    step(0.0f);
    // The panel now covers x 100 to 500 and y 100 to 400. The three moves add up to 60, taking the
    // picture from 300 to 360; x 700 lies outside it.
    TouchDriver::drag(0, Point(300, 200), Point(300, 260), 3);
    EXPECT_EQ(picture->getPositionY(), 360) << "a drag on the picture, in the panel's space";
    TouchDriver::drag(0, Point(700, 200), Point(700, 260), 3);
    EXPECT_EQ(picture->getPositionY(), 360) << "a drag beside the picture";

    // Here the picture's bottom edge starts at 1200 - 1000 = 200, already above the margin of 22,
    // so a drag up is refused at once.
    GameRulePlane* tall = GameRulePlane::create(Size(400, 1200));
    tall->dragBy(10);
    EXPECT_EQ(tall->getChildByTag(GameRulePlane::kPictureTag)->getPositionY(), 1200)
        << "a picture that fits stays";
}

}  // namespace
