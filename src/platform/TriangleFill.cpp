#include "platform/TriangleFill.h"

#include <algorithm>
#include <cstdlib>

namespace tarvo {

namespace {
// Positions at twice the pixel scale, as the renderer keeps them: corners are even numbers and
// pixel centres odd ones, so every test below is exact in integers.
struct Point {
    int64_t x, y;
};

Point doubled(const TriangleFill::Vertex& v) { return {int64_t(int(v.x)) * 2, int64_t(int(v.y)) * 2}; }

// The cross product (b - a) x (c - a): which side of the edge a -> b the point c lies on.
int64_t cross(Point a, Point b, int64_t cx, int64_t cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// A pixel centre on a top or a left edge belongs to the triangle, on any other edge to its
// neighbour, so triangles that share an edge fill each pixel once.
bool topLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

uint32_t argb(int64_t r, int64_t g, int64_t b, int64_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

bool sameColour(const TriangleFill::Vertex& p, const TriangleFill::Vertex& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

// One edge's test, w + bias >= 0, where w grows by `dx` a pixel to the right and `dy` a row down.
struct Edge {
    int64_t row, dx, dy, bias;
    // Narrows [lo, hi] to the pixels of this row on the inner side.
    void clamp(int64_t& lo, int64_t& hi) const {
        const int64_t w = row + bias;
        if (dx > 0) lo = std::max(lo, ceilDiv(-w, dx));
        else if (dx < 0) hi = std::min(hi, floorDiv(w, -dx));
        else if (w < 0) hi = lo - 1;
    }
    int64_t at(int64_t x) const { return row + x * dx; }
};
}  // namespace

void TriangleFill::fill(const Target& target, const Vertex* v, const int* idx, int indexCount) {
    for (int i = 0; i + 2 < indexCount; i += 3) triangle(target, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
}

void TriangleFill::triangle(const Target& t, const Vertex& v0, const Vertex& v1, const Vertex& v2) {
    const Point d0 = doubled(v0), d1 = doubled(v1), d2 = doubled(v2);
    int64_t area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    area = std::abs(area);

    // The box of the corners, within the target.
    const int64_t minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int64_t minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    const int64_t x0 = std::max<int64_t>(minX / 2, 0), y0 = std::max<int64_t>(minY / 2, 0);
    const int64_t x1 = std::min<int64_t>(minX / 2 + (maxX - minX) / 2, t.width);
    const int64_t y1 = std::min<int64_t>(minY / 2 + (maxY - minY) / 2, t.height);
    if (x0 >= x1 || y0 >= y1) return;

    // Edge i is the one facing vertex i; its w is that vertex's weight.
    const int64_t px = x0 * 2 + 1, py = y0 * 2 + 1;
    const int64_t sign = clockwise ? 1 : -1;
    Edge e[3] = {
        {cross(d1, d2, px, py), (d1.y - d2.y) * 2, (d2.x - d1.x) * 2, topLeft(d1, d2, clockwise) ? 0 : -1},
        {cross(d2, d0, px, py), (d2.y - d0.y) * 2, (d0.x - d2.x) * 2, topLeft(d2, d0, clockwise) ? 0 : -1},
        {cross(d0, d1, px, py), (d0.y - d1.y) * 2, (d1.x - d0.x) * 2, topLeft(d0, d1, clockwise) ? 0 : -1},
    };
    for (Edge& edge : e) edge.row *= sign, edge.dx *= sign, edge.dy *= sign;

    const bool uniform = sameColour(v0, v1) && sameColour(v1, v2);
    const uint32_t flat = argb(v0.r, v0.g, v0.b, v0.a);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t lo = 0, hi = x1 - x0 - 1;
        for (const Edge& edge : e) edge.clamp(lo, hi);
        uint32_t* row = t.pixels + y * t.pitch + x0;
        if (uniform) {
            if (lo <= hi) std::fill(row + lo, row + hi + 1, flat);
        } else {
            for (int64_t x = lo; x <= hi; ++x) {
                const int64_t w0 = e[0].at(x), w1 = e[1].at(x), w2 = e[2].at(x);
                auto mix = [&](uint8_t c0, uint8_t c1, uint8_t c2) { return (w0 * c0 + w1 * c1 + w2 * c2) / area; };
                row[x] = argb(mix(v0.r, v1.r, v2.r), mix(v0.g, v1.g, v2.g), mix(v0.b, v1.b, v2.b), mix(v0.a, v1.a, v2.a));
            }
        }
        for (Edge& edge : e) edge.row += edge.dy;
    }
}

}  // namespace tarvo
