#pragma once
// The layouts seen so far, found again by their contents: `hrd check` asks it, for every level
// line, whether an earlier line holds the same layout. Layouts are found by a hash of their
// size and occupancy grid, so each question costs a probe or two, not one comparison per earlier line.
//
//   LayoutIndex seen;
//   if (auto first = seen.add(line, layout)) report(*first);  // the earliest equal layout's line

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "puzzle/BlockLogic.h"

namespace tarvo {

class LayoutIndex {
public:
    // The line of the earliest layout added before that equals this one (same size, same cells),
    // if any; otherwise keeps the layout under its line number.
    std::optional<size_t> add(size_t line, const BlockLogic::Layout& layout);
    // Distinct layouts kept.
    size_t size() const { return entries_.size(); }

    // The key the layouts are bucketed by: equal layouts always share it.
    static uint64_t key(const BlockLogic::Layout& layout);

private:
    // What makes two layouts equal: the size, the block hash and the occupancy grid, whose cells
    // are kept in one pool for all layouts (a million level lines stay a few dozen megabytes).
    struct Entry {
        size_t line;
        int32_t width, height;
        uint64_t uhash;
        size_t from, count;  // the cells in cells_
    };
    bool same(const Entry& e, const BlockLogic::Layout& layout) const;

    std::vector<Entry> entries_;
    std::vector<int32_t> cells_;
    // Open addressing: a slot holds an entry's key and its index + 1 (0: free); probed linearly
    // from the key's low bits, at most half full.
    struct Slot {
        uint64_t key = 0;
        size_t entry = 0;
    };
    void insert(uint64_t key, size_t entry);
    void grow();
    std::vector<Slot> slots_;
};

}  // namespace tarvo
