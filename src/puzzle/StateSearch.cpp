#include "puzzle/StateSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace tarvo {

namespace {

using BlockType = BlockLogic::BlockType;
using Block = BlockLogic::Block;
using Layout = BlockLogic::Layout;
using u128 = unsigned __int128;

constexpr int kMaxBlocks = 64;   // 8 x 8 holds at most 32 blocks; headroom for odd boards
constexpr int kMaxPos = 8;       // free positions of a block on a line of at most 8 cells

// Memory bookkeeping of one search: the bytes of every buffer it holds, and the peak.
struct Meter {
    size_t now = 0;
    size_t peak = 0;
    void add(size_t b) { now += b; peak = std::max(peak, now); }
    void sub(size_t b) { now -= b; }
};

template <class Key>
inline uint64_t mix(Key k) {
    if constexpr (std::is_same_v<Key, uint64_t>) {
        return k * 0x9E3779B97F4A7C15ull;
    } else {
        uint64_t lo = uint64_t(k), hi = uint64_t(k >> 64);
        return (lo ^ (hi * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    }
}

// An open-addressing set of keys with linear probing. All-ones is the empty marker, which no
// key can be (keys never use the top bit).
template <class Key>
class KeySet {
public:
    static constexpr Key kEmpty = ~Key(0);

    explicit KeySet(Meter& m) : meter_(m) {}
    ~KeySet() { meter_.sub(slots_.capacity() * sizeof(Key)); }
    KeySet(const KeySet&) = delete;
    KeySet& operator=(const KeySet&) = delete;

    // Empties the set, making room for about `expected` keys at a load of at most one half.
    void reset(size_t expected) {
        size_t want = 16;
        while (want < expected * 2) want <<= 1;
        if (want > slots_.size() || want * 4 < slots_.size()) {
            resize(want);
        } else {
            std::fill(slots_.begin(), slots_.end(), kEmpty);
        }
        count_ = 0;
    }
    bool contains(Key k) const {
        size_t i = slot(k);
        while (true) {
            Key s = slots_[i];
            if (s == k) return true;
            if (s == kEmpty) return false;
            i = (i + 1) & mask_;
        }
    }
    // True when the key was not there yet.
    bool insert(Key k) {
        size_t i = slot(k);
        while (true) {
            Key s = slots_[i];
            if (s == k) return false;
            if (s == kEmpty) break;
            i = (i + 1) & mask_;
        }
        slots_[i] = k;
        if (++count_ * 2 > slots_.size()) grow();
        return true;
    }

private:
    size_t slot(Key k) const { return size_t(mix(k) >> shift_); }
    void resize(size_t n) {
        meter_.sub(slots_.capacity() * sizeof(Key));
        std::vector<Key>().swap(slots_);
        slots_.assign(n, kEmpty);
        meter_.add(slots_.capacity() * sizeof(Key));
        mask_ = n - 1;
        shift_ = 64 - std::countr_zero(n);
    }
    void grow() {
        std::vector<Key> old;
        old.swap(slots_);
        size_t oldBytes = old.capacity() * sizeof(Key);
        size_t n = old.size() * 2;
        slots_.assign(n, kEmpty);
        meter_.add(slots_.capacity() * sizeof(Key));
        mask_ = n - 1;
        shift_ = 64 - std::countr_zero(n);
        for (Key k : old) {
            if (k == kEmpty) continue;
            size_t i = slot(k);
            while (slots_[i] != kEmpty) i = (i + 1) & mask_;
            slots_[i] = k;
        }
        meter_.sub(oldBytes);
    }

    Meter& meter_;
    std::vector<Key> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t count_ = 0;
};

// A growing array of keys whose bytes the meter sees.
template <class Key>
class KeyList {
public:
    explicit KeyList(Meter& m) : meter_(m) {}
    ~KeyList() { meter_.sub(v_.capacity() * sizeof(Key)); }
    KeyList(const KeyList&) = delete;
    KeyList& operator=(const KeyList&) = delete;
    void push(Key k) {
        if (v_.size() == v_.capacity()) {
            size_t before = v_.capacity();
            // Reallocation holds old and new buffers at once; count both for the moment.
            meter_.add(std::max<size_t>(16, before * 2) * sizeof(Key));
            v_.reserve(std::max<size_t>(16, before * 2));
            meter_.sub(before * sizeof(Key));
        }
        v_.push_back(k);
    }
    void clear() { v_.clear(); }
    size_t size() const { return v_.size(); }
    Key operator[](size_t i) const { return v_[i]; }
    void swap(KeyList& o) { v_.swap(o.v_); }
    const std::vector<Key>& raw() const { return v_; }

private:
    Meter& meter_;
    std::vector<Key> v_;
};

struct Geometry {
    int width = 0, height = 0;
    int cells = 0;
    std::string error;
    // Per block of the layout: movable index or -1.
    int movOf[kMaxBlocks];
    // Movable blocks, in block order.
    int nMov = 0;
    int blockOf[kMaxBlocks];
    int shift[kMaxBlocks];
    int bits[kMaxBlocks];
    int maxPos[kMaxBlocks];
    int len[kMaxBlocks];
    bool vertical[kMaxBlocks];
    int totalBits = 0;
};

int bitsFor(int values) {
    int b = 0;
    while ((1 << b) < values) ++b;
    return b;
}

Geometry measure(const Layout& lay) {
    Geometry g;
    g.width = lay.width;
    g.height = lay.height;
    g.error = StateSearch::checkLayout(lay);
    if (!g.error.empty()) return g;
    g.cells = lay.width * lay.height;
    int shift = 0;
    for (size_t i = 0; i < lay.blocks.size(); ++i) {
        const Block& b = lay.blocks[i];
        g.movOf[i] = -1;
        int L = BlockLogic::lengthOf(b.blockType);
        if (L == 0) continue;
        bool v = BlockLogic::isVertical(b.blockType);
        int maxPos = (v ? lay.height : lay.width) - L;
        if (maxPos <= 0) continue;  // fills its whole line: never moves
        int m = g.nMov++;
        g.movOf[i] = m;
        g.blockOf[m] = int(i);
        g.bits[m] = bitsFor(maxPos + 1);
        g.shift[m] = shift;
        g.maxPos[m] = maxPos;
        g.len[m] = L;
        g.vertical[m] = v;
        shift += g.bits[m];
    }
    g.totalBits = shift;
    return g;
}

template <class Key, class Occ>
class Engine {
public:
    Engine(const Layout& start, const Geometry& g) : start_(start), g_(g) {
        const int W = g.width;
        auto bit = [&](int x, int y) { return Occ(1) << (y * W + x); };
        guard_ = Occ(1) << g.cells;  // a cell that is never free: the board's outside
        base_ = guard_;
        startKey_ = 0;
        for (size_t i = 0; i < start.blocks.size(); ++i) {
            const Block& b = start.blocks[i];
            int L = BlockLogic::lengthOf(b.blockType);
            if (L == 0) continue;
            bool v = BlockLogic::isVertical(b.blockType);
            int m = g.movOf[i];
            if (m < 0) {
                for (int k = 0; k < L; ++k) base_ |= v ? bit(b.x, b.y + k) : bit(b.x + k, b.y);
                continue;
            }
            int pos = v ? b.y : b.x;
            startKey_ |= Key(pos) << g.shift[m];
            step_[m] = Key(1) << g.shift[m];
            field_[m] = ((Key(1) << g.bits[m]) - 1) << g.shift[m];
            posMask_[m] = (1u << g.bits[m]) - 1;
            for (int p = 0; p < kMaxPos; ++p) {
                cell_[m][p] = 0;
                minus_[m][p] = guard_;
                plus_[m][p] = guard_;
            }
            for (int p = 0; p <= g.maxPos[m]; ++p) {
                Occ c = 0;
                for (int k = 0; k < L; ++k) c |= v ? bit(b.x, p + k) : bit(p + k, b.y);
                cell_[m][p] = c;
                if (p > 0) minus_[m][p] = v ? bit(b.x, p - 1) : bit(p - 1, b.y);
                if (p < g.maxPos[m]) plus_[m][p] = v ? bit(b.x, p + L) : bit(p + L, b.y);
            }
            for (int k = 0; k < g.bits[m]; ++k) bitOwner_[g.shift[m] + k] = m;
        }
        // The goal: the first block with targetX >= 0 on its goal cell.
        goalMask_ = 0;
        goalBits_ = 1;  // never matches with an empty mask
        int t = start.targetIndex();
        if (t >= 0) {
            const Block& b = start.blocks[size_t(t)];
            int m = g.movOf[size_t(t)];
            bool v = BlockLogic::isVertical(b.blockType);
            if (m >= 0) {
                int fixed = v ? b.x : b.y, fixedGoal = v ? b.targetX : b.targetY;
                int goal = v ? b.targetY : b.targetX;
                if (fixed == fixedGoal && goal >= 0 && goal <= g.maxPos[m]) {
                    goalMask_ = field_[m];
                    goalBits_ = Key(goal) << g.shift[m];
                }
            } else if (b.x == b.targetX && b.y == b.targetY) {
                goalBits_ = 0;  // a target that never moves and stands on its goal
            }
        }
    }

    // Successors of `key` in generation order; returns their number.
    inline int expand(Key key, Key* out) const {
        const int n = g_.nMov;
        unsigned pos[kMaxBlocks];
        Occ occ = base_;
        for (int m = 0; m < n; ++m) {
            unsigned p = unsigned(key >> g_.shift[m]) & posMask_[m];
            pos[m] = p;
            occ |= cell_[m][p];
        }
        int c = 0;
        for (int m = 0; m < n; ++m) {
            unsigned p = pos[m];
            out[c] = key - step_[m];
            c += (occ & minus_[m][p]) == 0;
            out[c] = key + step_[m];
            c += (occ & plus_[m][p]) == 0;
        }
        return c;
    }

    bool isGoal(Key k) const { return (k & goalMask_) == goalBits_; }

    // Two keys one single-cell move apart.
    bool adjacent(Key a, Key b) const {
        Key x = a ^ b;
        if (x == 0) return false;
        int top;
        if constexpr (std::is_same_v<Key, uint64_t>) {
            top = 63 - std::countl_zero(x);
        } else {
            uint64_t hi = uint64_t(x >> 64);
            top = hi ? 127 - std::countl_zero(hi) : 63 - std::countl_zero(uint64_t(x));
        }
        if (top < 0 || top >= 128) return false;
        int m = bitOwner_[top];
        if ((x & ~field_[m]) != 0) return false;
        int pa = int(unsigned(a >> g_.shift[m]) & posMask_[m]);
        int pb = int(unsigned(b >> g_.shift[m]) & posMask_[m]);
        return pa - pb == 1 || pb - pa == 1;
    }

    Layout build(Key k) const {
        std::vector<Block> blocks = start_.blocks;
        for (int m = 0; m < g_.nMov; ++m) {
            Block& b = blocks[size_t(g_.blockOf[m])];
            int p = int(unsigned(k >> g_.shift[m]) & posMask_[m]);
            (g_.vertical[m] ? b.y : b.x) = p;
        }
        return Layout(blocks, start_.width, start_.height);
    }

    std::optional<std::vector<Layout>> solve() const {
        Meter meter;
        KeyList<Key> all(meter);  // every state in generation order, levels one after another
        std::vector<size_t> levelStart{0};
        KeySet<Key> sets[3] = {KeySet<Key>(meter), KeySet<Key>(meter), KeySet<Key>(meter)};
        all.push(startKey_);
        sets[0].reset(1);
        sets[0].insert(startKey_);
        sets[2].reset(1);  // level -1: empty
        Key buf[2 * kMaxBlocks];
        for (int d = 0;; ++d) {
            size_t from = levelStart[size_t(d)], to = all.size();
            if (from == to) return std::nullopt;
            KeySet<Key>& prev = sets[(d + 2) % 3];
            KeySet<Key>& next = sets[(d + 1) % 3];
            next.reset((to - from) * 2);
            for (size_t j = from; j < to; ++j) {
                Key cur = all[j];
                int n = expand(cur, buf);
                for (int s = 0; s < n; ++s) {
                    Key k = buf[s];
                    if (isGoal(k)) return path(all, levelStart, d, j, k);
                    if (prev.contains(k)) continue;
                    if (next.insert(k)) all.push(k);
                }
            }
            levelStart.push_back(to);
        }
    }

    StateSearch::Walk walk(PuzzleRandom* pick, bool keepFarthest, size_t maxStates) const {
        StateSearch::Walk w;
        Meter meter;
        KeyList<Key> cur(meter), next(meter);
        KeySet<Key> sets[3] = {KeySet<Key>(meter), KeySet<Key>(meter), KeySet<Key>(meter)};
        cur.push(startKey_);
        sets[0].reset(1);
        sets[0].insert(startKey_);
        sets[2].reset(1);
        size_t states = 1;
        int d = 0;
        Key buf[2 * kMaxBlocks];
        while (true) {
            KeySet<Key>& prev = sets[(d + 2) % 3];
            KeySet<Key>& nset = sets[(d + 1) % 3];
            nset.reset(cur.size() * 2);
            next.clear();
            for (size_t j = 0; j < cur.size(); ++j) {
                int n = expand(cur[j], buf);
                for (int s = 0; s < n; ++s) {
                    Key k = buf[s];
                    if (prev.contains(k)) continue;
                    if (nset.insert(k)) next.push(k);
                }
            }
            if (next.size() == 0) break;
            states += next.size();
            if (maxStates && states > maxStates) {
                w.complete = false;
                w.states = states;
                w.depth = d + 1;
                w.peakBytes = meter.peak;
                return w;
            }
            cur.swap(next);
            ++d;
        }
        w.depth = d;
        w.states = states;
        w.peakBytes = meter.peak;
        w.farthestCount = cur.size();
        if (keepFarthest) {
            for (size_t j = 0; j < cur.size(); ++j) {
                w.farthest.push_back(build(cur[j]));
                w.farthest.back().complex = d;
            }
        }
        if (pick) {
            if (d == 0) {
                w.picked = start_;
            } else {
                w.picked = build(cur[size_t(pick->drawMod(int32_t(cur.size())))]);
                w.picked->complex = d;
            }
        }
        return w;
    }

private:
    // The path ending in `goal`, generated from all[j] of level d. Each state's parent is the
    // first state of the level before that reaches it, as in the plain search.
    std::vector<Layout> path(const KeyList<Key>& all, const std::vector<size_t>& levelStart, int d, size_t j,
                             Key goal) const {
        std::vector<Key> keys{goal, all[j]};
        for (int lv = d - 1; lv >= 0; --lv) {
            Key child = keys.back();
            size_t from = levelStart[size_t(lv)], to = levelStart[size_t(lv) + 1];
            size_t found = to;
            for (size_t i = from; i < to; ++i) {
                if (adjacent(all[i], child)) {
                    found = i;
                    break;
                }
            }
            assert(found < to && "a state without a parent in the level before it");
            keys.push_back(all[found]);
        }
        std::reverse(keys.begin(), keys.end());
        std::vector<Layout> out;
        out.reserve(keys.size());
        out.push_back(start_.clone());
        for (size_t i = 1; i < keys.size(); ++i) out.push_back(build(keys[i]));
        for (size_t i = 1; i < out.size(); ++i) out[i].parent = &out[i - 1];
        return out;
    }

    const Layout& start_;
    const Geometry& g_;
    Occ guard_ = 0, base_ = 0;
    Key startKey_ = 0;
    Key step_[kMaxBlocks] = {};
    Key field_[kMaxBlocks] = {};
    unsigned posMask_[kMaxBlocks] = {};
    Occ cell_[kMaxBlocks][kMaxPos];
    Occ minus_[kMaxBlocks][kMaxPos];
    Occ plus_[kMaxBlocks][kMaxPos];
    int bitOwner_[128] = {};
    Key goalMask_ = 0, goalBits_ = 0;
};

template <class F>
auto dispatch(const Geometry& g, F&& f) {
    bool smallKey = g.totalBits <= 63;
    bool smallBoard = g.cells <= 63;
    if (smallKey && smallBoard) return f.template operator()<uint64_t, uint64_t>();
    if (smallKey) return f.template operator()<uint64_t, u128>();
    if (smallBoard) return f.template operator()<u128, uint64_t>();
    return f.template operator()<u128, u128>();
}

}  // namespace

std::string StateSearch::checkLayout(const Layout& lay) {
    if (lay.width < 1 || lay.height < 1 || lay.width > 8 || lay.height > 8)
        return "board " + std::to_string(lay.width) + " x " + std::to_string(lay.height) +
               " is outside 1 x 1 to 8 x 8";
    if (lay.blocks.size() > size_t(kMaxBlocks)) return "too many blocks";
    std::vector<int> owner(size_t(lay.width * lay.height), -1);
    for (size_t i = 0; i < lay.blocks.size(); ++i) {
        const Block& b = lay.blocks[i];
        int L = BlockLogic::lengthOf(b.blockType);
        if (L == 0) {
            if (b.blockType != BlockType::NONE)
                return "block " + std::to_string(i) + " has unknown type " +
                       std::to_string(int(b.blockType));
            continue;
        }
        bool v = BlockLogic::isVertical(b.blockType);
        for (int k = 0; k < L; ++k) {
            int x = v ? b.x : b.x + k, y = v ? b.y + k : b.y;
            if (x < 0 || y < 0 || x >= lay.width || y >= lay.height)
                return "block " + std::to_string(i) + " leaves the board";
            int& o = owner[size_t(y * lay.width + x)];
            if (o >= 0) return "blocks " + std::to_string(o) + " and " + std::to_string(i) + " overlap";
            o = int(i);
        }
    }
    return {};
}

std::optional<std::vector<BlockLogic::Layout>> StateSearch::solve(const Layout& start) {
    Geometry g = measure(start);
    if (!g.error.empty()) return std::nullopt;
    return dispatch(g, [&]<class K, class O>() { return Engine<K, O>(start, g).solve(); });
}

StateSearch::Walk StateSearch::walk(const Layout& start, PuzzleRandom* pick, bool keepFarthest, size_t maxStates) {
    Geometry g = measure(start);
    if (!g.error.empty()) return Walk{};
    return dispatch(g, [&]<class K, class O>() { return Engine<K, O>(start, g).walk(pick, keepFarthest, maxStates); });
}

}  // namespace tarvo
