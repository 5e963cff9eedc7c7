#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/controls/ScrollView.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/render/ScissorClip.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"

using engine::Director;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::ScissorClip;
using engine::ScrollView;
using engine::ScrollViewDirection;
using engine::Size;
using testing_support::TouchDriver;

namespace {

struct Recorder : engine::ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    std::vector<Point> offsets;
    int zooms = 0;
};

// Records the clip in force while it is drawn.
class ClipProbe : public Node {
public:
    CREATE_FUNC(ClipProbe)
    void draw() override {
        enabled = ScissorClip::isEnabled();
        rect = ScissorClip::getRect();
    }
    bool enabled = false;
    Rect rect;
};

// A vertical 200 x 300 view at (100, 100) on a 200 x 1000 container, scrolled to the middle.
class ScrollViewTest : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        view_ = ScrollView::create(Size(200, 300));
        view_->setPosition(Point(100, 100));
        view_->setContentSize(Size(200, 1000));
        view_->setDirection(ScrollViewDirection::Vertical);
        view_->setDelegate(&recorder_);
        stage_->addChild(view_);
        view_->setContentOffset(Point(0, -400));
        recorder_.offsets.clear();
    }
    float offsetY() const { return view_->getContentOffset().y; }
    // Presses at the view's centre and moves up by dy in `steps` frames' worth of moves.
    void dragUp(float dy, int steps, bool lift) {
        TouchDriver::drag(0, Point(200, 250), Point(200, 250 + dy), steps, lift);
    }

    ScrollView* view_ = nullptr;
    Recorder recorder_;
};

}  // namespace

TEST_F(ScrollViewTest, MovesBelowTheThresholdNeverScrollOrGlide) {
    struct Case {
        int dpi;
        float move;
        bool scrolls;
    };
    // 7/160 inch: 7 points at 160 DPI, 14 at 320 (view scale 1).
    const Case cases[] = {{160, 6.5f, false}, {160, 7.5f, true}, {320, 13.5f, false}, {320, 14.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.move << " points");
        Director::getInstance()->setDPI(c.dpi);
        view_->setContentOffset(Point(0, -400));
        TouchDriver::down(0, Point(200, 250));
        TouchDriver::move(0, Point(200, 250 + c.move));
        EXPECT_EQ(view_->isTouchMoved(), c.scrolls);
        EXPECT_FLOAT_EQ(offsetY(), -400.0f);
        if (c.scrolls) {
            // The move that crosses the threshold only starts the drag; the next one scrolls.
            TouchDriver::move(0, Point(200, 250 + c.move + 3));
            EXPECT_FLOAT_EQ(offsetY(), -397.0f);
        }
        TouchDriver::up(0, Point(200, 250 + c.move + 3));
        EXPECT_EQ(view_->isDecelerating(), c.scrolls);
        step(1.0f / 60.0f, 200);
        EXPECT_FALSE(view_->isDecelerating());
    }
}

TEST_F(ScrollViewTest, AFlickGlidesSlowerEachFrameAndSpringsBackFromTheEdge) {
    dragUp(10, 1, false);                   // crosses the threshold
    TouchDriver::move(0, Point(200, 280));  // then 20 points per move
    TouchDriver::move(0, Point(200, 300));
    TouchDriver::up(0, Point(200, 300));
    ASSERT_FLOAT_EQ(offsetY(), -360.0f);
    step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetY(), -340.0f);
    step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(offsetY(), -321.0f);  // 20 x 0.95
    step(1.0f / 60.0f);
    EXPECT_NEAR(offsetY(), -302.95f, 1e-3);
    // The glide (about 400 points in all) runs past the top limit 0 into the inset (60), stops
    // there and springs back in 0.15 seconds.
    float highest = offsetY();
    for (int i = 0; i < 120 && view_->isDecelerating(); ++i) {
        step(1.0f / 60.0f);
        highest = std::max(highest, offsetY());
    }
    EXPECT_FALSE(view_->isDecelerating());
    EXPECT_GT(highest, 0.0f);
    EXPECT_LE(highest, 60.0f);
    step(0.05f, 4);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
    EXPECT_FALSE(view_->isAnimating());
}

TEST_F(ScrollViewTest, BounceLimitsADragAndNoBounceClampsOffsets) {
    view_->setContentOffset(Point(0, -20));
    dragUp(500, 25, false);
    EXPECT_FLOAT_EQ(offsetY(), 60.0f);  // at most 0.2 of the view height past the end
    TouchDriver::up(0, Point(200, 750));
    step(0.0f);  // the glide sees the limit at once
    step(0.075f);
    EXPECT_GT(offsetY(), 0.0f);
    EXPECT_LT(offsetY(), 60.0f);
    step(0.1f);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);

    view_->setBounceable(false);
    view_->setContentOffset(Point(0, 500));
    EXPECT_EQ(view_->getContentOffset(), Point(0, 0));
    view_->setContentOffset(Point(30, -2000));
    EXPECT_EQ(view_->getContentOffset(), Point(0, -700));
    view_->setContentOffset(Point(0, -100));
    dragUp(140, 7, true);  // 120 points of scrolling moves, inside the view
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
}

TEST_F(ScrollViewTest, AnimatedOffsetsReportEveryFrameAndANewOneReplacesTheOld) {
    view_->setContentOffset(Point(0, -100), true);
    step(0.05f);
    EXPECT_GT(offsetY(), -400.0f);
    EXPECT_LT(offsetY(), -100.0f);
    size_t heard = recorder_.offsets.size();
    EXPECT_GE(heard, 1u);
    // A second animated scroll stops the first at once; the first target is never reached.
    view_->setContentOffsetInDuration(Point(0, -600), 0.2f);
    for (int i = 0; i < 30; ++i) {
        step(0.02f);
        EXPECT_LT(offsetY(), -100.0f + 1e-3f);
    }
    EXPECT_FLOAT_EQ(offsetY(), -600.0f);
    EXPECT_FALSE(view_->isAnimating());
    EXPECT_GT(recorder_.offsets.size(), heard + 5);
    EXPECT_EQ(recorder_.offsets.back(), Point(0, -600));

    // A finger on the view stops an animation.
    view_->setContentOffset(Point(0, -100), true);
    step(0.05f);
    TouchDriver::down(0, Point(200, 250));
    float held = offsetY();
    step(0.05f, 5);
    EXPECT_FLOAT_EQ(offsetY(), held);
    TouchDriver::up(0, Point(200, 250));
}

TEST_F(ScrollViewTest, ZoomRefusesScalesThatAreNotPositiveAndKeepsTheOffsetFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[] = {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()};
    for (float scale : bad) {
        SCOPED_TRACE(scale);
        view_->setMinScale(scale);
        view_->setMaxScale(scale);
        EXPECT_EQ(view_->getMinScale(), 1.0f);
        EXPECT_EQ(view_->getMaxScale(), 1.0f);
    }
    view_->setMinScale(0.5f);
    view_->setMaxScale(2.0f);
    for (float scale : bad) {
        SCOPED_TRACE(scale);
        view_->setZoomScale(scale);
        EXPECT_EQ(view_->getZoomScale(), 1.0f);
    }
    // Two fingers pressed on one point and spread: the pinch starts from a zero length.
    TouchDriver::downTwo(0, Point(200, 250), 1, Point(200, 250));
    TouchDriver::moveTwo(0, Point(180, 250), 1, Point(220, 250));
    TouchDriver::cancel(0, Point(180, 250));
    TouchDriver::cancel(1, Point(220, 250));
    EXPECT_EQ(view_->getZoomScale(), 1.0f);
    // A container collapsed by hand zooms back without a centre to keep.
    view_->getContainer()->setScale(0.0f);
    view_->setZoomScale(1.5f);
    EXPECT_EQ(view_->getZoomScale(), 1.5f);
    EXPECT_TRUE(std::isfinite(view_->getContentOffset().x));
    EXPECT_TRUE(std::isfinite(view_->getContentOffset().y));
}

TEST_F(ScrollViewTest, OffsetsThatAreNotFiniteAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Point bad[] = {Point(nan, 0), Point(0, nan), Point(0, -inf)};
    for (const Point& offset : bad) {
        SCOPED_TRACE(testing::Message() << offset.x << "," << offset.y);
        view_->setContentOffset(offset);
        view_->setContentOffset(offset, true);
        view_->setContentOffsetInDuration(offset, 0.5f);
        step(0.1f, 10);
        EXPECT_EQ(view_->getContentOffset(), Point(0, -400));
    }
    EXPECT_TRUE(recorder_.offsets.empty());
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAndAFourthFingerAreRefused) {
    TouchDriver::down(0, Point(50, 250));  // left of the view
    EXPECT_EQ(view_->getHeldTouchCount(), 0u);
    TouchDriver::up(0, Point(50, 250));
    TouchDriver::downTwo(1, Point(150, 150), 2, Point(250, 350));
    TouchDriver::down(3, Point(200, 200));
    TouchDriver::down(4, Point(210, 200));
    EXPECT_EQ(view_->getHeldTouchCount(), 3u);
    // Pinching does nothing while the scale limits are 1 and 1.
    TouchDriver::moveTwo(1, Point(100, 100), 2, Point(300, 390));
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 1.0f);
    EXPECT_EQ(recorder_.zooms, 0);
    for (int id = 1; id <= 4; ++id) TouchDriver::up(id, Point(200, 200));
    EXPECT_EQ(view_->getHeldTouchCount(), 0u);
    EXPECT_FALSE(view_->isDragging());

    view_->setMaxScale(2.0f);
    TouchDriver::downTwo(1, Point(150, 250), 2, Point(250, 250));
    TouchDriver::moveTwo(1, Point(100, 250), 2, Point(300, 250));  // fingers twice as far apart
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 2.0f);
    EXPECT_EQ(recorder_.zooms, 1);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewInsideAnyOuterClip) {
    ClipProbe* probe = ClipProbe::create();
    view_->addChild(probe);
    EXPECT_EQ(probe->getParent(), view_->getContainer());
    step(0.0f);
    EXPECT_TRUE(probe->enabled);
    EXPECT_EQ(probe->rect, Rect(100, 100, 200, 300));
    EXPECT_FALSE(ScissorClip::isEnabled());

    // Scaled parents scale the view rectangle; an outer clip is intersected.
    Node* holder = Node::create();
    holder->setScale(0.5f);
    view_->retain();
    view_->removeFromParent();
    holder->addChild(view_);
    view_->release();
    stage_->addChild(holder);
    EXPECT_EQ(view_->getViewRect(), Rect(50, 50, 100, 150));
    ScissorClip::setRect(Rect(0, 0, 100, 100));
    view_->visit();
    EXPECT_EQ(probe->rect, Rect(50, 50, 50, 50));
    EXPECT_EQ(ScissorClip::getRect(), Rect(0, 0, 100, 100));
    ScissorClip::disable();

    view_->setClippingToBounds(false);
    view_->visit();
    EXPECT_FALSE(probe->enabled);
}
