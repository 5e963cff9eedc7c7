#pragma once
// A node that holds filled shapes (polygons, dots, segments) in its own space, for stencils and simple
// primitives. Headless it keeps the shapes; a renderer draws them in draw().

#include <vector>

#include "platform/engine/nodes/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    struct Shape {
        enum class Kind { Polygon, Dot, Segment };
        Kind kind = Kind::Polygon;
        std::vector<Point> points;  // polygon corners; dot centre; segment ends
        float radius = 0.0f;        // dot radius, half the segment width, or the polygon's border width
        Color4F fill;
        Color4F border;
    };

    CREATE_FUNC(DrawNode)

    // Fewer than 3 points are refused (logged).
    void drawPolygon(const Point* points, unsigned int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawDot(const Point& centre, float radius, const Color4F& color);
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    void clear() {
        if (shapes_.empty()) return;
        shapes_.clear();
        noteDrawn();
    }

    const std::vector<Shape>& getShapes() const { return shapes_; }
    // Whether a point of the node's space lies inside a polygon or dot (edges included).
    bool containsPoint(const Point& p) const;

    void draw() override;

    DrawNode() = default;

private:
    std::vector<Shape> shapes_;
};

}  // namespace engine
