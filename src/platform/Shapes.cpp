/*
 * Builds a star outline from ten corners 36 degrees apart, starting at 90 degrees, with even
 * corners on the outer radius.
 */
#include "platform/Shapes.h"

#include <cmath>

namespace tarvo {

std::vector<Vec2> Shapes::star(Vec2 center, float outer, float inner) {
    std::vector<Vec2> pts;
    pts.reserve(10);
    for (int k = 0; k < 10; ++k) {
        float a = float(M_PI) / 2 + float(k) * float(M_PI) / 5;
        float r = (k % 2) ? inner : outer;
        pts.push_back({center.x + r * std::cos(a), center.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace tarvo
