#pragma once
// Small helpers for building boards in tests.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"
#include "puzzle/LayoutOpt.h"

namespace tarvo::testboards {

using BT = BlockLogic::BlockType;
using Block = BlockLogic::Block;
using Layout = BlockLogic::Layout;

inline Block target(BT t, int x, int y, int tx, int ty) { return Block(t, x, y, tx, ty); }
inline Block block(BT t, int x, int y) { return Block(t, x, y); }

inline std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

inline std::string dataPath(const std::string& rel) { return std::string(TARVO_TEST_DATA_DIR) + "/" + rel; }

inline Layout hardLayout(size_t i) {
    auto lines = readLines(dataPath("puzzles/hard.txt"));
    return *LevelFile::fromLine(lines.at(i)).layout;
}

// A random valid board: a horizontal target somewhere in a row with its goal at the right edge
// (sometimes in another row, which can never be solved), then random blocks wherever they fit.
inline Layout randomBoard(PuzzleRandom& r, int w, int h, int extra) {
    BlockLogic::Grid holder(w, h);
    std::vector<Block> blocks;
    Block t(r.drawMod(3) == 0 && w >= 4 ? BT::H3 : BT::H2, -1, -1);
    int len = BlockLogic::lengthOf(t.blockType);
    t.targetX = w - len;
    LayoutOpt::randomPlaceBlock(r, w, h, holder, t);
    t.targetY = r.drawMod(8) == 0 ? (t.y + 1) % h : t.y;
    blocks.push_back(t);
    static const BT kinds[] = {BT::V2, BT::V3, BT::H2, BT::H3};
    for (int i = 0; i < extra; ++i) {
        Block b(kinds[r.drawMod(4)], -1, -1);
        if (LayoutOpt::randomPlaceBlock(r, w, h, holder, b)) blocks.push_back(b);
    }
    return Layout(blocks, w, h);
}

// Block positions of a layout, for comparing paths.
inline std::vector<std::pair<int, int>> positions(const Layout& l) {
    std::vector<std::pair<int, int>> p;
    for (const Block& b : l.blocks) p.emplace_back(b.x, b.y);
    return p;
}

}  // namespace tarvo::testboards
