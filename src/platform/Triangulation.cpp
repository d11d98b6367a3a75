#include "platform/Triangulation.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Twice the signed area of the triangle a b c: above 0 when it turns left (counter-clockwise).
double cross(Vec2 a, Vec2 b, Vec2 c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

double signedArea2(const std::vector<Vec2>& p) {
    double s = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) s += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return s;
}

// Sign changes of a sequence of numbers, the zeros skipped, counted round the loop.
int signChanges(const std::vector<double>& v) {
    int last = 0, first = 0, changes = 0;
    for (double x : v) {
        int s = x > 0 ? 1 : x < 0 ? -1 : 0;
        if (s == 0) continue;
        if (first == 0) first = s;
        if (last != 0 && s != last) ++changes;
        last = s;
    }
    if (first != 0 && last != first) ++changes;
    return changes;
}

void fan(const std::vector<int>& ring, std::vector<int>& out) {
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
        out.push_back(ring[0]);
        out.push_back(ring[i]);
        out.push_back(ring[i + 1]);
    }
}

}  // namespace

bool Triangulation::convex(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    if (n < 3) return false;
    int turn = 0;
    std::vector<double> dx(n), dy(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        double k = cross(a, b, c);
        int s = k > 0 ? 1 : k < 0 ? -1 : 0;
        if (s != 0) {
            if (turn != 0 && s != turn) return false;
            turn = s;
        }
        dx[i] = double(b.x) - a.x;
        dy[i] = double(b.y) - a.y;
    }
    // Turning one way at every corner is not enough: a pentagram does so and goes round twice. A
    // convex outline's edges go right, then left (and up, then down) once each.
    return turn != 0 && signChanges(dx) <= 2 && signChanges(dy) <= 2;
}

std::vector<int> Triangulation::indices(const std::vector<Vec2>& p) {
    std::vector<int> out;
    const int n = int(p.size());
    if (n < 3) return out;
    std::vector<int> ring(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ring[size_t(i)] = i;
    out.reserve(size_t(n - 2) * 3);
    if (convex(p)) {
        fan(ring, out);
        return out;
    }
    const double area = signedArea2(p);
    if (area == 0) return out;  // a line or a point covers nothing
    const double orient = area > 0 ? 1 : -1;
    // Corners whose turn is this small next to the outline's size count as straight.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (Vec2 q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    const double extent = std::max(double(x1) - x0, double(y1) - y0);
    const double eps = extent * extent * 1e-9;

    auto isEar = [&](size_t at) {
        const size_t m = ring.size();
        int ia = ring[(at + m - 1) % m], ib = ring[at], ic = ring[(at + 1) % m];
        Vec2 a = p[size_t(ia)], b = p[size_t(ib)], c = p[size_t(ic)];
        if (cross(a, b, c) * orient <= eps) return false;
        for (size_t k = 0; k < m; ++k) {
            int iv = ring[k];
            if (iv == ia || iv == ib || iv == ic) continue;
            Vec2 v = p[size_t(iv)];
            if (v == a || v == b || v == c) continue;
            if (cross(a, b, v) * orient >= 0 && cross(b, c, v) * orient >= 0 && cross(c, a, v) * orient >= 0)
                return false;
        }
        return true;
    };

    size_t at = 0, misses = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        at %= m;
        int ia = ring[(at + m - 1) % m], ib = ring[at], ic = ring[(at + 1) % m];
        // A straight corner or a doubled point adds no area: drop it.
        if (std::fabs(cross(p[size_t(ia)], p[size_t(ib)], p[size_t(ic)])) <= eps) {
            ring.erase(ring.begin() + std::ptrdiff_t(at));
            misses = 0;
            continue;
        }
        if (isEar(at)) {
            out.push_back(ia);
            out.push_back(ib);
            out.push_back(ic);
            ring.erase(ring.begin() + std::ptrdiff_t(at));
            misses = 0;
            continue;
        }
        ++at;
        if (++misses > m) {  // no ear anywhere: the outline crosses itself
            fan(ring, out);
            return out;
        }
    }
    if (std::fabs(cross(p[size_t(ring[0])], p[size_t(ring[1])], p[size_t(ring[2])])) > eps) fan(ring, out);
    return out;
}

}  // namespace tarvo
