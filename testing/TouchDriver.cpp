/*
 * Turns touches given in GL design points into host events on the Director, in frame pixels.
 * Single-finger and two-finger calls all go through send, which converts each point with toFrame
 * and picks the Director call by phase. Taps and drags are built from the single-finger calls. No
 * state is kept between calls, so the caller keeps finger ids and the order of down, move and up
 * consistent.
 */
#include "testing/TouchDriver.h"

#include "platform/engine/director/Director.h"

namespace testing_support {

using engine::Director;
using engine::Point;

Point TouchDriver::toFrame(const Point& gl) {
    Director* director = Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    const engine::Size& frame = view->getFrameSize();
    const engine::Size& design = view->getDesignResolutionSize();
    float sx = view->getScaleX();
    float sy = view->getScaleY();
    // The scaled design area is centred in the frame, so each margin is half of what is left over.
    // With a frame 1000 wide and a design 400 wide at scale 2, the margin is (1000 - 800) / 2 =
    // 100, and x 50 lands on pixel 200.
    float originX = (frame.width - design.width * sx) / 2.0f;
    float originY = (frame.height - design.height * sy) / 2.0f;
    // GL y grows upwards and frame y downwards, so y is mirrored within the design height before
    // scaling.
    float viewY = design.height - gl.y;
    return Point(gl.x * sx + originX, viewY * sy + originY);
}

namespace {

enum class Phase { Down, Move, Up, Cancel };

void send(Phase phase, int count, const int ids[], const Point gl[]) {
    // Room for two fingers; count must not exceed 2.
    float xs[2];
    float ys[2];
    for (int i = 0; i < count; ++i) {
        Point p = TouchDriver::toFrame(gl[i]);
        xs[i] = p.x;
        ys[i] = p.y;
    }
    Director* director = Director::getInstance();
    switch (phase) {
        case Phase::Down:
            director->handleTouchesBegin(count, ids, xs, ys);
            break;
        case Phase::Move:
            director->handleTouchesMove(count, ids, xs, ys);
            break;
        case Phase::Up:
            director->handleTouchesEnd(count, ids, xs, ys);
            break;
        case Phase::Cancel:
            director->handleTouchesCancel(count, ids, xs, ys);
            break;
    }
}

}  // namespace

void TouchDriver::down(int id, const Point& gl) {
    send(Phase::Down, 1, &id, &gl);
}

void TouchDriver::move(int id, const Point& gl) {
    send(Phase::Move, 1, &id, &gl);
}

void TouchDriver::up(int id, const Point& gl) {
    send(Phase::Up, 1, &id, &gl);
}

void TouchDriver::cancel(int id, const Point& gl) {
    send(Phase::Cancel, 1, &id, &gl);
}

void TouchDriver::tap(const Point& gl, int id) {
    down(id, gl);
    up(id, gl);
}

void TouchDriver::drag(int id, const Point& from, const Point& to, int steps, bool lift) {
    down(id, from);
    // Starts at 1 because down has already reported the first point. Four steps give factors 0.25,
    // 0.5, 0.75 and 1, so the last move lands on the end point; zero steps send no move.
    for (int i = 1; i <= steps; ++i)
        move(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    if (lift) up(id, to);
}

void TouchDriver::downTwo(int id1, const Point& a, int id2, const Point& b) {
    int ids[2] = {id1, id2};
    Point gl[2] = {a, b};
    send(Phase::Down, 2, ids, gl);
}

void TouchDriver::moveTwo(int id1, const Point& a, int id2, const Point& b) {
    int ids[2] = {id1, id2};
    Point gl[2] = {a, b};
    send(Phase::Move, 2, ids, gl);
}

bool TouchDriver::backKey() {
    return Director::getInstance()->handleKeyBackClicked();
}

}  // namespace testing_support
