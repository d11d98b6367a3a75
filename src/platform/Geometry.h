#pragma once
// Small value types of the 2D scene: points in world units, colours, and the affine transform
// that carries a node's local coordinates into the world.

#include <cmath>
#include <cstdint>

namespace tarvo {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

// An axis-aligned rectangle by its centre and size (local coordinates of a node).
struct Rect {
    Vec2 center;
    Vec2 size;
    bool operator==(const Rect&) const = default;
    bool contains(Vec2 p) const {
        return std::fabs(p.x - center.x) <= size.x / 2 && std::fabs(p.y - center.y) <= size.y / 2;
    }
};

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color rgb(uint32_t hex, uint8_t alpha = 255) {
        return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), alpha};
    }
    constexpr Color withAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
    // Mixes towards another colour by t (0 keeps this one, 1 gives the other).
    constexpr Color mix(Color o, float t) const {
        auto m = [t](uint8_t a, uint8_t b) { return uint8_t(a + (b - a) * t); };
        return {m(r, o.r), m(g, o.g), m(b, o.b), m(a, o.a)};
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine trs(Vec2 pos, float degrees, Vec2 scale) {
        float r = degrees * 3.14159265358979f / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The uniform scale this transform applies (for line widths and font sizes).
    float scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    // The rotation in degrees.
    float degrees() const { return std::atan2(b, a) * 180.f / 3.14159265358979f; }
    bool operator==(const Affine&) const = default;
};

}  // namespace tarvo
