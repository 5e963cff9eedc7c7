#pragma once
// The scissor clip of the frame being drawn: one rectangle in world (design) points, on or off.
// Headless there is no GL state; this is the state a renderer applies, kept so that nested clips
// (scroll views inside scroll views) save, intersect and restore it exactly as drawing does.
//
// Nesting rule (push): with no clip in force the new rectangle is set; with one in force and the new
// rectangle meeting it (edges included), their intersection is set; when they do not meet, the
// clip in force stays. pop restores what push saved (the earlier rectangle, or no clip).

#include "platform/engine/base/Geometry.h"

namespace engine {

class ScissorClip {
public:
    struct State {
        bool enabled = false;
        Rect rect;
    };

    static bool isEnabled();
    // The rectangle in force; Rect::ZERO when none.
    static Rect getRect();
    // Turns clipping on with the rectangle (a negative width or height is normalised).
    static void setRect(const Rect& rect);
    static void setScissorInPoints(float x, float y, float w, float h) { setRect(Rect(x, y, w, h)); }
    static void disable();

    static State save();
    static void restore(const State& state);

    // The intersection of two rectangles; false (out untouched) when they do not meet.
    static bool intersect(const Rect& a, const Rect& b, Rect& out);

    // Clips to rect within the clip in force (see above); returns the state for pop.
    static State push(const Rect& rect);
    static void pop(const State& saved) { restore(saved); }

    // A visible point: inside the clip in force, or anywhere when none.
    static bool isPointVisible(const Point& p);
};

}  // namespace engine
