/*
 * Defines small copyable structs whose arithmetic, comparison and edge queries are inline, while
 * the heavier geometry and the named constants are only declared. A Rect is a Point plus a Size,
 * so its far edges and middle are computed on each call and not stored. Transforms are built and
 * applied by free functions that take their input by const reference and return a new value, so a
 * chain is composed by passing each result to the next call. Default construction gives a neutral
 * value: zero points and sizes, the identity transform, opaque white.
 */
#pragma once
// Plain value types of the 2D engine: points, sizes, rectangles, affine transforms and colours.
// Units are design points; angles of transforms are radians, node rotations degrees clockwise.

#include <cstdint>

namespace engine {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    Point() = default;
    Point(float px, float py) : x(px), y(py) {}

    Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
    Point operator-() const { return Point(-x, -y); }
    Point operator*(float s) const { return Point(x * s, y * s); }
    // The divisor is not checked: with IEEE floats a zero gives infinities, or NaN where the
    // component is zero too.
    Point operator/(float s) const { return Point(x / s, y / s); }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact float comparison, so two positions reached by different arithmetic may compare
    // unequal; fuzzyEquals takes a tolerance for that case. A NaN component makes a point unequal
    // even to itself.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    bool equals(const Point& o) const { return *this == o; }
    // Equal within a per-component tolerance.
    bool fuzzyEquals(const Point& o, float variance) const;
    float getLength() const;
    // Between (4, 6) and (1, 2) the difference is (3, 4), whose length is 5.
    float getDistance(const Point& o) const { return (*this - o).getLength(); }
    // Zero for perpendicular vectors and negative when they point more than 90 degrees apart.
    float dot(const Point& o) const { return x * o.x + y * o.y; }

    // Can only be declared here, because Point is still incomplete inside its own body; the
    // definition belongs in exactly one source file.
    static const Point ZERO;
};
using Vec2 = Point;

inline Point ccp(float x, float y) {
    return Point(x, y);
}

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}

    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o) const { return *this == o; }

    static const Size ZERO;
};

// Nothing here normalises a negative width or height: getMaxX would then lie below getMinX, so
// code that relies on the order of the edges needs non-negative sizes.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    // With origin.x 10 and width 40 the edges are 10 and 50 and the middle is 30.
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    bool containsPoint(const Point& p) const;
    bool intersectsRect(const Rect& r) const;
    // The union of both rectangles.
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    bool equals(const Rect& o) const { return *this == o; }

    static const Rect ZERO;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // With a = 2, d = 3, tx = 10, ty = 20 and b = c = 0, the point (1, 1) maps to (12, 23).
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static const AffineTransform IDENTITY;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
Point PointApplyAffineTransform(const Point& p, const AffineTransform& t);
Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t);
// The axis-aligned rectangle enclosing the transformed corners.
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t);
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformRotate(const AffineTransform& t, float radians);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// Applies t1 first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// An inverse exists only when a*d - b*c is not zero; a scale of zero on one axis flattens the
// plane and cannot be undone.
AffineTransform AffineTransformInvert(const AffineTransform& t);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    // Arguments convert to uint8_t at the call, modulo 256: an int 256 arrives as 0 and 300 as 44,
    // so clamp before calling.
    Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
    // Full intensity is 1.0 here against 255 in the byte colours, and the constructor stores its
    // values without clamping.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    Color4F() = default;
    Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
};

}  // namespace engine
