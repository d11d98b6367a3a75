#pragma once
// The cells a piece covers on the board: columns minX..maxX, rows minY..maxY.

namespace tarvo {

struct Footprint {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;

    bool contains(int x, int y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
    bool operator==(const Footprint&) const = default;
};

}  // namespace tarvo
