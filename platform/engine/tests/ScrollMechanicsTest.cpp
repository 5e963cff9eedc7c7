// The scroll mechanics both scroll views move by: the drag threshold in inches, the offset limits,
// the glide and the view's rectangle on the screen.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/controls/ScrollMechanics.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Node.h"
#include "testing/StageTest.h"

using engine::Director;
using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;
namespace scroll = engine::scroll;

namespace {

constexpr scroll::Axes kBoth{true, true};
constexpr scroll::Axes kVertical{false, true};
constexpr scroll::Axes kHorizontal{true, false};
constexpr scroll::Axes kNone{false, false};

class ScrollMechanics : public testing_support::StageTest {};

// 7/160 inch: 7 points at 160 dpi on an unscaled screen, 14 points at 320 dpi.
TEST_F(ScrollMechanics, ADragStartsAfterSevenHundredSixtiethsOfAnInchAlongItsAxes) {
    struct Case {
        int dpi;
        Point move;
        scroll::Axes axes;
        bool starts;
    };
    const Case cases[] = {
        {160, Point(0, 6.9f), kBoth, false},
        {160, Point(0, 7), kBoth, true},
        {160, Point(0, -7), kBoth, true},
        {160, Point(3, 4), kBoth, false},  // 5 points long
        {160, Point(6, 8), kBoth, true},
        {160, Point(20, 6), kVertical, false},  // only y counts on a vertical view
        {160, Point(6, -8), kVertical, true},
        {160, Point(6, 30), kHorizontal, false},
        {160, Point(-7, 0), kHorizontal, true},
        {160, Point(5, 5), kNone, true},  // measured as both
        {320, Point(0, 13), kBoth, false},
        {320, Point(0, 14), kBoth, true},
    };
    for (const Case& c : cases) {
        Director::getInstance()->setDPI(c.dpi);
        EXPECT_EQ(scroll::startsDrag(c.move, c.axes), c.starts)
            << c.dpi << " dpi, move (" << c.move.x << ", " << c.move.y << ")";
    }
    Director::getInstance()->setDPI(160);
}

TEST_F(ScrollMechanics, MovesKeepOnlyTheAxesTheViewScrollsAlong) {
    EXPECT_EQ(scroll::alongAxes(Point(3, 4), kBoth), Point(3, 4));
    EXPECT_EQ(scroll::alongAxes(Point(3, 4), kVertical), Point(0, 4));
    EXPECT_EQ(scroll::alongAxes(Point(3, 4), kHorizontal), Point(3, 0));
    EXPECT_EQ(scroll::alongAxes(Point(3, 4), kNone), Point(0, 0));
}

// A 300 x 200 view onto a 600 x 800 container scaled by 0.5 in x: offsets from (0, -600) to (0, 0);
// insets a fifth of the view beyond.
TEST_F(ScrollMechanics, LimitsComeFromTheViewAndTheScaledContainer) {
    Node* container = Node::create();
    container->setContentSize(Size(600, 800));
    container->setScaleX(0.5f);
    EXPECT_EQ(scroll::minContainerOffset(Size(300, 200), container), Point(0, -600));
    EXPECT_EQ(scroll::minContainerOffset(Size(300, 200), nullptr), Point(0, 0));
    EXPECT_EQ(scroll::insetMargin(Size(300, 200)), Point(60, 40));
}

TEST_F(ScrollMechanics, OffsetsAreHeldInsideTheLimitsAndASmallContainerAtTheLeftAndTop) {
    const Point lo(-300, -600), hi(0, 0);
    EXPECT_EQ(scroll::clampOffset(Point(-100, -200), lo, hi), Point(-100, -200));
    EXPECT_EQ(scroll::clampOffset(Point(50, 10), lo, hi), Point(0, 0));
    EXPECT_EQ(scroll::clampOffset(Point(-400, -700), lo, hi), Point(-300, -600));
    // A container 100 x 50 in a 300 x 200 view: lo (200, 150) lies above hi.
    EXPECT_EQ(scroll::clampOffset(Point(-30, 20), Point(200, 150), hi), Point(0, 150));
    // Relocation holds only the axes the view scrolls along.
    EXPECT_EQ(scroll::relocated(Point(50, 10), lo, hi, kBoth), Point(0, 0));
    EXPECT_EQ(scroll::relocated(Point(50, 10), lo, hi, kVertical), Point(50, 0));
    EXPECT_EQ(scroll::relocated(Point(50, 10), lo, hi, kHorizontal), Point(0, 10));
    EXPECT_EQ(scroll::relocated(Point(50, 10), lo, hi, kNone), Point(50, 10));
}

TEST_F(ScrollMechanics, AGlideSlowsByNineteenTwentiethsAFrameAndEndsSlowOrOnALimit) {
    const Point lo(-300, -600), hi(0, 0);
    // Inside the limits: the distance shrinks by 0.95 per frame, the offset moves by it.
    scroll::GlideStep s = scroll::glideStep(Point(-100, -300), Point(0, 20), lo, hi, true, kBoth);
    EXPECT_EQ(s.offset, Point(-100, -280));
    EXPECT_FLOAT_EQ(s.distance.y, 19.0f);
    EXPECT_FALSE(s.ended);
    // Slow: both components at most one point.
    s = scroll::glideStep(Point(-100, -300), Point(1, -1.05f), lo, hi, true, kBoth);
    EXPECT_TRUE(s.ended);
    s = scroll::glideStep(Point(-100, -300), Point(1, -1.1f), lo, hi, true, kBoth);
    EXPECT_FALSE(s.ended);
    // Reaching a limit clamps the offset, takes the cut-off part out of the distance and ends.
    s = scroll::glideStep(Point(-100, -10), Point(0, 30), lo, hi, true, kBoth);
    EXPECT_EQ(s.offset, Point(-100, 0));
    EXPECT_FLOAT_EQ(s.distance.y, 10.0f * 0.95f);
    EXPECT_TRUE(s.ended);
    // Unclamped, the offset passes the limit and the glide ends there.
    s = scroll::glideStep(Point(-100, -10), Point(0, 30), lo, hi, false, kBoth);
    EXPECT_EQ(s.offset, Point(-100, 20));
    EXPECT_TRUE(s.ended);
    // A vertical view standing at its x limit still glides along y.
    s = scroll::glideStep(Point(0, -300), Point(0, 20), lo, hi, true, kVertical);
    EXPECT_FALSE(s.ended);
    s = scroll::glideStep(Point(0, -300), Point(0, 20), lo, hi, true, kBoth);
    EXPECT_TRUE(s.ended);
    s = scroll::glideStep(Point(-100, 0), Point(20, 0), lo, hi, true, kHorizontal);
    EXPECT_FALSE(s.ended);
}

TEST_F(ScrollMechanics, TheViewRectFollowsEveryAncestorsScaleAndMirroring) {
    Node* outer = Node::create();
    outer->setScale(2.0f);
    stage_->addChild(outer);
    Node* view = Node::create();
    view->setPosition(Point(10, 20));
    outer->addChild(view);
    EXPECT_EQ(scroll::viewRect(view, Size(100, 50)), Rect(20, 40, 200, 100));
    view->setScaleX(-1.0f);  // mirrored: the rectangle extends to the left of the origin
    EXPECT_EQ(scroll::viewRect(view, Size(100, 50)), Rect(-180, 40, 200, 100));
}

}  // namespace
