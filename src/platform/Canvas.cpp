/*
 * Builds the canvas's compound shapes from one primitive, fillPolygon(). Filled shapes become a
 * single outline, while stroked ones become a separate quad per edge, drawn by line(). Curves are
 * approximated by short chords with a fixed step count, whatever the size.
 */
#include "platform/Canvas.h"

#include "platform/Drawables.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
constexpr float kPi = 3.14159265358979f;

// Appends steps + 1 points, both ends included; angles are in radians and grow counter-clockwise
// with y up.
void arc(std::vector<Vec2>& out, Vec2 c, float r, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = from + (to - from) * float(i) / float(steps);
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

std::vector<Vec2> roundRectPoints(Rect r, float radius) {
    float hw = r.size.x / 2, hh = r.size.y / 2;
    // A radius above half the shorter side is cut to it: a 4 × 2 rectangle asked for radius 5 gets
    // 1.
    radius = std::clamp(radius, 0.f, std::min(hw, hh));
    std::vector<Vec2> pts;
    if (radius <= 0) {
        Vec2 c = r.center;
        return {{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
    }
    int steps = 6;
    Vec2 c = r.center;
    arc(pts, {c.x + hw - radius, c.y - hh + radius}, radius, -kPi / 2, 0, steps);
    arc(pts, {c.x + hw - radius, c.y + hh - radius}, radius, 0, kPi / 2, steps);
    arc(pts, {c.x - hw + radius, c.y + hh - radius}, radius, kPi / 2, kPi, steps);
    arc(pts, {c.x - hw + radius, c.y - hh + radius}, radius, kPi, 3 * kPi / 2, steps);
    return pts;
}
}  // namespace

void Canvas::fillRect(Rect r, Color color) { fillPolygon(roundRectPoints(r, 0), color); }

void Canvas::fillRoundRect(Rect r, float radius, Color color) { fillPolygon(roundRectPoints(r, radius), color); }

void Canvas::strokeRoundRect(Rect r, float radius, float width, Color color) {
    auto pts = roundRectPoints(r, radius);
    for (size_t i = 0; i < pts.size(); ++i) line(pts[i], pts[(i + 1) % pts.size()], width, color);
}

void Canvas::fillCircle(Vec2 c, float radius, Color color) {
    std::vector<Vec2> pts;
    arc(pts, c, radius, 0, 2 * kPi, 28);
    // The point at 2π repeats the one at 0, so it is dropped and 28 corners remain.
    pts.pop_back();
    fillPolygon(pts, color);
}

void Canvas::strokeCircle(Vec2 c, float radius, float width, Color color) {
    std::vector<Vec2> pts;
    arc(pts, c, radius, 0, 2 * kPi, 28);
    for (size_t i = 0; i + 1 < pts.size(); ++i) line(pts[i], pts[i + 1], width, color);
}

void Canvas::line(Vec2 a, Vec2 b, float width, Color color) {
    Vec2 d = b - a;
    float len = d.length();
    // A zero-length line has no direction, and dividing by its length would fail.
    if (len <= 0) return;
    // Half the width, perpendicular to the line: from (0,0) to (4,0) with width 2 this is (0,1),
    // giving a quad from y = -1 to 1.
    Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
    fillPolygon({a + n, b + n, b - n, a - n}, color);
}

void Canvas::picture(std::string_view name, Rect r) {
    if (pictures_) pictures_->draw(*this, name, r);
}

}  // namespace tarvo
