#pragma once
// The mechanics every scroll view of the program shares: the drag threshold, the glide, the bounce
// limits and the view's rectangle on the screen. The engine's ScrollView and the hall's own
// MyScrollView differ in their delegates and rules; they move their containers by these.

#include "platform/engine/base/Geometry.h"

namespace engine {

class Node;

namespace scroll {

// The scroll distance is multiplied by this each frame of a glide.
constexpr float kGlideRate = 0.95f;
// A glide stops once both components of the scroll distance are at most this many points.
constexpr float kGlideStop = 1.0f;
// Duration of an animated offset or zoom given without one, and of the spring back.
constexpr float kBounceDuration = 0.15f;
// How far past its limits a bounceable container may be dragged, as a fraction of the view size.
constexpr float kInsetRatio = 0.2f;
// A finger moves this many inches before a drag starts, so a tap never scrolls.
constexpr float kMoveInch = 7.0f / 160.0f;

// The axes a view scrolls along; none at all measures and checks like both.
struct Axes {
    bool x;
    bool y;
};

// Points on the screen as inches on the device (the screen's scale factors and its DPI); without a
// DPI the points themselves.
float pointsToInches(float points);
// Whether a finger that has not dragged yet starts a drag with this move: its y for a vertical view,
// its x for a horizontal one, else its straight length, against kMoveInch.
bool startsDrag(const Point& move, Axes axes);
// The move with the axes the view does not scroll along taken out.
Point alongAxes(const Point& move, Axes axes);

// Offset limits: the container's position lies between minContainerOffset (the view size minus the
// container's scaled size) and (0, 0); the bounce insets lie insetMargin beyond them.
Point minContainerOffset(const Size& viewSize, const Node* container);
Point insetMargin(const Size& viewSize);
// p held between lo and hi. A container smaller than the view (lo above hi) sits at hi in x and at lo
// in y: at the view's left and top.
Point clampOffset(const Point& p, const Point& lo, const Point& hi);
// p held between lo and hi along the given axes only.
Point relocated(const Point& p, const Point& lo, const Point& hi, Axes axes);

// One frame of a glide from position with the scroll distance: the offset to set, the distance for
// the next frame, and whether the glide ends (slow enough, or on a limit along a scrolling axis).
// clamp false lets the offset pass the limits (the glide then ends once past one).
struct GlideStep {
    Point offset;
    Point distance;
    bool ended;
};
GlideStep glideStep(const Point& position, const Point& distance, const Point& lo, const Point& hi,
                    bool clamp, Axes axes);

// The view's rectangle in world points: its origin on the screen and its size times the scales of the
// view and of every ancestor; a mirrored view has its origin on the other side.
Rect viewRect(const Node* view, const Size& viewSize);

}  // namespace scroll
}  // namespace engine
