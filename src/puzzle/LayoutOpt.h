#pragma once
// Move primitives on an occupancy grid, and the puzzle generator: place blocks at random, then
// walk everything reachable and keep one of the farthest layouts.

#include <optional>

#include "puzzle/BlockLogic.h"
#include "puzzle/PuzzleRandom.h"

namespace tarvo {

class LayoutOpt {
public:
    using Block = BlockLogic::Block;
    using Grid = BlockLogic::Grid;
    using Layout = BlockLogic::Layout;

    // Whether `block` (whose cells are marked in `holder`) may slide by `dir` cells. Only the
    // destination extent is tested; dir 0 is always allowed.
    static bool isCanMoveBlock(int32_t width, int32_t height, const Grid& holder, const Block& block, int32_t dir);
    // A moved copy of `block`, or nothing when the move is not allowed or dir is 0.
    static std::optional<Block> moveBlock(int32_t width, int32_t height, const Grid& holder, const Block& block,
                                          int32_t dir);

    // Puts `block` (type set) at a random free place of `holder` (0 free, 1 taken): up to
    // width * height attempts. On success sets x, y and marks the cells.
    static bool randomPlaceBlock(PuzzleRandom& random, int32_t width, int32_t height, Grid& holder, Block& block);

    // A shuffled puzzle with `hnum` two-cell horizontal blocks (the target among them), `vnum`
    // two-cell vertical blocks and `tnum` three-cell blocks. Blocks that do not fit are dropped.
    static Layout newLayout(PuzzleRandom& random, int32_t width, int32_t height, int32_t hnum, int32_t vnum,
                            int32_t tnum);
    // Same, with a generator seeded from the clock.
    static Layout newLayout(int32_t width, int32_t height, int32_t hnum, int32_t vnum, int32_t tnum);

    // One of the layouts farthest (in single-cell moves) from `initLayout`, its complex set to
    // that distance; `initLayout` itself when nothing can move.
    static Layout shuffleBlock(const Layout& initLayout, PuzzleRandom& random);
    static Layout shuffleBlock(const Layout& initLayout);
};

}  // namespace tarvo
