#pragma once
// Small value types shared by the whole engine: points, sizes, rectangles, colours and
// the 2D affine transform that places a node in its parent.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
    static constexpr Vec2 ZERO() { return {0, 0}; }
    static constexpr Vec2 ANCHOR_MIDDLE() { return {0.5f, 0.5f}; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The board every screen is laid out on, portrait, in points: what the director starts
// with, what the headless back end draws 1:1 and what the program sets at launch.
inline constexpr Size DESIGN_SIZE{720, 1280};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    bool containsPoint(Vec2 p) const { return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY(); }
    bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator==(const Rect& o) const { return equals(o); }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B WHITE() { return {255, 255, 255}; }
    static constexpr Color3B BLACK() { return {0, 0, 0}; }
    static constexpr Color3B YELLOW() { return {255, 255, 0}; }
    static constexpr Color3B RED() { return {255, 0, 0}; }
    static constexpr Color3B GREEN() { return {0, 255, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
    static constexpr Color4B WHITE() { return {255, 255, 255, 255}; }
    static constexpr Color4B BLACK() { return {0, 0, 0, 255}; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ other: apply `other` first, then this.
    AffineTransform operator*(const AffineTransform& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // False for a node squashed flat (a scale of 0 on either axis, or on an ancestor):
    // no point of the screen maps back into it.
    bool isInvertible() const { return std::isnormal(a * d - b * c); }
    // Only meaningful when isInvertible(); a flat transform gives the identity.
    AffineTransform inverse() const
    {
        float det = a * d - b * c;
        if (!std::isnormal(det)) return {};
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

} // namespace engine
