#pragma once
// What scripts and tests may ask of the stage of puzzle play (the stage implements it and
// registers with UIMgr::stageProbe while it exists). It lets `drag I DX DY` press on a
// piece and move along the screen path that carries it DX, DY cells in the board's current
// orientation (a board turned by 180 degrees included), and lets `dump` report the blocks.

#include "platform/Geometry.h"

#include <utility>
#include <vector>

namespace tarvo {

class StageProbe {
public:
    virtual ~StageProbe() = default;
    // Anchor cells (x, y) of the current layout's blocks, in block order.
    virtual std::vector<std::pair<int, int>> blockCells() const = 0;
    // Whether the level has been finished (the target slid out).
    virtual bool finished() const = 0;
    // The centre of piece i in board units (the anchor cell is at (x, y), one cell per unit).
    virtual Vec2 pieceCenter(int i) const = 0;
    // The world position of a point given in board units, through the stage's current transform.
    virtual Vec2 boardToWorld(Vec2 board) const = 0;
};

}  // namespace tarvo
