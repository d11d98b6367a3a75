#pragma once
// Breadth-first search over compact board states. A state is each movable block's free
// coordinate packed into one integer key, with its cells and moves kept line by line; a level is
// found with a table of that level alone, since every state carries its moves back into the level
// before (a single-cell move changes the parity of the coordinate sum, so a neighbour of distance
// d is at d - 1 or d + 1). Layouts are built only for the results. Within the reachable set of a
// valid layout two states have equal keys exactly when the layouts are equal, so the search visits
// the same layouts in the same order as a search over whole layouts would. docs/solver.md has the
// details.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/BlockLogic.h"
#include "puzzle/PuzzleRandom.h"

namespace tarvo {

class SearchWorkspace;

class StateSearch {
public:
    using Layout = BlockLogic::Layout;

    // Empty when the layout can be searched: every block of type 1-4 lies inside the board and no
    // two overlap; otherwise what is wrong.
    static std::string checkLayout(const Layout& layout);

    // The shortest path to the goal with its tie-breaks (earlier layouts first, lower block index,
    // -1 before +1; the goal is tested on generated layouts, never on the start). Nothing when
    // unreachable, when there is no target block, or when the layout breaks the invariants above.
    // A workspace, when given, lends the search memory left there by earlier searches and keeps
    // what this one used (see SearchWorkspace); results are the same either way.
    static std::optional<std::vector<Layout>> solve(const Layout& start, SearchWorkspace* workspace = nullptr);

    struct Walk {
        int depth = 0;             // largest distance from the start
        size_t states = 0;         // distinct layouts reachable, the start included
        size_t peakBytes = 0;      // peak working memory of the walk
        size_t farthestCount = 0;  // layouts at the largest distance
        std::vector<Layout> farthest;  // all of them in generation order, when asked for
        std::optional<Layout> picked;  // the one drawn, when a generator was given
        bool complete = true;          // false when the walk stopped at maxStates
    };
    // Walks everything reachable from `start` level by level. With `pick`, one layout of the last
    // level is drawn (draw mod its size) and returned with complex = depth; with `keepFarthest` the
    // whole last level is returned. An invalid layout walks nothing (states 0). With maxStates > 0
    // the walk gives up (complete false, nothing picked) once it has seen more layouts than that.
    static Walk walk(const Layout& start, PuzzleRandom* pick, bool keepFarthest, size_t maxStates = 0,
                     SearchWorkspace* workspace = nullptr);

    struct Hardest {
        std::optional<Layout> layout;  // nothing when no layout of the set reaches the goal
        int moves = 0;                 // its shortest solution
        size_t states = 0;             // size of the reachable set
        bool complete = true;          // false when the set was larger than maxStates
    };
    // The layout of `start`'s reachable set that lies farthest from every goal layout, measured
    // from all goals at once (the first such layout in walk order). For building levels.
    static Hardest hardest(const Layout& start, size_t maxStates);
};

}  // namespace tarvo
