#include "puzzle/LayoutIndex.h"

#include <algorithm>
#include <utility>

namespace tarvo {

namespace {
// A 64-bit mix (the finaliser of splitmix64): neighbouring values land far apart.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}
}  // namespace

uint64_t LayoutIndex::key(const BlockLogic::Layout& l) {
    // Exactly what Equals compares, given the same size: the block hash and the grid's cells.
    uint64_t h = mix(mix(uint64_t(uint32_t(l.width)), uint64_t(uint32_t(l.height))), l.uhash);
    for (int32_t c : l.signs.cells()) h = mix(h, uint64_t(uint32_t(c)));
    return h;
}

// Layout::Equals on two layouts of one size: their grids have the same dimensions, so it compares
// the block hash and every cell.
bool LayoutIndex::same(const Entry& e, const BlockLogic::Layout& l) const {
    const std::vector<int32_t>& cells = l.signs.cells();
    return e.width == l.width && e.height == l.height && e.uhash == l.uhash && e.count == cells.size() &&
           std::equal(cells.begin(), cells.end(), cells_.begin() + std::ptrdiff_t(e.from));
}

std::optional<size_t> LayoutIndex::add(size_t line, const BlockLogic::Layout& layout) {
    const uint64_t k = key(layout);
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(k) & mask; slots_[i].entry; i = (i + 1) & mask)
            if (slots_[i].key == k && same(entries_[slots_[i].entry - 1], layout)) return entries_[slots_[i].entry - 1].line;
    }
    // Only the first of equal layouts is kept: a later copy is always found through it.
    if (2 * (entries_.size() + 1) > slots_.size()) grow();
    insert(k, entries_.size());
    entries_.push_back(Entry{line, layout.width, layout.height, layout.uhash, cells_.size(), layout.signs.cells().size()});
    cells_.insert(cells_.end(), layout.signs.cells().begin(), layout.signs.cells().end());
    return std::nullopt;
}

void LayoutIndex::insert(uint64_t k, size_t entry) {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(k) & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = Slot{k, entry + 1};
}

void LayoutIndex::grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(64, slots_.size() * 2)));
    for (const Slot& s : old)
        if (s.entry) insert(s.key, s.entry - 1);
}

}  // namespace tarvo
