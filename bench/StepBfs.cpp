#include "StepBfs.h"

namespace tarvo::bench {

using Layout = BlockLogic::Layout;

// Open addressing with linear probing, at most half full; a stored state is the state plus one,
// so that zero marks an empty slot. Beside each slot a byte for the state's distance, as the
// plain search keeps it (written, never read here: it costs what it costs there).
class StepBfs::Table {
public:
    // Empties the table, with room for `expected` states. The memory of the last search is used
    // again, as the solver's workspace lets it do: neither pays for fresh pages.
    void reset(size_t expected) {
        size_t n = 1;
        while (n < expected * 2) n <<= 1;
        slots_.assign(n, 0);
        distance_.assign(n, 0);
        mask_ = n - 1;
    }
    // True when s was not there yet.
    bool insert(uint64_t s) {
        const uint64_t k = s + 1;
        size_t i = size_t(mix(k)) & mask_;
        while (slots_[i]) {
            if (slots_[i] == k) return false;
            i = (i + 1) & mask_;
        }
        slots_[i] = k;
        distance_[i] = 0;
        return true;
    }

private:
    static uint64_t mix(uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        return x ^ (x >> 33);
    }
    std::vector<uint64_t> slots_;
    std::vector<uint8_t> distance_;
    size_t mask_ = 0;
};

StepBfs::StepBfs(const Layout& start) : seen_(std::make_unique<Table>()) {
    const int W = start.width;
    const int targetBlock = start.targetIndex();
    for (size_t i = 0; i < start.blocks.size(); ++i) {
        const auto& b = start.blocks[i];
        const int L = BlockLogic::lengthOf(b.blockType);
        if (L == 0) continue;
        const bool v = BlockLogic::isVertical(b.blockType);
        Piece p{v ? b.x : b.y * W, v ? W : 1, L, (v ? start.height : W) - L};
        const int pos = v ? b.y : b.x;
        if (p.maxPos <= 0 || pieces_.size() == 21) {
            for (int k = 0; k < L; ++k) fixed_ |= uint64_t(1) << (p.base + (pos + k) * p.stride);
            continue;
        }
        const int m = int(pieces_.size());
        if (int(i) == targetBlock) {
            target_ = m;
            goal_ = v ? b.targetY : b.targetX;
        }
        for (int o = 0; o <= p.maxPos; ++o)
            for (int k = 0; k < L; ++k) cellsAt_[m][o] |= uint64_t(1) << (p.base + (o + k) * p.stride);
        start_ |= uint64_t(pos) << (3 * m);
        pieces_.push_back(p);
    }
}

uint64_t StepBfs::occupied(uint64_t s) const {
    uint64_t o = fixed_;
    for (size_t i = 0; i < pieces_.size(); ++i) o |= cellsAt_[i][(s >> (3 * i)) & 7];
    return o;
}

template <class F>
void StepBfs::forEachStep(uint64_t s, F&& f) const {
    const uint64_t o = occupied(s);
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        const int pos = int((s >> (3 * i)) & 7);
        const int first = p.base + pos * p.stride;
        const uint64_t one = uint64_t(1) << (3 * i);
        if (pos > 0 && !((o >> (first - p.stride)) & 1)) f(s - one);
        if (pos < p.maxPos && !((o >> (first + p.length * p.stride)) & 1)) f(s + one);
    }
}

StepBfs::~StepBfs() = default;

int StepBfs::solve() {
    Table& seen = *seen_;
    seen.reset(size_t(1) << 15);
    queue_.assign(1, start_);
    parent_.assign(1, 0);
    seen.insert(start_);
    auto& queue = queue_;
    auto& parent = parent_;
    for (size_t head = 0; head < queue.size(); ++head) {
        if (solved(queue[head])) {
            int steps = 0;
            for (size_t i = head; i > 0; i = parent[i]) ++steps;
            return steps;
        }
        forEachStep(queue[head], [&](uint64_t n) {
            if (!seen.insert(n)) return;
            queue.push_back(n);
            parent.push_back(uint32_t(head));
        });
    }
    return -1;
}

size_t StepBfs::walk() {
    Table& seen = *seen_;
    seen.reset(lastWalk_);
    auto& queue = queue_;
    queue.clear();
    queue.reserve(lastWalk_);
    queue.push_back(start_);
    seen.insert(start_);
    for (size_t head = 0; head < queue.size(); ++head)
        forEachStep(queue[head], [&](uint64_t n) {
            if (seen.insert(n)) queue.push_back(n);
        });
    lastWalk_ = queue.size();
    return queue.size();
}

}  // namespace tarvo::bench
