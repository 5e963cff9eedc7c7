/*
 * Checks the size, position and lifetime of the hall's small widgets: digit labels, toasts, framed
 * backgrounds, the top bar and the table background. The fixture fills a package with art and
 * loads base_all.plist into the shared sprite frame cache, so cases that need other frames add a
 * sheet or empty the cache first. Expected numbers come from the picture sizes in the fixtures and
 * from a 1280 x 720 stage. Toasts depend on time: the tests step the clock and look the toast up
 * by its tag in the parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/BgLayer.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/NumberLabel.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/nodes/TiledSprite.h"
#include "testing/StageTest.h"
#include "testing/art/ArtFixtures.h"
#include "testing/ui/UiPackage.h"

using engine::Point;
using engine::Size;

namespace {

class HallWidgets : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        ASSERT_TRUE(package_.addHallArt());
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    }
    testing_support::UiPackage package_;
};

// Digit d of the fixture sheet is 10 + d wide and 20 + d high.
TEST_F(HallWidgets, NumberLabelLaysOutOnlyTheDigits) {
    // Signs, commas, spaces and letters are dropped, not drawn, and a text without digits gives a
    // label of size zero.
    struct Case {
        const char* text;
        std::string digits;
    } cases[] = {
        {"-25", "25"}, {"0", "0"}, {"", ""}, {"1,024", "1024"}, {" 9 x 8 ", "98"},
    };
    NumberLabel* label = NumberLabel::create("digits.plist", "digits.png", "num_");
    ASSERT_NE(label, nullptr);
    stage_->addChild(label);
    for (const Case& c : cases) {
        // One label serves all rows, so setString has to clear the sprites of the previous text;
        // leftovers would show in the child count below.
        label->setString(c.text);
        EXPECT_EQ(std::string(label->getDigits().begin(), label->getDigits().end()), c.digits) << c.text;
        ASSERT_EQ(label->getBatchNode()->getChildrenCount(), c.digits.size()) << c.text;
        // Digits are set side by side without gaps and the tallest sets the height: "1,024" puts
        // sprites at x = 0, 11, 21 and 33 and gives a size of 47 x 24.
        float x = 0, height = 0;
        for (size_t i = 0; i < c.digits.size(); ++i) {
            engine::Node* sprite = label->getBatchNode()->getChildren()[i];
            int d = c.digits[i] - '0';
            EXPECT_EQ(sprite->getPosition(), Point(x, 0)) << c.text << " digit " << i;
            EXPECT_EQ(sprite->getContentSize(), Size(10 + d, 20 + d));
            x += 10 + d;
            height = std::max<float>(height, 20 + d);
        }
        EXPECT_EQ(label->getContentSize(), Size(x, height)) << c.text;
    }
    label->setNumber(-25);
    // The minus sign takes no room: 2 is 12 wide, 5 is 15 wide and 25 high.
    EXPECT_EQ(label->getContentSize(), Size(12 + 15, 25));
    NumberLabel* withText = NumberLabel::createWithString("307", "digits.plist", "digits.png", "num_");
    ASSERT_NE(withText, nullptr);
    EXPECT_EQ(withText->getContentSize(), Size(13 + 10 + 17, 27));
}

TEST_F(HallWidgets, ToastDurationCodesDecideWhenItGoes) {
    // Positive codes are seconds. Of the negative ones, -2 means 3 s, -1 means 5 s and -3 means
    // until dismissed, while another such as -7 acts like 0 and goes at once.
    struct Case {
        int duration;
        float goneAfter;  // seconds; negative: stays
    } cases[] = {{-2, 3}, {-1, 5}, {4, 4}, {0, 0}, {-7, 0}, {-3, -1}};
    for (const Case& c : cases) {
        engine::Node* parent = engine::Node::create();
        stage_->addChild(parent);
        Toast* toast = Toast::show("hello", c.duration, parent);
        ASSERT_NE(toast, nullptr) << c.duration;
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->getZOrder(), Toast::kToastZOrder);
        if (c.goneAfter == 0) {
            // Steps of zero length let a removal take effect without any time passing.
            step(0.0f, 2);
            EXPECT_EQ(parent->getChildByTag(Toast::kToastTag), nullptr) << c.duration;
        } else if (c.goneAfter > 0) {
            // For 3 s this makes 29 steps, 2.9 s, and the two steps below reach 3.1 s. The exact
            // moment is avoided because sums of 0.1 are not exact in floating point.
            step(0.1f, static_cast<int>(c.goneAfter * 10) - 1);
            EXPECT_NE(parent->getChildByTag(Toast::kToastTag), nullptr) << c.duration;
            step(0.1f, 2);
            EXPECT_EQ(parent->getChildByTag(Toast::kToastTag), nullptr) << c.duration;
        } else {
            step(1.0f, 60);
            EXPECT_EQ(parent->getChildByTag(Toast::kToastTag), toast);
            Toast::dismiss(parent);
            EXPECT_EQ(parent->getChildByTag(Toast::kToastTag), nullptr);
        }
        parent->removeFromParent();
    }
}

TEST_F(HallWidgets, ToastUnfoldsAndIsHundredWiderThanItsText) {
    // The code -3 keeps the toast up, so its own time limit cannot interfere with the unfolding.
    Toast* toast = Toast::show("abcd", -3, stage_, Point(100, 200));
    ASSERT_NE(toast, nullptr);
    // Four narrow characters at 28 points: 4 x 14 = 56.
    EXPECT_EQ(toast->getContentSize(), Size(156, 45));
    EXPECT_EQ(toast->getPosition(), Point(100, 200));
    // It starts with no width and must have reached full scale after 0.4 s.
    EXPECT_EQ(toast->getScaleX(), 0.0f);
    step(0.1f, 4);
    EXPECT_FLOAT_EQ(toast->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(toast->getScaleY(), 1.0f);
}

TEST_F(HallWidgets, SecondToastReplacesTheFirstAndDismissWithoutToastIsHarmless) {
    Toast* first = Toast::show("one", -1, stage_);
    // Showing the second toast takes the first off the stage, which may free it; the extra
    // reference keeps it valid for the getParent check and is given back afterwards.
    first->retain();
    Toast* second = Toast::show("two", -2, stage_);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(stage_->getChildByTag(Toast::kToastTag), second);
    first->release();
    // 2.9 s after the second toast appeared, just inside its 3 s.
    step(0.1f, 29);
    EXPECT_EQ(stage_->getChildByTag(Toast::kToastTag), second) << "the new toast's own time counts";
    size_t children = stage_->getChildrenCount();
    // Neither a parent without a toast nor a null parent may touch the toast on the stage, so the
    // child count has to stay the same.
    Toast::dismiss(engine::Node::create());
    Toast::dismiss(nullptr);
    EXPECT_EQ(stage_->getChildrenCount(), children);
    EXPECT_EQ(Toast::show("x", -2, nullptr), nullptr);
}

TEST_F(HallWidgets, FramesTakeTheRequestedSize) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("h_info_dialog.plist");
    RoundRectBG* round = RoundRectBG::Create(Size(300, 240));
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->getContentSize(), Size(300, 240));
    EXPECT_NEAR(round->getCapInsets().origin.x, 21, 1e-4);
    EXPECT_EQ(CDialogBG::Create(Size(10, 10)), nullptr) << "no base_bg2.png in the fixture";
}

TEST_F(HallWidgets, TopBarHeightIsZeroWithoutItsFrame) {
    // Asked before the frame exists, this must not be remembered: once the sheet is loaded, the
    // same call has to return the frame's height of 90.
    EXPECT_EQ(CTopBar::GetTopBarHeight(), 0.0f);
    ASSERT_TRUE(package_.addSheet("top.plist", "top.png", {{"all_topbase.png", 640, 90}}));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("top.plist");
    EXPECT_EQ(CTopBar::GetTopBarHeight(), 90.0f);
}

// The ends of the top base on the two halves, corners at the top corners, each line filling the gap
// from its corner to the bar: (640 - 100 - 300 / 2) / 10 = 39 on a 1280-wide screen.
TEST_F(HallWidgets, TopBarLinesFillTheGapsToTheBar) {
    std::vector<testing_support::SheetFrame> frames = {
        {"all_topbase.png", 0, 0, 640, 90, 0, 0, 640, 90, false},
        {"all_topbar.png", 0, 100, 300, 80, 0, 0, 300, 80, false},
        {"all_topcorner.png", 300, 100, 100, 80, 0, 0, 100, 80, false},
        {"all_topline.png", 400, 100, 10, 20, 0, 0, 10, 20, false},
    };
    ASSERT_TRUE(package_.dir().write(
        "base_all.plist", testing_support::makeSpriteSheet(2, frames, "base_all.pvr.ccz", 1024, 256)));
    // The texture is deliberately unreadable: the layout has to work from the frame sizes in the
    // plist alone.
    ASSERT_TRUE(package_.dir().write("base_all.pvr.ccz", "CCZ!not a picture"));
    // SetUp has already loaded the fixture's base_all.plist, so its frames are dropped to let the
    // new sheet count. The test does not load the sheet again, which leaves that to the creation
    // of the bar.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    CTopBar* bar = CTopBar::create();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(CTopBar::GetTopBarHeight(), 90.0f);
    engine::Node* batch = nullptr;
    for (engine::Node* child : bar->getChildren())
        if (dynamic_cast<engine::SpriteBatchNode*>(child)) batch = child;
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getChildrenCount(), 5u) << "bar, two corners, two lines";
    std::vector<float> lineScales;
    // The lines are recognised by their size of 10 x 20, which no other frame of the sheet has.
    for (engine::Node* piece : batch->getChildren())
        if (piece->getContentSize() == Size(10, 20)) {
            lineScales.push_back(piece->getScaleX());
            EXPECT_EQ(piece->getPositionY(), 720);
        }
    // Comparing whole vectors also proves that exactly two lines were found.
    EXPECT_EQ(lineScales, std::vector<float>({39, 39}));
}

TEST_F(HallWidgets, TableBackgroundRepeatsTheBlockAndStretchesTheLight) {
    ASSERT_TRUE(package_.addPicture("bg_block.png", 64, 64));
    ASSERT_TRUE(package_.addPicture("bg_light.png", 320, 180));
    BgLayer* bg = BgLayer::create();
    ASSERT_NE(bg, nullptr);
    // The order of the children matters: the tiles come first and the light second, so the light
    // is drawn over them.
    ASSERT_EQ(bg->getChildrenCount(), 2u);
    auto* tiles = dynamic_cast<engine::TiledSprite*>(bg->getChildren()[0]);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getContentSize(), Size(1280, 720));
    // 1280 / 64 = 20 tiles across.
    EXPECT_EQ(tiles->getColumns(), 20);
    engine::Node* light = bg->getChildren()[1];
    // The light is stretched to fill the screen: 1280 / 320 = 4 and 720 / 180 = 4.
    EXPECT_EQ(light->getScaleX(), 4.0f);
    EXPECT_EQ(light->getScaleY(), 4.0f);
    EXPECT_EQ(light->getPosition(), Point(640, 360));
}

}  // namespace
