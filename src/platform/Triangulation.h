#pragma once
// Splits a simple polygon (an outline that does not cross itself, convex or not, in either
// winding) into triangles for the canvas's fill. A convex outline becomes a fan from its first
// point; any other outline is cut ear by ear, so the notches of a star or the bays of a flame stay
// empty. Repeated points and points on a straight edge are allowed. An outline that crosses
// itself is still covered without hanging: what is left when no ear can be found is fanned.
//
//   std::vector<int> idx = Triangulation::indices(points);  // three indices into points a triangle

#include "platform/Geometry.h"

#include <vector>

namespace tarvo {

class Triangulation {
public:
    static std::vector<int> indices(const std::vector<Vec2>& points);
    // Whether the outline turns the same way at every corner (straight corners are ignored).
    static bool convex(const std::vector<Vec2>& points);
};

}  // namespace tarvo
