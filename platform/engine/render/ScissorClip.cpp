/*
 * Holds one scissor state in a file-level variable and the operations that change, nest and query
 * it. push returns the state it found and pop writes that state back. The caller holds the saved
 * copies, as no stack is kept here, so nested clips must be popped in reverse order. setRect
 * normalises what it stores, which lets isPointVisible compare plain minimum and maximum edges.
 */
#include "platform/engine/render/ScissorClip.h"

#include <algorithm>

namespace engine {

namespace {

ScissorClip::State g_state;  // main thread only

// Moves the origin to the other edge so the same area has a positive size: x 10 with width -4
// becomes x 6 with width 4.
Rect normalised(const Rect& r) {
    Rect n = r;
    if (n.size.width < 0.0f) {
        n.origin.x += n.size.width;
        n.size.width = -n.size.width;
    }
    if (n.size.height < 0.0f) {
        n.origin.y += n.size.height;
        n.size.height = -n.size.height;
    }
    return n;
}

}  // namespace

bool ScissorClip::isEnabled() {
    return g_state.enabled;
}

Rect ScissorClip::getRect() {
    return g_state.enabled ? g_state.rect : Rect::ZERO;
}

void ScissorClip::setRect(const Rect& rect) {
    g_state.enabled = true;
    g_state.rect = normalised(rect);
}

void ScissorClip::disable() {
    g_state.enabled = false;
    g_state.rect = Rect::ZERO;
}

ScissorClip::State ScissorClip::save() {
    return g_state;
}

void ScissorClip::restore(const State& state) {
    g_state = state;
}

bool ScissorClip::intersect(const Rect& a, const Rect& b, Rect& out) {
    Rect na = normalised(a);
    Rect nb = normalised(b);
    float minX = std::max(na.getMinX(), nb.getMinX());
    float maxX = std::min(na.getMaxX(), nb.getMaxX());
    float minY = std::max(na.getMinY(), nb.getMinY());
    float maxY = std::min(na.getMaxY(), nb.getMaxY());
    // The comparison is strict, so rectangles that only share an edge still meet and give a
    // zero-width or zero-height result.
    if (minX > maxX || minY > maxY) return false;
    out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

ScissorClip::State ScissorClip::push(const Rect& rect) {
    State saved = g_state;
    if (!g_state.enabled) {
        setRect(rect);
    } else {
        Rect both;
        if (intersect(g_state.rect, rect, both)) setRect(both);
    }
    return saved;
}

bool ScissorClip::isPointVisible(const Point& p) {
    if (!g_state.enabled) return true;
    const Rect& r = g_state.rect;
    return p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
}

}  // namespace engine
