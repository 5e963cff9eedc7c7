#pragma once
// Drives the Director's host-input entry points the way the Android shell does: points are given in
// GL design points (the node tree's space) and sent as frame pixels from the top-left corner.

#include "platform/engine/base/Geometry.h"

namespace testing_support {

class TouchDriver {
public:
    static void down(int id, const engine::Point& gl);
    static void move(int id, const engine::Point& gl);
    static void up(int id, const engine::Point& gl);
    static void cancel(int id, const engine::Point& gl);
    // down and up at the same point.
    static void tap(const engine::Point& gl, int id = 0);
    // down at from, `steps` moves in equal steps to to, then up at to when lift is set.
    static void drag(int id, const engine::Point& from, const engine::Point& to, int steps, bool lift = true);
    // Two fingers in one host event.
    static void downTwo(int id1, const engine::Point& a, int id2, const engine::Point& b);
    static void moveTwo(int id1, const engine::Point& a, int id2, const engine::Point& b);
    static bool backKey();

    // The frame pixel of a GL design point under the current view.
    static engine::Point toFrame(const engine::Point& gl);
};

}  // namespace testing_support
