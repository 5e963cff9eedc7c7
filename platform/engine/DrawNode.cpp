/*
 * Records polygons, dots and segments as entries in shapes_ and answers whether a point falls on
 * what was recorded. The draw calls append a Shape and render nothing here. containsPoint scans
 * the list in the order of drawing and stops at the first hit: polygons are tested by
 * insidePolygon, dots by distance, and segments do not count.
 */
#include "platform/engine/DrawNode.h"

#include <cmath>

#include "platform/engine/Log.h"

namespace engine {

namespace {

// Even-odd rule, with points on an edge counted inside.
bool insidePolygon(const std::vector<Point>& poly, const Point& p) {
    bool inside = false;
    const size_t n = poly.size();
    // j trails i by one vertex, so the first edge joins the last vertex to the first. For an empty
    // polygon n - 1 wraps around, but the body does not run.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // On the segment a-b?
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The cross product is near zero when p lies on the line through a and b; the box test
        // narrows that to the segment itself.
        if (std::fabs(cross) < 1e-4f && p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x) &&
            p.y >= std::fmin(a.y, b.y) && p.y <= std::fmax(a.y, b.y))
            return true;
        // The edge must straddle p.y, which also keeps horizontal edges from dividing by zero. A
        // crossing to the right of p flips the result.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace

void DrawNode::drawPolygon(const Point* points, unsigned int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) {
        HC_LOGW("DrawNode::drawPolygon , %u points refused", count);
        return;
    }
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points.assign(points, points + count);
    // For polygons radius carries the border width, which the hit test ignores.
    s.radius = borderWidth;
    s.fill = fill;
    s.border = border;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawDot(const Point& centre, float radius, const Color4F& color) {
    Shape s;
    s.kind = Shape::Kind::Dot;
    s.points.push_back(centre);
    s.radius = radius;
    s.fill = color;
    shapes_.push_back(std::move(s));
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    Shape s;
    s.kind = Shape::Kind::Segment;
    s.points = {from, to};
    s.radius = radius;
    s.fill = color;
    shapes_.push_back(std::move(s));
}

bool DrawNode::containsPoint(const Point& p) const {
    for (const Shape& s : shapes_) {
        if (s.kind == Shape::Kind::Polygon && insidePolygon(s.points, p)) return true;
        if (s.kind == Shape::Kind::Dot && s.points[0].getDistance(p) <= s.radius) return true;
    }
    return false;
}

}  // namespace engine
