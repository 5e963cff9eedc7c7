/*
 * Supplies the shared constants and the arithmetic for points, rectangles and 2D affine
 * transforms. A transform maps x to a*x + c*y + tx and y to b*x + d*y + ty, and the other
 * transform functions are built on that layout. The functions return new values and leave their
 * arguments unchanged. Translate, rotate and scale put the new step before the existing transform,
 * so it acts in local coordinates.
 */
#include "platform/engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Point Point::ZERO(0.0f, 0.0f);
const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const AffineTransform AffineTransform::IDENTITY{};
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);

// Each axis is compared on its own, so the tolerance is a square: with variance 1, (0,0) and (1,1)
// match although they are about 1.41 apart.
bool Point::fuzzyEquals(const Point& o, float variance) const {
    return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
}

float Point::getLength() const {
    return std::sqrt(x * x + y * y);
}

bool Rect::containsPoint(const Point& p) const {
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    // Negates the four ways of being apart. The comparisons are strict, so spans 0 to 10 and 10 to
    // 20 intersect by touching.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

// An empty rectangle still counts by its position: joining (10, 10, 5, 5) with Rect::ZERO gives
// (0, 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

Point PointApplyAffineTransform(const Point& p, const AffineTransform& t) {
    return Point(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t) {
    // Translation is left out, since a size has no position. A mirroring transform can make the
    // result negative.
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

// Gives the upright box around the four transformed corners, as rotation can make any corner the
// extreme one. A 10x20 rectangle at the origin turned by 90 degrees becomes about (-20, 0, 20,
// 10).
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t) {
    const Point corners[4] = {
        PointApplyAffineTransform(Point(r.getMinX(), r.getMinY()), t),
        PointApplyAffineTransform(Point(r.getMaxX(), r.getMinY()), t),
        PointApplyAffineTransform(Point(r.getMinX(), r.getMaxY()), t),
        PointApplyAffineTransform(Point(r.getMaxX(), r.getMaxY()), t),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    // The offset passes through the matrix: under a scale of 2, moving by 5 adds 10 to tx.
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float radians) {
    float s = std::sin(radians);
    float c = std::cos(radians);
    // A positive angle turns the x axis towards the y axis: a quarter turn of the identity takes
    // (1, 0) to about (0, 1).
    return AffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s,
                               t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// Applies t1 first, then t2, so order matters. Moving by 5 and then scaling by 2 takes x = 1 to
// 12; the other way round gives 7.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                               t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                               t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    float det = t.a * t.d - t.b * t.c;
    if (det == 0.0f) return t;  // singular (a zero scale): nothing sensible to return
    float inv = 1.0f / det;
    // For a scale of 2 with tx = 10, det is 4 and the result has scale 0.5 and tx = -5, which
    // takes 12 back to 1.
    return AffineTransformMake(inv * t.d, -inv * t.b, -inv * t.c, inv * t.a, inv * (t.c * t.ty - t.d * t.tx),
                               inv * (t.b * t.tx - t.a * t.ty));
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    // Exact comparison with no tolerance, so transforms reached by different float calculations
    // may differ.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

}  // namespace engine
