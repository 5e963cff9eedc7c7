// The game's scroll view with its bar, driven through the host's touch entry points: offsets held
// in range (a short content pinned to the top), the bar's size and place and their guards, dragging
// by the bar, and the tap report (not for the bar, not after a drag). The bar is the package's
// own "scroll.png".

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/QKScrollView.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"

using engine::Point;
using engine::Rect;
using engine::Size;
using testing_support::TouchDriver;

namespace {

struct Listener : QKScrollViewDelegate {
    void scrollViewDidScroll(QKScrollView* v) override { offsets.push_back(v->getContentOffset().y); }
    void scrollViewDidZoom(QKScrollView*) override { ++zooms; }
    void scrollViewDidClick(engine::Node* node) override { clicked.push_back(node->getTag()); }
    std::vector<float> offsets;
    std::vector<int> clicked;
    int zooms = 0;
};

// A vertical 400 x 300 view at (100, 100) over rows of 400 x 60 (62 apart), with its bar.
class QKScrollViewTest : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(HC_SOURCE_DIR "/res/");
        files->setSearchPaths({"game"});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_resultplane.plist");
        view = QKScrollView::create(Size(400, 300));
        ASSERT_NE(view, nullptr);
        view->setDirection(engine::ScrollViewDirection::Vertical);
        view->setPosition(Point(100, 100));
        view->setDelegate(&listener);
        stage_->addChild(view);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName("scroll.png");
        ASSERT_NE(frame, nullptr);
        barWidth = frame->getOriginalSize().width;
        QKScroller* bar = QKScroller::create(QKScroller::kVertical, Size(barWidth, 300));
        ASSERT_TRUE(bar->setSpriteScroller("scroll.png", Rect::ZERO, Rect(6, 6, 6, 6)));
        view->setScroller(bar);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({});
        InputStageTest::TearDown();
    }

    void rows(int n) {
        for (int k = 0; k < n; ++k) {
            engine::Layer* row = engine::Layer::create();
            row->setContentSize(Size(400 - barWidth - 4, 60));
            row->setPosition(Point(0, 62.0f * k));
            view->getContainer()->addChild(row, 8, 238 + k);
        }
        view->setContentSize(Size(400, n > 0 ? 62.0f * n - 2 : 0));
        view->setContentOffset(view->minContainerOffset());
        view->setScrollerVisible(true);
    }
    float offset() const { return view->getContentOffset().y; }
    engine::Scale9Sprite* bar() const { return view->getVerticalScroller()->getBar(); }
    // The middle of the bar in world points.
    Point barMiddle() const {
        const Rect box = view->getVerticalScroller()->boundingBox();
        const Point inTrack = bar()->getPosition() +
                              Point(bar()->getContentSize().width / 2, bar()->getContentSize().height / 2);
        return view->convertToWorldSpace(box.origin + inTrack);
    }

    QKScrollView* view = nullptr;
    Listener listener;
    float barWidth = 0;
};

}  // namespace

TEST_F(QKScrollViewTest, OffsetsStayInRangeAndAShortListSitsAtTheTop) {
    EXPECT_EQ(view->getTouchPriority(), -129);
    EXPECT_FALSE(view->isBounceable());
    rows(10);  // 618 points: the range is -318 to 0, shown from its top
    EXPECT_FLOAT_EQ(view->minContainerOffset().y, -318);
    EXPECT_FLOAT_EQ(offset(), -318);
    view->setContentOffset(Point(0, 40));
    EXPECT_FLOAT_EQ(offset(), 0);
    view->setContentOffset(Point(0, -900));
    EXPECT_FLOAT_EQ(offset(), -318);
    // A fling downward glides and stops inside the range.
    TouchDriver::drag(0, Point(250, 200), Point(250, 140), 6);
    step(1.0f / 60, 120);
    EXPECT_GE(offset(), -318);
    EXPECT_LE(offset(), 0);

    // Three rows (184 points) in a 300-point view: the minimum offset is positive and holds them at
    // the top; a drag moves nothing.
    for (engine::Node* n : std::vector<engine::Node*>(view->getContainer()->getChildren()))
        n->removeFromParent();
    rows(3);
    EXPECT_FLOAT_EQ(offset(), 116);
    TouchDriver::drag(0, Point(250, 200), Point(250, 100), 5);
    step(1.0f / 60, 60);
    EXPECT_FLOAT_EQ(offset(), 116);
}

TEST_F(QKScrollViewTest, TheBarShowsTheShareInViewAndWhereTheOffsetIs) {
    rows(10);  // 618 points
    const float barHeight = 300.0f * 300.0f / 618.0f;
    EXPECT_NEAR(bar()->getContentSize().height, barHeight, 0.01);
    EXPECT_NEAR(bar()->getPosition().y, 300 - barHeight, 0.01);  // at the top with the list
    view->setContentOffset(Point(0, 0));
    EXPECT_NEAR(bar()->getPosition().y, 0, 0.01);
    view->setContentOffset(Point(0, -159), true);  // animated: the bar follows to its end
    step(0.05f, 6);
    EXPECT_NEAR(bar()->getPosition().y, (300 - barHeight) / 2, 0.01);
    EXPECT_FLOAT_EQ(listener.offsets.back(), -159);

    // Exactly as tall as the view: no range (no division by zero), the bar fills the track.
    for (engine::Node* n : std::vector<engine::Node*>(view->getContainer()->getChildren()))
        n->removeFromParent();
    view->setContentSize(Size(400, 300));
    view->setContentOffset(Point(0, 0));
    view->setScrollerVisible(true);
    EXPECT_FLOAT_EQ(bar()->getContentSize().height, 300);
    EXPECT_FLOAT_EQ(bar()->getPosition().y, 0);
    EXPECT_TRUE(std::isfinite(bar()->getPosition().x));
    // An empty container leaves the bar as it was.
    view->setContentSize(Size(400, 0));
    view->setScrollerVisible(true);
    EXPECT_FLOAT_EQ(bar()->getContentSize().height, 300);
}

TEST_F(QKScrollViewTest, DraggingTheBarMovesTheListByTheBarsShareOfTheTrack) {
    rows(10);
    const float barHeight = bar()->getContentSize().height;
    const Point start = barMiddle();
    // 20 points down the track (of 300 - barHeight spare) is that share of the 318-point range.
    TouchDriver::down(0, start);
    TouchDriver::move(0, start + Point(0, -10));
    TouchDriver::move(0, start + Point(0, -20));
    EXPECT_NEAR(offset(), -318 + 20 * 318 / (300 - barHeight), 0.01);
    EXPECT_NEAR(bar()->getPosition().y, 300 - barHeight - 20, 0.01);
    // Leaving the bar's box moves nothing; the finger's last place inside it is kept.
    const float before = offset();
    TouchDriver::move(0, start + Point(-barWidth - 30, -20));
    EXPECT_FLOAT_EQ(offset(), before);
    TouchDriver::up(0, start + Point(-barWidth - 30, -20));
    step(1.0f / 60, 30);
    EXPECT_TRUE(listener.clicked.empty());

    // A bar as tall as its track does not drag (no division by zero).
    for (engine::Node* n : std::vector<engine::Node*>(view->getContainer()->getChildren()))
        n->removeFromParent();
    view->setContentSize(Size(400, 300));
    view->setContentOffset(Point(0, 0));
    view->setScrollerVisible(true);
    const Point full = barMiddle();
    TouchDriver::drag(0, full, full + Point(0, -40), 4);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_FLOAT_EQ(bar()->getPosition().y, 0);
}

TEST_F(QKScrollViewTest, ATapNamesTheRowUnderItButNotOnTheBarOrAfterADrag) {
    rows(10);  // offset -318: row k spans 62k - 318 to 62k - 258 in the view
    // y 130 in the view is row 7 (116..176); a finger that shakes by 2 points still taps.
    TouchDriver::down(0, Point(200, 100 + 130));
    TouchDriver::move(0, Point(201, 100 + 132));
    TouchDriver::up(0, Point(201, 100 + 132));
    EXPECT_EQ(listener.clicked, std::vector<int>{238 + 7});
    // Between two rows (the 2-point gap) nothing is named.
    listener.clicked.clear();
    TouchDriver::tap(Point(200, 100 + 177));
    EXPECT_TRUE(listener.clicked.empty());
    // On the bar: no row.
    TouchDriver::tap(barMiddle());
    EXPECT_TRUE(listener.clicked.empty());
    // A drag is not a tap.
    TouchDriver::drag(0, Point(200, 150), Point(200, 250), 5);
    EXPECT_TRUE(listener.clicked.empty());
    // Outside the view: not claimed at all.
    TouchDriver::tap(Point(200, 90));
    EXPECT_TRUE(listener.clicked.empty());
}
