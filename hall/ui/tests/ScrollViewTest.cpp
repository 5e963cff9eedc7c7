/*
 * Checks MyScrollView's dragging, gliding, bouncing, zooming and animated scrolling by sending
 * touches and stepping frames by hand. The fixture puts a bounceable view with a larger container
 * on the stage and attaches a Recorder, whose flags tell direct changes from animation frames. The
 * first move past the threshold starts a drag without shifting the container, so expected offsets
 * are one move short of the finger's path. Several tests set an offset first and then clear the
 * recorder, because setting it is reported too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hall/ui/MyScrollView.h"
#include "platform/engine/render/ScissorClip.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"

using engine::Point;
using engine::Size;
using testing_support::TouchDriver;

namespace {

// Keeps the flag of each scroll call in order: true for a direct change or the end of an animated
// scroll, false for a frame in between. Zoom calls are just counted.
struct Recorder : MyScrollViewDelegate {
    void myScrollViewDidScroll(MyScrollView*, bool notAnimationStep) override {
        scrolls.push_back(notAnimationStep);
    }
    void myScrollViewDidZoom(MyScrollView*) override { ++zooms; }
    std::vector<bool> scrolls;
    int zooms = 0;
};

// A 300 x 200 view at (100, 100) onto a 600 x 800 container: offsets from (-300, -600) to (0, 0);
// while bounceable the insets reach 60 and 40 past them. 7/160 inch is 7 points at 160 dpi.
class MyScrollViewTouch : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        view_ = MyScrollView::create(Size(300, 200), nullptr);
        ASSERT_NE(view_, nullptr);
        view_->setContentSize(Size(600, 800));
        view_->setPosition(Point(100, 100));
        view_->setDelegate(&recorder_);
        stage_->addChild(view_);
        step(0.0f);
    }
    Point offset() const { return view_->getContentOffset(); }
    // Steps frames until the view stops changing (at most n).
    void settle(int n = 400) {
        for (int i = 0; i < n; ++i) step(1.0f / 60);
    }
    MyScrollView* view_ = nullptr;
    Recorder recorder_;
};

TEST_F(MyScrollViewTouch, MovesBelowTheThresholdNeverScrollOrGlide) {
    view_->setContentOffset(Point(-100, -300));
    recorder_.scrolls.clear();
    // Three moves of 2 points, 6 in all, stay under the threshold of 7. The 30 frames afterwards
    // would show a glide if one had started.
    TouchDriver::drag(0, Point(250, 200), Point(250, 206), 3);
    settle(30);
    EXPECT_EQ(offset(), Point(-100, -300));
    EXPECT_TRUE(recorder_.scrolls.empty());
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(MyScrollViewTouch, FirstAcceptedMoveOnlyStartsTheDragThenTheContainerFollows) {
    view_->setContentOffset(Point(-100, -300));
    view_->setDirection(MyScrollViewDirectionVertical);
    TouchDriver::down(0, Point(250, 150));
    // Each move is 3 right and 10 up. The first starts the drag and the other four add 40 to y;
    // the 12 points to the right are dropped by the vertical direction.
    for (int i = 1; i <= 5; ++i) TouchDriver::move(0, Point(250 + 3 * i, 150 + 10 * i));
    EXPECT_EQ(offset(), Point(-100, -300 + 40)) << "four 10-point steps after the first; x stays (vertical)";
    EXPECT_TRUE(view_->isTouchMoved());
    TouchDriver::cancel(0, Point(265, 200));
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(MyScrollViewTouch, ReleaseGlidesAndSlowsDownUntilItStops) {
    view_->setContentOffset(Point(0, -500));
    TouchDriver::drag(0, Point(250, 150), Point(250, 250), 10);
    // Ten moves of 10 points, of which nine shift the container: -500 + 90 = -410.
    EXPECT_EQ(offset().y, -500 + 90);
    std::vector<float> ys;
    for (int i = 0; i < 200; ++i) {
        step(1.0f / 60);
        ys.push_back(offset().y);
    }
    // The first glide frame repeats the last move's 10 points, and each later one is 0.95 of the
    // one before: 10, 9.5, 9.025. The sum stays below 10 / (1 - 0.95) = 200, so from -410 the
    // glide ends short of -210 and does not meet the limit at 0.
    EXPECT_NEAR(ys[0], -400, 0.01);
    EXPECT_NEAR(ys[1] - ys[0], 9.5, 0.01) << "glide rate 0.95 per frame";
    EXPECT_NEAR(ys[2] - ys[1], 9.025, 0.01);
    EXPECT_EQ(ys.back(), ys[ys.size() - 2]) << "it stops";
    EXPECT_GT(ys.back(), -400);
    EXPECT_LE(ys.back(), 0);
}

TEST_F(MyScrollViewTouch, BouncePullsAtMostAFifthPastTheEdgeAndSpringsBack) {
    // The offset starts at its maximum of (0, 0), so pulling up or right goes past the edge at
    // once. The 10-point move just starts the drag.
    TouchDriver::down(0, Point(150, 120));
    TouchDriver::move(0, Point(150, 130));
    TouchDriver::move(0, Point(150, 290));  // 160 up: far past the top
    TouchDriver::move(0, Point(390, 290));  // 240 right
    // The pull is cut, not refused: 160 up becomes 0.2 * 200 = 40 and 240 right becomes 0.2 * 300
    // = 60.
    EXPECT_EQ(offset(), Point(60, 40)) << "0.2 of the view size past the maximum offset";
    TouchDriver::up(0, Point(390, 290));
    step(1.0f / 60);  // glide sees the limit and starts the spring-back
    step(0.15f, 2);
    EXPECT_EQ(offset(), Point(0, 0));

    view_->setBounceable(false);
    // Both axes lie outside the range, x above 0 and y below -600, so each is brought to its
    // nearer limit.
    view_->setContentOffset(Point(100, -900));
    EXPECT_EQ(offset(), Point(0, -600)) << "without bounce a direct offset is clamped";
}

TEST_F(MyScrollViewTouch, DelegateHearsTrueForDirectChangesAndFalseForAnimationFrames) {
    TouchDriver::down(0, Point(250, 150));
    TouchDriver::move(0, Point(250, 140));
    TouchDriver::move(0, Point(250, 130));
    TouchDriver::move(0, Point(250, 120));
    // Three moves give three calls, so the first one is reported even though it shifts nothing.
    EXPECT_EQ(recorder_.scrolls, std::vector<bool>({true, true, true}));
    TouchDriver::cancel(0, Point(250, 120));

    recorder_.scrolls.clear();
    view_->setContentOffset(Point(-200, -200), true);
    // Twelve frames are 0.2 seconds, enough for the animated scroll to finish. Its last call is
    // the single true one, at the end.
    for (int i = 0; i < 12; ++i) step(1.0f / 60);
    EXPECT_EQ(offset(), Point(-200, -200));
    ASSERT_GE(recorder_.scrolls.size(), 2u);
    EXPECT_TRUE(recorder_.scrolls.back());
    for (size_t i = 0; i + 1 < recorder_.scrolls.size(); ++i)
        EXPECT_FALSE(recorder_.scrolls[i]) << "frame " << i;
    size_t heard = recorder_.scrolls.size();
    step(1.0f / 60, 5);
    EXPECT_EQ(recorder_.scrolls.size(), heard) << "the frame step ends with the scroll";
}

TEST_F(MyScrollViewTouch, NewAnimatedScrollStopsTheRunningOne) {
    view_->setContentOffsetInDuration(Point(-300, 0), 1.0f);
    // Stops a quarter of the way through the first scroll, so it is still running when the second
    // begins.
    step(0.25f);
    view_->setContentOffsetInDuration(Point(0, -600), 0.5f);
    recorder_.scrolls.clear();
    // One second in total, longer than the 0.5 of the second scroll and the 0.75 the first had
    // left. If the first were still running, it would end within this time and add another true.
    step(0.1f, 10);
    EXPECT_EQ(offset(), Point(0, -600));
    int ends = 0;
    for (bool b : recorder_.scrolls) ends += b ? 1 : 0;
    EXPECT_EQ(ends, 1) << "only the second scroll ends";
}

// Two fingers can drag or zoom; a third is counted but has no effect, and a fourth is not taken at
// all, so its later lift changes nothing.
TEST_F(MyScrollViewTouch, ThirdFingerIsHeldAndAFourthRefused) {
    TouchDriver::down(1, Point(150, 150));
    TouchDriver::down(2, Point(250, 150));
    TouchDriver::down(3, Point(350, 150));
    EXPECT_EQ(view_->getHeldTouchCount(), 3u);
    TouchDriver::down(4, Point(200, 250));
    EXPECT_EQ(view_->getHeldTouchCount(), 3u);
    TouchDriver::move(3, Point(350, 250));
    EXPECT_EQ(offset(), Point(0, 0)) << "the third finger neither drags nor zooms";
    for (int id = 1; id <= 4; ++id) TouchDriver::up(id, Point(150, 150));
    EXPECT_EQ(view_->getHeldTouchCount(), 0u);
    EXPECT_FALSE(view_->isDragging());

    // The view covers x 100 to 400 and y 100 to 300, so (50, 50) misses it.
    TouchDriver::down(5, Point(50, 50));
    EXPECT_EQ(view_->getHeldTouchCount(), 0u) << "a touch outside the view is refused";
    TouchDriver::up(5, Point(50, 50));
}

TEST_F(MyScrollViewTouch, ViewHiddenUnderTheFingerLetsGoOfItWithoutGliding) {
    view_->setContentOffset(Point(0, -500));
    TouchDriver::down(0, Point(250, 150));
    // Moves of 20 points would leave a fast glide behind if the lift were handled as usual. The
    // first starts the drag and four shift the container, from -500 to -420.
    for (int i = 1; i <= 5; ++i) TouchDriver::move(0, Point(250, 150 + 20 * i));
    const Point dragged = offset();
    view_->setVisible(false);
    TouchDriver::up(0, Point(250, 250));
    EXPECT_EQ(view_->getHeldTouchCount(), 0u);
    EXPECT_FALSE(view_->isDragging());
    settle(30);
    EXPECT_EQ(offset(), dragged) << "no glide for a hidden view";

    view_->setVisible(true);
    // Shows that the earlier finger left nothing behind that would block a new one.
    TouchDriver::down(1, Point(250, 150));
    EXPECT_EQ(view_->getHeldTouchCount(), 1u) << "the next finger is taken again";
    TouchDriver::cancel(1, Point(250, 150));
    EXPECT_EQ(view_->getHeldTouchCount(), 0u);
}

// Taken off the stage mid-drag, the view never hears that finger end; it lets go of it on the way
// out, so once back on stage it takes and drags a new finger.
TEST_F(MyScrollViewTouch, ViewTakenOffTheStageMidDragDragsAgainWhenBack) {
    view_->setContentOffset(Point(0, -500));
    TouchDriver::down(0, Point(250, 150));
    for (int i = 1; i <= 3; ++i) TouchDriver::move(0, Point(250, 150 + 20 * i));
    ASSERT_TRUE(view_->isTouchMoved());
    // Removal drops the stage's reference, so this one keeps the view alive until it is added
    // again; the release follows once the stage holds it.
    view_->retain();
    view_->removeFromParentAndCleanup(false);
    EXPECT_EQ(view_->getHeldTouchCount(), 0u);
    EXPECT_FALSE(view_->isDragging());
    // The view is off the stage and gets no word of this lift, so its state must have been cleared
    // by the removal.
    TouchDriver::up(0, Point(250, 210));
    stage_->addChild(view_);
    view_->release();
    step(0.0f);

    const Point before = offset();
    TouchDriver::down(1, Point(250, 150));
    EXPECT_EQ(view_->getHeldTouchCount(), 1u);
    for (int i = 1; i <= 4; ++i) TouchDriver::move(1, Point(250, 150 + 10 * i));
    EXPECT_EQ(offset(), before + Point(0, 30)) << "three 10-point steps after the one that starts the drag";
    TouchDriver::up(1, Point(250, 190));
}

TEST_F(MyScrollViewTouch, PinchZoomsOnlyWithinTheScaleLimits) {
    // The fingers go from 100 to 200 points apart, a ratio of 2, but limits of 1 and 1 hold the
    // scale where it is.
    TouchDriver::downTwo(1, Point(200, 200), 2, Point(300, 200));
    TouchDriver::moveTwo(1, Point(150, 200), 2, Point(350, 200));
    EXPECT_EQ(view_->getZoomScale(), 1.0f) << "minimum and maximum scale are 1 after initialisation";
    EXPECT_EQ(offset(), Point(0, 0));
    TouchDriver::up(1, Point(150, 200));
    TouchDriver::up(2, Point(350, 200));

    // The same pinch now gives 1.0 * 200 / 100 = 2, inside the new range of 0.5 to 3.
    view_->setMinScale(0.5f);
    view_->setMaxScale(3.0f);
    TouchDriver::downTwo(1, Point(200, 200), 2, Point(300, 200));
    TouchDriver::moveTwo(1, Point(150, 200), 2, Point(350, 200));
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 2.0f);
    EXPECT_GT(recorder_.zooms, 0);
    TouchDriver::up(1, Point(150, 200));
    TouchDriver::up(2, Point(350, 200));

    // Two fingers starting on one point give no ratio to zoom by.
    TouchDriver::downTwo(1, Point(250, 200), 2, Point(250, 200));
    TouchDriver::moveTwo(1, Point(200, 200), 2, Point(300, 200));
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 2.0f);
    TouchDriver::up(1, Point(200, 200));
    TouchDriver::up(2, Point(300, 200));
}

TEST_F(MyScrollViewTouch, ViewRectFollowsAncestorScalesAndClipsWhileDrawing) {
    engine::Node* parent = engine::Node::create();
    stage_->addChild(parent);
    MyScrollView* nested = MyScrollView::create(Size(100, 50), nullptr);
    parent->addChild(nested);
    nested->setPosition(Point(10, 20));
    parent->setScale(2.0f);
    engine::Rect r = nested->getViewRect();
    // Position and size are both doubled: (10, 20) becomes (20, 40), and 100 x 50 becomes 200 x
    // 100.
    EXPECT_EQ(r, engine::Rect(20, 40, 200, 100));
    parent->setScaleX(-1.0f);
    r = nested->getViewRect();
    // Mirrored in x, the view runs left from -10 to -110. The rectangle starts at the smaller edge
    // so that its width stays positive; the y scale is still 2.
    EXPECT_EQ(r, engine::Rect(-10 - 100, 40, 100, 100));

    EXPECT_FALSE(engine::ScissorClip::isEnabled());
    step(1.0f / 60);  // a frame draws the nested clips and restores them
    EXPECT_FALSE(engine::ScissorClip::isEnabled());
}

TEST_F(MyScrollViewTouch, ContainerChildrenVisibilityAndPause) {
    // At offset (0, 0) the first node lies inside the 300 x 200 view and the second outside. At
    // (-300, -600) the second appears at (200, 100) and the first has moved out.
    engine::Node* near = engine::Node::create();
    near->setContentSize(Size(50, 50));
    near->setPosition(Point(10, 10));
    engine::Node* far = engine::Node::create();
    far->setContentSize(Size(50, 50));
    far->setPosition(Point(500, 700));
    view_->addChild(near);
    view_->addChild(far);
    EXPECT_EQ(near->getParent(), view_->getContainer()) << "children go into the container";
    EXPECT_TRUE(view_->isNodeVisible(near));
    EXPECT_FALSE(view_->isNodeVisible(far));
    view_->setContentOffset(Point(-300, -600));
    EXPECT_FALSE(view_->isNodeVisible(near));
    EXPECT_TRUE(view_->isNodeVisible(far));

    int ticks = 0;
    // The node is in the container, not directly in the view, so this shows that pause and resume
    // reach the container's children. One tick comes before the pause, none in the three paused
    // frames, and one after.
    near->schedule([&ticks](float) { ++ticks; }, "tick");
    step(0.1f);
    view_->pause(nullptr);
    step(0.1f, 3);
    int paused = ticks;
    view_->resume(nullptr);
    step(0.1f);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(ticks, 2);

    engine::Node* other = engine::Node::create();
    other->setContentSize(Size(100, 100));
    view_->setContainer(other);
    EXPECT_EQ(view_->getContainer(), other);
    EXPECT_EQ(other->getParent(), view_);
    EXPECT_EQ(view_->getContentSize(), Size(100, 100));
    // For a container smaller than the view the minimum turns positive: 300 - 100 and 200 - 100.
    EXPECT_EQ(view_->minContainerOffset(), Point(200, 100));
    // A null container is ignored and the current one stays in place.
    view_->setContainer(nullptr);
    EXPECT_EQ(view_->getContainer(), other);
}

}  // namespace
