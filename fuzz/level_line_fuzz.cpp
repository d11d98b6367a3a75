// The level-line reader and the solver. The first byte picks the way in: a level line as text
// (the reader, then the solver on what it accepts), or a board built straight from the bytes
// (any size, 8 x 8 and beyond, any blocks), which the solver must refuse or solve.
#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"
#include "puzzle/StateSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace tarvo;
using Layout = BlockLogic::Layout;

namespace {

// A path must start at the layout, move one block by one cell per step and end on the goal.
void checkPath(const Layout& start, const std::vector<Layout>& path) {
    if (path.empty() || !path.front().Equals(start) || !path.back().solved()) std::abort();
    for (size_t i = 1; i < path.size(); ++i) {
        const auto& a = path[i - 1].blocks;
        const auto& b = path[i].blocks;
        if (a.size() != b.size()) std::abort();
        int moved = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            const int64_t d = std::llabs(int64_t(a[k].x) - b[k].x) + std::llabs(int64_t(a[k].y) - b[k].y);
            if (d > 1) std::abort();
            moved += int(d);
        }
        if (moved != 1) std::abort();
    }
}

// An upper bound of the states a search may visit: the product of each block's positions on its
// line. The solver's time grows with it, so boards past the bound (8 x 8 with a dozen loose
// blocks takes seconds under the sanitizers) are checked but not searched.
double stateBound(const Layout& lay) {
    double n = 1;
    for (const auto& b : lay.blocks) {
        const int len = BlockLogic::lengthOf(b.blockType);
        if (len == 0) continue;
        const int line = BlockLogic::isVertical(b.blockType) ? lay.height : lay.width;
        n *= std::max(1, line - len + 1);
    }
    return n;
}

void solveAndCheck(const Layout& lay) {
    if (!StateSearch::checkLayout(lay).empty() || stateBound(lay) > 2e6) return;
    if (auto path = StateSearch::solve(lay)) checkPath(lay, *path);
}

int32_t next(const uint8_t*& p, const uint8_t* end, int32_t wide) {
    if (p == end) return 0;
    const uint8_t b = *p++;
    // Mostly small values, sometimes an extreme one.
    if (b >= 0xF8) {
        const int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 1 << 20, -(1 << 20), 8, 9, 1000};
        return extremes[b - 0xF8];
    }
    return int32_t(b % wide) - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    if (mode & 1) {
        const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
        LevelFile file(text);
        for (size_t k = 0; k < file.lineCount() && k < 4; ++k) {
            LevelResult r = file.level(int64_t(k));
            if (r.ok() == !r.error.empty()) std::abort();
            if (r.ok()) {
                if (r.bestStep < 0) std::abort();  // a best below 1 is refused
                solveAndCheck(*r.layout);
                // The line written back reads as the same layout.
                LevelResult again = LevelFile::fromLine(LevelFile::toLine(*r.layout, r.bestStep + 1));
                if (!again.ok() || !again.layout->Equals(*r.layout)) std::abort();
            }
        }
        return 0;
    }
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    const int32_t width = next(p, end, 12);
    const int32_t height = next(p, end, 12);
    std::vector<BlockLogic::Block> blocks;
    while (end - p >= 3 && blocks.size() < 24) {
        const auto type = BlockLogic::BlockType(next(p, end, 7));
        const int32_t x = next(p, end, 11), y = next(p, end, 11);
        blocks.emplace_back(type, x, y);
    }
    if (!blocks.empty()) {
        // The first block is the target with its goal at the right edge of its row.
        const int64_t goal = int64_t(width) - BlockLogic::lengthOf(blocks[0].blockType);
        blocks[0].targetX = int32_t(std::clamp<int64_t>(goal, INT32_MIN, INT32_MAX));
        blocks[0].targetY = blocks[0].y;
    }
    Layout lay(blocks, width, height);
    (void)lay.Equals(lay.clone());
    (void)LevelFile::conventionError(lay);
    solveAndCheck(lay);
    return 0;
}
