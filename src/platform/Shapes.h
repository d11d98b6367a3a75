#pragma once
// Outlines that several drawings share, as point lists for Canvas::fillPolygon.
//
//   canvas.fillPolygon(Shapes::star(center, radius, radius * 0.45f), Theme::butter);

#include "platform/Geometry.h"

#include <vector>

namespace tarvo {

class Shapes {
public:
    // A five-pointed star standing on two points: ten corners alternating between the outer and
    // the inner radius, the first point straight down the y axis from the centre.
    static std::vector<Vec2> star(Vec2 center, float outer, float inner);
};

}  // namespace tarvo
