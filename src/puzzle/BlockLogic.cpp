/*
 * Models a board of sliding blocks and hands it to StateSearch to be solved. A Layout derives its
 * cell grid and two hashes from the block list, and Equals() relies on them, so reinit() must
 * follow any direct change to the blocks. init() keeps the starting layout and works on a clone,
 * which findSolution() searches from.
 */
#include "puzzle/BlockLogic.h"

#include "puzzle/StateSearch.h"

#include <algorithm>
#include <cstdint>

namespace tarvo {

int BlockLogic::lengthOf(BlockType t) {
    switch (t) {
        case BlockType::V2:
        case BlockType::H2:
            return 2;
        case BlockType::V3:
        case BlockType::H3:
            return 3;
        default:
            return 0;
    }
}

BlockLogic::Layout::Layout(const std::vector<Block>& blocks_, int32_t width_, int32_t height_)
    : width(width_), height(height_), blocks(blocks_) {
    compute();
}

// The grid and hashes are copied, not recomputed, so stale ones stay stale. The parent link is
// dropped: a copy starts outside the chain its source belongs to.
BlockLogic::Layout::Layout(const Layout& o)
    : width(o.width), height(o.height), blocks(o.blocks), signs(o.signs), hash(o.hash), uhash(o.uhash),
      complex(o.complex), parent(nullptr), best(o.best) {}

BlockLogic::Layout& BlockLogic::Layout::operator=(const Layout& o) {
    if (this != &o) {
        width = o.width;
        height = o.height;
        blocks = o.blocks;
        signs = o.signs;
        hash = o.hash;
        uhash = o.uhash;
        complex = o.complex;
        parent = nullptr;
        best = o.best;
    }
    return *this;
}

void BlockLogic::Layout::reinit() {
    compute();
}

void BlockLogic::Layout::compute() {
    signs = Grid(width, height);
    uint32_t h = 0;
    uint64_t u = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        int len = lengthOf(b.blockType);
        bool vertical = isVertical(b.blockType);
        for (int k = 0; k < len; ++k) {
            // Wide arithmetic: a coordinate may be anything a level line held.
            const int64_t x = vertical ? b.x : int64_t(b.x) + k;
            const int64_t y = vertical ? int64_t(b.y) + k : b.y;
            // Cells off the board are never written: the grid only knows the board.
            if (x <= INT32_MAX && y <= INT32_MAX && signs.inside(int32_t(x), int32_t(y)))
                signs.at(int32_t(x), int32_t(y)) = int32_t(b.blockType);
        }
        // Shift counts are taken modulo the word size, so any row gives a defined result.
        uint32_t t32 = uint32_t(int32_t(b.blockType));
        // For the third block in row 1 the shift is 25, so its type is shifted left by 25 and
        // counted three times. The factor i + 1 makes the sums depend on block order. x enters
        // neither sum, so layouts differing only in columns share both hashes.
        uint32_t s32 = uint32_t(int64_t(b.y) + 24) & 31u;
        h += uint32_t(i + 1) * (t32 << s32);
        uint64_t t64 = uint64_t(int64_t(int32_t(b.blockType)));
        uint32_t s64 = uint32_t(int64_t(b.y) + 32) & 63u;
        u += uint64_t(i + 1) * (t64 << s64);
    }
    hash = int32_t(h);
    uhash = u;
}

bool BlockLogic::Layout::Equals(const Layout& other) const {
    // Different hashes settle it quickly; equal ones prove nothing about columns, so the cells
    // must still be compared.
    if (uhash != other.uhash) return false;
    // Cells outside both grids are empty on both sides: only the cells some grid holds compare.
    const int32_t w = std::min(width, std::max(signs.width(), other.signs.width()));
    const int32_t h = std::min(height, std::max(signs.height(), other.signs.height()));
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            int32_t mine = signs.inside(x, y) ? signs.at(x, y) : 0;
            int32_t theirs = other.signs.inside(x, y) ? other.signs.at(x, y) : 0;
            if (mine != theirs) return false;
        }
    }
    return true;
}

int BlockLogic::Layout::targetIndex() const {
    // A targetX of 0 or more marks the target block; the first one found wins.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].targetX >= 0) return int(i);
    return -1;
}

bool BlockLogic::Layout::solved() const {
    int t = targetIndex();
    if (t < 0) return false;
    const Block& b = blocks[size_t(t)];
    return b.x == b.targetX && b.y == b.targetY;
}

// `il` must not be null, as it is dereferenced at once. The caller may still share the starting
// layout.
void BlockLogic::init(std::shared_ptr<Layout> il) {
    initLayout = std::move(il);
    currentLayout = std::make_shared<Layout>(initLayout->clone());
    width = initLayout->width;
    height = initLayout->height;
}

std::optional<std::vector<BlockLogic::Layout>> BlockLogic::findSolution() const {
    if (!currentLayout) return std::nullopt;
    // The search starts from the current position, not the initial one, and calls on the same
    // object share one workspace.
    return StateSearch::solve(*currentLayout, &workspace_);
}

}  // namespace tarvo
