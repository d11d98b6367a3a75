#pragma once
// The yardstick of the solver's speed: a compact breadth-first search over single-cell steps, as
// anyone would first write it. A state is a 3-bit position per block packed in one word, the
// visited set one open-addressing table of whole states, a queue of states with their parents.
// It finds the same shortest path length and the same reachable set as the solver, nothing more
// (no tie-breaks, no layouts), so the benchmark can time both on the same board in the same run.
// Like the solver with a workspace, it keeps its memory from one search to the next.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "puzzle/BlockLogic.h"

namespace tarvo::bench {

class StepBfs {
public:
    // Boards up to 8 x 8 with at most 21 blocks that move; the target is the layout's.
    explicit StepBfs(const BlockLogic::Layout& start);
    ~StepBfs();

    // Steps of the shortest solution, -1 when there is none.
    int solve();
    // Layouts reachable from the start, the start included.
    size_t walk();

private:
    struct Piece {
        int base, stride, length, maxPos;
    };
    class Table;

    uint64_t occupied(uint64_t s) const;
    template <class F>
    void forEachStep(uint64_t s, F&& f) const;
    bool solved(uint64_t s) const { return target_ >= 0 && int((s >> (3 * target_)) & 7) == goal_; }

    std::vector<Piece> pieces_;
    uint64_t cellsAt_[21][8] = {};
    uint64_t fixed_ = 0;  // cells of blocks that never move
    uint64_t start_ = 0;
    int target_ = -1, goal_ = -1;
    size_t lastWalk_ = 600000;  // the table of a walk is sized from the one before
    std::unique_ptr<Table> seen_;
    std::vector<uint64_t> queue_;
    std::vector<uint32_t> parent_;
};

}  // namespace tarvo::bench
