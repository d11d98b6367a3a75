/*
 * Tests and makes block moves on an occupancy grid, and generates puzzles. The generator puts the
 * target on its goal, scatters the other blocks over free cells, drops those that found no place
 * and hands the board to the shuffler. The shuffler lets StateSearch walk the reachable layouts
 * and pick one at the greatest distance. One random generator is passed through all these steps,
 * so the order of draws decides which puzzle a seed gives.
 */
#include "puzzle/LayoutOpt.h"

#include "puzzle/StateSearch.h"

namespace tarvo {

using BlockType = BlockLogic::BlockType;

bool LayoutOpt::isCanMoveBlock(int32_t width, int32_t height, const Grid& holder, const Block& block, int32_t dir) {
    if (dir == 0) return true;
    int len = BlockLogic::lengthOf(block.blockType);
    if (len == 0) return false;
    bool vertical = BlockLogic::isVertical(block.blockType);
    int32_t from = vertical ? block.y : block.x;
    int32_t limit = vertical ? height : width;
    // Runs over the cells the block would cover after the move. A block of length 2 at position 1
    // with dir 1 would cover 2 and 3. Cell 2 is skipped because the block's own mark is there, so
    // only cell 3 has to be free.
    for (int32_t e = from + dir; e <= from + dir + len - 1; ++e) {
        if (e >= from && e <= from + len - 1) continue;  // a cell the block covers now
        if (e < 0 || e >= limit) return false;
        int32_t x = vertical ? block.x : e;
        int32_t y = vertical ? e : block.y;
        // The block's own line may lie off a malformed grid; such a cell is never free.
        if (!holder.inside(x, y) || holder.at(x, y) != 0) return false;
    }
    return true;
}

std::optional<LayoutOpt::Block> LayoutOpt::moveBlock(int32_t width, int32_t height, const Grid& holder,
                                                    const Block& block, int32_t dir) {
    // The grid is left unchanged, so a caller that keeps the moved block must update the occupancy
    // itself.
    if (dir == 0 || !isCanMoveBlock(width, height, holder, block, dir)) return std::nullopt;
    Block moved = block.clone();
    if (BlockLogic::isVertical(block.blockType))
        moved.y += dir;
    else
        moved.x += dir;
    return moved;
}

bool LayoutOpt::randomPlaceBlock(PuzzleRandom& random, int32_t width, int32_t height, Grid& holder, Block& block) {
    int len = BlockLogic::lengthOf(block.blockType);
    if (len == 0 || width <= 0 || height <= 0) return false;
    bool vertical = BlockLogic::isVertical(block.blockType);
    // The tries are random and may repeat a place, so false does not prove that the board is full.
    // After a failure neither the block nor the grid has changed.
    for (int32_t attempt = 0; attempt < width * height; ++attempt) {
        int32_t x = random.drawMod(width);
        int32_t y = random.drawMod(height);
        bool ok = true;
        for (int k = 0; k < len && ok; ++k) {
            int32_t cx = vertical ? x : x + k, cy = vertical ? y + k : y;
            ok = holder.inside(cx, cy) && holder.at(cx, cy) == 0;
        }
        if (!ok) continue;
        for (int k = 0; k < len; ++k) holder.at(vertical ? x : x + k, vertical ? y + k : y) = 1;
        block.x = x;
        block.y = y;
        return true;
    }
    return false;
}

LayoutOpt::Layout LayoutOpt::newLayout(PuzzleRandom& random, int32_t width, int32_t height, int32_t hnum,
                                       int32_t vnum, int32_t tnum) {
    // The board must be at least 2 wide and 1 high and within the grid's cell limit, because the
    // target's cells are marked without an inside test.
    int32_t total = hnum + vnum + tnum;
    if (total < 1) total = 1;  // there is always the target block
    std::vector<Block> records(static_cast<size_t>(total), Block{});
    Grid holder(width, height);
    Block& target = records[0];
    target.blockType = BlockType::H2;
    target.targetY = random.drawMod(height);
    target.targetX = width - 2;
    target.x = target.targetX;
    target.y = target.targetY;
    holder.at(target.x, target.y) = 1;
    holder.at(target.x + 1, target.y) = 1;
    bool failed = false;
    for (int32_t i = 1; i < total; ++i) {
        Block& b = records[size_t(i)];
        bool placed;
        // Index 0 is the target and counts towards hnum. With hnum 3, vnum 2 and tnum 1, records 1
        // and 2 are horizontal, 3 and 4 vertical, and 5 has three cells.
        if (i < hnum) {
            b.blockType = BlockType::H2;
            placed = randomPlaceBlock(random, width, height, holder, b);
        } else if (i < hnum + vnum) {
            b.blockType = BlockType::V2;
            placed = randomPlaceBlock(random, width, height, holder, b);
        } else {
            int32_t c = random.draw();
            b.blockType = (c % 2 == 1) ? BlockType::H3 : BlockType::V3;
            placed = randomPlaceBlock(random, width, height, holder, b);
            if (!placed) {
                // Reusing c makes the second attempt take the other direction.
                b.blockType = (c % 2 == 1) ? BlockType::V3 : BlockType::H3;
                placed = randomPlaceBlock(random, width, height, holder, b);
            }
        }
        if (!placed) {
            b.blockType = BlockType::NONE;
            failed = true;
        }
    }
    if (failed) {
        std::vector<Block> kept;
        // The order is kept, and the target never has type NONE, so it stays first.
        for (const Block& b : records)
            if (b.blockType != BlockType::NONE) kept.push_back(b);
        records.swap(kept);
    }
    // The walk starts with the target on its goal. Single-cell moves can be reversed, so whatever
    // layout is picked has a way back to a solved one.
    return shuffleBlock(Layout(records, width, height), random);
}

LayoutOpt::Layout LayoutOpt::newLayout(int32_t width, int32_t height, int32_t hnum, int32_t vnum, int32_t tnum) {
    PuzzleRandom random = PuzzleRandom::fromClock();
    return newLayout(random, width, height, hnum, vnum, tnum);
}

LayoutOpt::Layout LayoutOpt::shuffleBlock(const Layout& initLayout, PuzzleRandom& random) {
    StateSearch::Walk w = StateSearch::walk(initLayout, &random, false);
    if (!w.picked) return initLayout;  // a layout that breaks the invariants stays as it is
    return std::move(*w.picked);
}

LayoutOpt::Layout LayoutOpt::shuffleBlock(const Layout& initLayout) {
    PuzzleRandom random = PuzzleRandom::fromClock();
    return shuffleBlock(initLayout, random);
}

}  // namespace tarvo
