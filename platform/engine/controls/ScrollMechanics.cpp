/*
 * Turns finger movement, container positions and view sizes into drag decisions, clamped offsets
 * and glide steps for a scroll view. Apart from pointsToInches, which asks the Director for scale
 * and DPI, the functions compute from their arguments and keep no state. The caller therefore
 * stores the offset and distance returned by glideStep and passes them in again on the next frame.
 */
#include "platform/engine/controls/ScrollMechanics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Node.h"

namespace engine {
namespace scroll {

float pointsToInches(float points) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    const float factor = view ? (view->getScaleX() + view->getScaleY()) / 2.0f : 1.0f;
    const int dpi = director->getDPI();
    return dpi > 0 ? points * factor / static_cast<float>(dpi) : points;
}

// A single-axis view uses the signed component, hence the fabs. At 160 DPI and scale 1 the
// threshold falls at 7 points, and a sideways move of any length starts nothing in a vertical
// view.
bool startsDrag(const Point& move, Axes axes) {
    float length = move.getLength();
    if (axes.y && !axes.x) length = move.y;
    if (axes.x && !axes.y) length = move.x;
    return std::fabs(pointsToInches(length)) >= kMoveInch;
}

Point alongAxes(const Point& move, Axes axes) {
    return Point(axes.x ? move.x : 0.0f, axes.y ? move.y : 0.0f);
}

// A 200-point view on a 500-point container gives -300, or -800 at scale 2. A container smaller
// than the view gives a positive value, which puts lo above hi.
Point minContainerOffset(const Size& viewSize, const Node* container) {
    if (!container) return Point::ZERO;
    const Size& size = container->getContentSize();
    return Point(viewSize.width - size.width * container->getScaleX(),
                 viewSize.height - size.height * container->getScaleY());
}

Point insetMargin(const Size& viewSize) {
    return Point(viewSize.width * kInsetRatio, viewSize.height * kInsetRatio);
}

// With lo 100 and hi 0, x becomes max(min(p, 0), 0) = 0 and y becomes min(max(p, 100), 100) = 100,
// whatever p is.
Point clampOffset(const Point& p, const Point& lo, const Point& hi) {
    const float x = std::max(std::min(p.x, hi.x), std::min(lo.x, hi.x));
    const float y = std::min(std::max(p.y, lo.y), std::max(hi.y, lo.y));
    return Point(x, y);
}

Point relocated(const Point& p, const Point& lo, const Point& hi, Axes axes) {
    const Point held = clampOffset(p, lo, hi);
    return Point(axes.x ? held.x : p.x, axes.y ? held.y : p.y);
}

GlideStep glideStep(const Point& position, const Point& distance, const Point& lo, const Point& hi,
                    bool clamp, Axes axes) {
    const Point moved = position + distance;
    const Point offset = clamp ? clampOffset(moved, lo, hi) : moved;
    GlideStep step;
    step.offset = offset;
    // The part of the move cut off by the clamp is taken out before slowing: from -10 with
    // distance 20 and hi 0, the offset is 0 and the next distance is (20 - 10) * 0.95 = 9.5.
    step.distance = (distance - (moved - offset)) * kGlideRate;
    const bool slow = std::fabs(step.distance.x) <= kGlideStop && std::fabs(step.distance.y) <= kGlideStop;
    // Content exactly as wide as the view has lo.x equal to hi.x, so atX holds at once; the axis
    // choice below keeps that from ending a vertical glide.
    const bool atX = offset.x >= hi.x || offset.x <= lo.x;
    const bool atY = offset.y >= hi.y || offset.y <= lo.y;
    // An axis the view does not scroll along does not count as standing at a limit.
    bool atLimit = atX || atY;
    if (axes.y && !axes.x) atLimit = atY;
    if (axes.x && !axes.y) atLimit = atX;
    step.ended = slow || atLimit;
    return step;
}

Rect viewRect(const Node* view, const Size& viewSize) {
    Point origin = view->convertToWorldSpace(Point::ZERO);
    float sx = view->getScaleX();
    float sy = view->getScaleY();
    for (const Node* p = view->getParent(); p; p = p->getParent()) {
        sx *= p->getScaleX();
        sy *= p->getScaleY();
    }
    // With sx -1, a width of 200 and an origin at x 300, the rectangle becomes x 100 with width
    // 200, so its size stays positive for hit tests and clipping.
    if (sx < 0.0f) {
        origin.x += viewSize.width * sx;
        sx = -sx;
    }
    if (sy < 0.0f) {
        origin.y += viewSize.height * sy;
        sy = -sy;
    }
    return Rect(origin.x, origin.y, viewSize.width * sx, viewSize.height * sy);
}

}  // namespace scroll
}  // namespace engine
