/*
 * Keeps a list of shapes and turns them into filled polygons when drawn. The draw calls only
 * append a record and note the change; draw() later walks the list in the order of insertion,
 * building discs and thick lines from plain polygons. The hit test reads the same list but looks
 * at geometry alone, without regard to colours or borders.
 */
#include "platform/engine/nodes/DrawNode.h"

#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

namespace {

// Even-odd rule, with points on an edge counted inside.
bool insidePolygon(const std::vector<Point>& poly, const Point& p) {
    bool inside = false;
    const size_t n = poly.size();
    // j trails i by one and starts at the last corner, so the closing edge is tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // On the segment a-b?
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The cross product is the edge's length times the point's distance from its line, so on
        // an edge 10 long the tolerance is 1e-5 units. The box test then keeps out points on the
        // line beyond the edge's ends.
        if (std::fabs(cross) < 1e-4f && p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x) &&
            p.y >= std::fmin(a.y, b.y) && p.y <= std::fmax(a.y, b.y))
            return true;
        // Counts the edges crossed to the right of p. The differing comparisons also rule out
        // horizontal edges, so the division never meets zero. In the square (0,0), (4,0), (4,4),
        // (0,4), the point (1,2) crosses only the edge at x = 4, one toggle, and is inside.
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
    s.radius = borderWidth;
    s.fill = fill;
    s.border = border;
    shapes_.push_back(std::move(s));
    noteDrawn();
}

void DrawNode::drawDot(const Point& centre, float radius, const Color4F& color) {
    Shape s;
    s.kind = Shape::Kind::Dot;
    s.points.push_back(centre);
    s.radius = radius;
    s.fill = color;
    shapes_.push_back(std::move(s));
    noteDrawn();
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    Shape s;
    s.kind = Shape::Kind::Segment;
    s.points = {from, to};
    s.radius = radius;
    s.fill = color;
    shapes_.push_back(std::move(s));
    noteDrawn();
}

// Segments never match, and a polygon's border adds nothing to its area. A dot of radius 0
// contains just its centre.
bool DrawNode::containsPoint(const Point& p) const {
    for (const Shape& s : shapes_) {
        if (s.kind == Shape::Kind::Polygon && insidePolygon(s.points, p)) return true;
        if (s.kind == Shape::Kind::Dot && s.points[0].getDistance(p) <= s.radius) return true;
    }
    return false;
}

void DrawNode::draw() {
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasTarget()) return;
    // Approximates a circle by 24 corners lying on it, 15 degrees apart, starting at (c.x +
    // radius, c.y).
    auto disc = [](const Point& c, float radius) {
        std::vector<Point> pts;
        const int n = 24;
        for (int i = 0; i < n; ++i) {
            const float t = 2.0f * 3.14159265358979f * static_cast<float>(i) / n;
            pts.emplace_back(c.x + radius * std::cos(t), c.y + radius * std::sin(t));
        }
        return pts;
    };
    auto segment = [&](const Point& a, const Point& b, float radius, const Color4F& color) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // The length check prevents a division by zero when both ends coincide. From (0,0) to
        // (10,0) with radius 2 the offset is (0,2), giving the corners (0,2), (10,2), (10,-2) and
        // (0,-2).
        if (len > 0.0f && radius > 0.0f) {
            const float nx = -dy / len * radius, ny = dx / len * radius;
            renderer.fillPolygon(this,
                                 {Point(a.x + nx, a.y + ny), Point(b.x + nx, b.y + ny),
                                  Point(b.x - nx, b.y - ny), Point(a.x - nx, a.y - ny)},
                                 color);
        }
    };
    for (const Shape& shape : shapes_) {
        switch (shape.kind) {
            case Shape::Kind::Polygon:
                renderer.fillPolygon(this, shape.points, shape.fill);
                if (shape.radius > 0.0f && shape.border.a > 0.0f) {
                    // The modulo joins the last corner back to the first, closing the outline.
                    for (size_t i = 0; i < shape.points.size(); ++i) {
                        segment(shape.points[i], shape.points[(i + 1) % shape.points.size()], shape.radius,
                                shape.border);
                    }
                }
                break;
            case Shape::Kind::Dot:
                if (!shape.points.empty())
                    renderer.fillPolygon(this, disc(shape.points[0], shape.radius), shape.fill);
                break;
            case Shape::Kind::Segment:
                if (shape.points.size() >= 2) {
                    // The discs round off both ends; when the ends coincide the quad is skipped
                    // and the discs alone draw a dot.
                    segment(shape.points[0], shape.points[1], shape.radius, shape.fill);
                    renderer.fillPolygon(this, disc(shape.points[0], shape.radius), shape.fill);
                    renderer.fillPolygon(this, disc(shape.points[1], shape.radius), shape.fill);
                }
                break;
        }
    }
}

}  // namespace engine
