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
constexpr int kFieldBits = 3;    // bits of one block's field in a key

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

    static constexpr size_t kRoomy = size_t(256) << 10;  // bytes

    explicit KeySet(Meter& m) : meter_(m) {}
    ~KeySet() { meter_.sub(slots_.capacity() * sizeof(Key)); }
    KeySet(const KeySet&) = delete;
    KeySet& operator=(const KeySet&) = delete;

    // Empties the set, making room for about `expected` keys at a load of at most one half.
    void reset(size_t expected) {
        // A quarter full while the table fits the core's own cache (fewer collisions, fewer
        // mispredicted probes), half full beyond that, where its size costs more than its load.
        size_t want = 16;
        size_t spread = expected * 4 * sizeof(Key) <= kRoomy ? 4 : 2;
        while (want < expected * spread) want <<= 1;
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
    // The slot a key's probe starts at, valid until the set grows (see generation()).
    size_t slot(Key k) const { return size_t(mix(k) >> shift_); }
    void prefetch(size_t i) const { __builtin_prefetch(&slots_[i]); }
    unsigned generation() const { return generation_; }
    size_t bytes() const { return slots_.size() * sizeof(Key); }
    // True when the key was not there yet.
    bool insert(Key k) { return insertAt(k, slot(k)); }
    __attribute__((always_inline)) bool insertAt(Key k, size_t i) {
        Key* slots = slots_.data();
        Key s = slots[i];
        while (s != kEmpty) {
            if (s == k) return false;
            i = (i + 1) & mask_;
            s = slots[i];
        }
        slots[i] = k;
        if (++count_ * 2 > slots_.size()) [[unlikely]] grow();
        return true;
    }

private:
    void resize(size_t n) {
        ++generation_;
        meter_.sub(slots_.capacity() * sizeof(Key));
        std::vector<Key>().swap(slots_);
        slots_.assign(n, kEmpty);
        meter_.add(slots_.capacity() * sizeof(Key));
        mask_ = n - 1;
        shift_ = 64 - std::countr_zero(n);
    }
    void grow() {
        ++generation_;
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
    unsigned generation_ = 0;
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
        g.bits[m] = kFieldBits;  // every field three bits wide: positions 0-6 on boards up to 8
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
            for (int p = 0; p < kMaxPos; ++p) {
                ahead_[m * kMaxPos + p].minus = minus_[m][p];
                ahead_[m * kMaxPos + p].plus = plus_[m][p];
            }
            for (int k = 0; k < g.bits[m]; ++k) bitOwner_[g.shift[m] + k] = m;
        }
        // Occupancy comes from a few table lookups: consecutive blocks' fields are grouped into
        // chunks of at most kChunkBits bits, each with the cells of every value it can hold.
        int m0 = 0;
        while (m0 < g.nMov) {
            int m1 = m0, bits = 0;
            while (m1 < g.nMov && bits + g.bits[m1] <= kChunkBits) bits += g.bits[m1++];
            Chunk& c = chunks_[nChunks_++];
            c.shift = g.shift[m0];
            c.mask = (1u << bits) - 1;
            c.occ.assign(size_t(1) << bits, guard_);
            for (unsigned v = 0; v <= c.mask; ++v) {
                Occ o = 0;
                for (int m = m0; m < m1; ++m) {
                    unsigned p = (v >> (g.shift[m] - c.shift)) & posMask_[m];
                    o |= int(p) <= g.maxPos[m] ? cell_[m][p] : guard_;
                }
                c.occ[v] = o;
            }
            m0 = m1;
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
    // (The output never aliases the tables: __restrict lets the compiler keep them in registers.)
    inline int expand(Key key, Key* __restrict out) const {
        const int n = g_.nMov;
        const Chunk* __restrict ch = chunks_;
        Occ occ = base_;
        for (int q = 0, nc = nChunks_; q < nc; ++q) occ |= ch[q].occ[unsigned(key >> ch[q].shift) & ch[q].mask];
        int c = 0;
        Key rest = key, step = 1;
        const Ahead* __restrict a = ahead_;
        for (int m = 0; m < n; ++m, a += kMaxPos, rest >>= kFieldBits, step <<= kFieldBits) {
            const Ahead e = a[unsigned(rest) & 7u];
            out[c] = key - step;
            c += (occ & e.minus) == 0;
            out[c] = key + step;
            c += (occ & e.plus) == 0;
        }
        return c;
    }

    // The same with the number of movable blocks known at compile time, so the loops unroll and
    // every field offset is a constant (kN == 0: the count read at run time).
    template <int kN>
    inline int expandFixed(Key key, Key* __restrict out) const {
        if constexpr (kN == 0) {
            return expand(key, out);
        } else {
            constexpr int kChunks = (kN * kFieldBits + kChunkBits - 1) / kChunkBits;
            const Chunk* __restrict ch = chunks_;
            Occ occ = base_;
#pragma GCC unroll 8
            for (int q = 0; q < kChunks; ++q) occ |= ch[q].occ[unsigned(key >> (q * kChunkBits)) & ch[q].mask];
            int c = 0;
            const Ahead* __restrict a = ahead_;
#pragma GCC unroll 32
            for (int m = 0; m < kN; ++m) {
                const Ahead e = a[m * kMaxPos + (unsigned(key >> (m * kFieldBits)) & 7u)];
                out[c] = key - (Key(1) << (m * kFieldBits));
                c += (occ & e.minus) == 0;
                out[c] = key + (Key(1) << (m * kFieldBits));
                c += (occ & e.plus) == 0;
            }
            return c;
        }
    }

    // Calls f.template operator()<N>() with the movable block count when it has a fixed-size
    // expansion, with 0 otherwise.
    template <class F>
    auto withCount(F&& f) const {
        if constexpr (sizeof(Key) == 8) {
            switch (g_.nMov) {
#define TARVO_COUNT(n) \
    case n: return f.template operator()<n>();
                TARVO_COUNT(1) TARVO_COUNT(2) TARVO_COUNT(3) TARVO_COUNT(4) TARVO_COUNT(5) TARVO_COUNT(6)
                TARVO_COUNT(7) TARVO_COUNT(8) TARVO_COUNT(9) TARVO_COUNT(10) TARVO_COUNT(11) TARVO_COUNT(12)
                TARVO_COUNT(13) TARVO_COUNT(14) TARVO_COUNT(15) TARVO_COUNT(16)
#undef TARVO_COUNT
                default: break;
            }
        }
        return f.template operator()<0>();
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

    // Expands states [from, to) of `list` into the next level. The window set holds the level
    // before and the next level as it grows: a successor of level d lies in d - 1 or d + 1, so one
    // probe tells whether it was seen. Successors of a batch of states are hashed and their slots
    // prefetched before they are probed, in generation order. `onGoal(key, source index)` returns
    // true to stop.
    template <bool kGoal, int kN, class List, class OnGoal>
    bool expandLevel(const List& list, size_t from, size_t to, KeySet<Key>& window, List& next, OnGoal&& onGoal) const {
        constexpr size_t kBatch = 32;
        // A valid layout on a board of at most 8 x 8 has at most 32 blocks, so 64 moves.
        constexpr size_t kMaxMoves = 64;
        Key buf[kBatch * kMaxMoves];
        uint32_t slots[kBatch * kMaxMoves];
        uint32_t ends[kBatch];  // where each state's successors end in buf
        for (size_t j = from; j < to; j += kBatch) {
            size_t end = std::min(to, j + kBatch);
            size_t n = 0;
            for (size_t i = j; i < end; ++i) {
                n += size_t(expandFixed<kN>(list[i], buf + n));
                ends[i - j] = uint32_t(n);
            }
            // A table that fits the core's cache needs no prefetching: probe as the keys come.
            if (window.bytes() <= KeySet<Key>::kRoomy) {
                for (size_t q = 0; q < n; ++q) {
                    Key k = buf[q];
                    if constexpr (kGoal) {
                        if (isGoal(k)) {
                            size_t i = 0;
                            while (ends[i] <= q) ++i;
                            if (onGoal(k, j + i)) return true;
                        }
                    }
                    if (window.insert(k)) next.push(k);
                }
                continue;
            }
            unsigned gen = window.generation();
            for (size_t q = 0; q < n; ++q) {
                slots[q] = uint32_t(window.slot(buf[q]));
                window.prefetch(slots[q]);
            }
            for (size_t q = 0; q < n; ++q) {
                Key k = buf[q];
                if constexpr (kGoal) {
                    if (isGoal(k)) {
                        size_t i = 0;
                        while (ends[i] <= q) ++i;
                        if (onGoal(k, j + i)) return true;
                    }
                }
                bool fresh = window.generation() == gen ? window.insertAt(k, slots[q]) : window.insert(k);
                if (fresh) next.push(k);
            }
        }
        return false;
    }

    std::optional<std::vector<Layout>> solve() const {
        Meter meter;
        KeyList<Key> all(meter);  // every state in generation order, levels one after another
        std::vector<size_t> levelStart{0, 1};
        KeySet<Key> window(meter);
        all.push(startKey_);
        std::optional<std::vector<Layout>> result;
        for (int d = 0;; ++d) {
            size_t from = levelStart[size_t(d)], to = levelStart[size_t(d) + 1];
            if (from == to) return std::nullopt;
            // The window: level d - 1, then level d + 1 as it is found.
            size_t prevFrom = d > 0 ? levelStart[size_t(d) - 1] : 0;
            window.reset((from - prevFrom) + (to - from) + (to - from) / 4 + 16);
            for (size_t i = prevFrom; i < from; ++i) window.insert(all[i]);
            auto onGoal = [&](Key goal, size_t j) {
                result = path(all, levelStart, d, j, goal);
                return true;
            };
            bool done = expandLevel<true, 0>(all, from, to, window, all, onGoal);
            if (done) return result;
            levelStart.push_back(all.size());
        }
    }

    StateSearch::Walk walk(PuzzleRandom* pick, bool keepFarthest, size_t maxStates) const {
        StateSearch::Walk w;
        Meter meter;
        KeyList<Key> prev(meter), cur(meter), next(meter);
        KeySet<Key> window(meter);
        cur.push(startKey_);
        size_t states = 1;
        int d = 0;
        auto noGoal = [](Key, size_t) { return false; };
        while (true) {
            window.reset(prev.size() + cur.size() + cur.size() / 4 + 16);
            for (size_t i = 0; i < prev.size(); ++i) window.insert(prev[i]);
            next.clear();
            withCount([&]<int kN>() { return expandLevel<false, kN>(cur, 0, cur.size(), window, next, noGoal); });
            if (next.size() == 0) break;
            states += next.size();
            if (maxStates && states > maxStates) {
                w.complete = false;
                w.states = states;
                w.depth = d + 1;
                w.peakBytes = meter.peak;
                return w;
            }
            prev.swap(cur);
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
            // The draw is taken even when the start is all there is (a level of one).
            size_t i = size_t(pick->drawMod(int32_t(cur.size())));
            if (d == 0) {
                w.picked = start_;
            } else {
                w.picked = build(cur[i]);
                w.picked->complex = d;
            }
        }
        return w;
    }

    StateSearch::Hardest hardest(size_t maxStates) const {
        StateSearch::Hardest h;
        Meter meter;
        KeySet<Key> seen(meter);
        seen.reset(1024);
        std::vector<Key> all{startKey_};
        seen.insert(startKey_);
        Key buf[2 * kMaxBlocks];
        for (size_t j = 0; j < all.size(); ++j) {
            int n = expand(all[j], buf);
            for (int s = 0; s < n; ++s)
                if (seen.insert(buf[s])) all.push_back(buf[s]);
            if (maxStates && all.size() > maxStates) {
                h.complete = false;
                h.states = all.size();
                return h;
            }
        }
        h.states = all.size();
        std::vector<Key> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        auto index = [&](Key k) { return size_t(std::lower_bound(sorted.begin(), sorted.end(), k) - sorted.begin()); };
        std::vector<int> dist(sorted.size(), -1);
        std::vector<Key> frontier, next;
        for (Key k : all) {
            if (isGoal(k)) {
                dist[index(k)] = 0;
                frontier.push_back(k);
            }
        }
        if (frontier.empty()) return h;
        int d = 0;
        Key far = frontier.front();
        while (!frontier.empty()) {
            next.clear();
            for (Key c : frontier) {
                int n = expand(c, buf);
                for (int s = 0; s < n; ++s) {
                    int& dd = dist[index(buf[s])];
                    if (dd < 0) {
                        dd = d + 1;
                        next.push_back(buf[s]);
                    }
                }
            }
            if (next.empty()) break;
            ++d;
            far = next.front();
            frontier.swap(next);
        }
        // The first layout of the walk order at that distance, so the choice does not depend on
        // the order goals were found in.
        for (Key k : all) {
            if (dist[index(k)] == d) {
                far = k;
                break;
            }
        }
        h.moves = d;
        h.layout = build(far);
        return h;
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
    struct Ahead {
        Occ minus, plus;  // the cell a move toward -1 / +1 enters; the guard when there is none
    };
    Ahead ahead_[kMaxBlocks * kMaxPos];
    Occ minus_[kMaxBlocks][kMaxPos];
    Occ plus_[kMaxBlocks][kMaxPos];
    int bitOwner_[128] = {};
    static constexpr int kChunkBits = 9;
    struct Chunk {
        int shift = 0;
        unsigned mask = 0;
        std::vector<Occ> occ;
    };
    Chunk chunks_[kMaxBlocks];
    int nChunks_ = 0;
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

StateSearch::Hardest StateSearch::hardest(const Layout& start, size_t maxStates) {
    Geometry g = measure(start);
    if (!g.error.empty()) return Hardest{};
    return dispatch(g, [&]<class K, class O>() { return Engine<K, O>(start, g).hardest(maxStates); });
}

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
