#include "puzzle/StateSearch.h"

#include "puzzle/SearchWorkspace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace tarvo {

namespace {

using BlockType = BlockLogic::BlockType;
using Block = BlockLogic::Block;
using Layout = BlockLogic::Layout;
using u128 = unsigned __int128;

constexpr int kMaxBlocks = 64;   // 8 x 8 holds at most 32 blocks; headroom for odd boards
constexpr int kMaxPos = 8;       // free positions of a block on a line of at most 8 cells
constexpr size_t kCacheBytes = size_t(256) << 10;  // what stays in one core's own cache

// The moves of one state: bit 2m is movable block m's move toward -1, bit 2m + 1 its move toward
// +1, so taking the bits from the lowest up is generation order. A board of at most 8 x 8 has at
// most 32 blocks, so 64 bits always do.
using MoveSet = uint64_t;
constexpr MoveSet reverseOf(int move) { return MoveSet(1) << (move ^ 1); }

// Memory bookkeeping of one search: the bytes of every buffer it holds, and the peak.
struct Meter {
    size_t now = 0;
    size_t peak = 0;
    void add(size_t b) { now += b; peak = std::max(peak, now); }
    void sub(size_t b) { now -= b; }
};

// Bytes a search holds, as the meter sees them: what it asked for, whether or not a block left in
// a workspace by an earlier search already had room. The block goes back to the workspace at the
// end, for the next search.
class Memory {
public:
    Memory(Meter& m, SearchWorkspace::Block* home) : meter_(m), home_(home) {
        if (home_ && home_->data) {
            data_ = std::move(home_->data);
            bytes_ = home_->bytes;
            home_->bytes = 0;
        }
    }
    ~Memory() {
        meter_.sub(used_);
        if (home_ && bytes_ > home_->bytes) {
            home_->data = std::move(data_);
            home_->bytes = bytes_;
        }
    }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    std::byte* get() const { return data_.get(); }
    // Room for n bytes, the first `keep` of them kept. Growing holds the old and the new bytes at
    // once, and the meter counts both for the moment, unless nothing is kept: then the old bytes
    // go first.
    void reserve(size_t n, size_t keep) {
        if (n <= used_) return;
        if (keep == 0) {
            meter_.sub(used_);
            used_ = 0;
            if (n > bytes_) {
                data_.reset();
                bytes_ = 0;
            }
        }
        meter_.add(n);
        if (n > bytes_) {
            std::unique_ptr<std::byte[]> d(new std::byte[n]);
            if (keep) std::memcpy(d.get(), data_.get(), keep);
            data_ = std::move(d);
            bytes_ = n;
        }
        meter_.sub(used_);
        used_ = n;
    }
    void swap(Memory& o) {
        std::swap(data_, o.data_);
        std::swap(bytes_, o.bytes_);
        std::swap(used_, o.used_);
    }

private:
    Meter& meter_;
    SearchWorkspace::Block* home_;
    std::unique_ptr<std::byte[]> data_;
    size_t bytes_ = 0;  // of data_
    size_t used_ = 0;   // asked for, and metered
};

// A buffer of trivially copyable values in a Memory. It never shrinks.
template <class T>
class Buffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    explicit Buffer(Meter& m, SearchWorkspace::Block* home = nullptr) : mem_(m, home) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Room for n values; what was there before is kept.
    void reserve(size_t n) {
        if (n <= cap_) return;
        size_t cap = std::max<size_t>({16, n, cap_ * 2});
        mem_.reserve(cap * sizeof(T), size_ * sizeof(T));
        cap_ = cap;
    }
    void push(T v) {
        if (size_ == cap_) [[unlikely]] reserve(size_ + 1);
        data()[size_++] = v;
    }
    void resize(size_t n) {
        reserve(n);
        size_ = n;
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    T* data() { return reinterpret_cast<T*>(mem_.get()); }
    const T* data() const { return reinterpret_cast<const T*>(mem_.get()); }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    void swap(Buffer& o) {
        mem_.swap(o.mem_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
    }

private:
    Memory mem_;
    size_t size_ = 0;
    size_t cap_ = 0;
};

// Which workspace block each buffer of a search uses.
enum class Scratch : int { kAll, kKeys, kAhead, kStates, kNextKeys, kNextAhead, kNextStates, kSlots, kFound, kMove };
inline SearchWorkspace::Block* scratch(SearchWorkspace* w, Scratch s) {
    static_assert(int(Scratch::kMove) < SearchWorkspace::kBlocks);
    return w ? &w->block(int(s)) : nullptr;
}

template <class Key>
inline uint64_t mix(Key k) {
    if constexpr (std::is_same_v<Key, uint64_t>) {
        return k * 0x9E3779B97F4A7C15ull;
    } else {
        uint64_t lo = uint64_t(k), hi = uint64_t(k >> 64);
        return (lo ^ (hi * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    }
}

// How a level table keeps a key and its moves back in a slot. Wide slots hold both whole, with an
// all-ones key (which no key can be: keys never use the top bit) marking an empty slot. Packed
// slots hold both in one 64-bit word when they fit: the key, a tag bit set in every slot in use,
// and the moves above them; an empty slot is zero.
template <class Key>
struct WideSlots {
    struct Entry {
        Key key;
        MoveSet back;
    };
    int keyBits = 0;
    static Entry empty() { return Entry{~Key(0), 0}; }
    static bool isEmpty(const Entry& e) { return e.key == ~Key(0); }
    // No tag: the key alone tells a slot in use from an empty one.
    static Key tagged(Key k) { return k; }
    Key probeKeyOf(const Entry& e) const { return e.key; }
    Key keyOf(const Entry& e) const { return e.key; }
    MoveSet backOf(const Entry& e) const { return e.back; }
    // The moves `back` as they are ORed into an entry.
    Entry backBits(MoveSet back) const { return Entry{0, back}; }
    // The slot holds a key, and not k.
    static bool holdsOther(const Entry& e, Key k) { return e.key != k && !isEmpty(e); }
    // e, empty or holding k, with k and the moves `back` in it.
    static Entry merge(const Entry& e, Key k, const Entry& back) { return Entry{k, e.back | back.back}; }
};

struct PackedSlots {
    using Entry = uint64_t;
    int keyBits = 0;
    uint64_t tag = uint64_t(1) << keyBits;  // in every slot that holds a key
    uint64_t keyMask = tag - 1;
    uint64_t probeMask = keyMask | tag;
    static Entry empty() { return 0; }
    static bool isEmpty(Entry e) { return e == 0; }
    // A key as the table holds it: tagged, so that no key looks like an empty slot.
    uint64_t tagged(uint64_t k) const { return k | tag; }
    uint64_t probeKeyOf(Entry e) const { return e & probeMask; }
    uint64_t keyOf(Entry e) const { return e & keyMask; }
    MoveSet backOf(Entry e) const { return e >> (keyBits + 1); }
    Entry backBits(MoveSet back) const { return back << (keyBits + 1); }
    // The slot holds a key, and not the tagged key t: its key and tag are neither all clear nor
    // t's. One test with no branch inside, since only its outcome, another key there, is rare.
    bool holdsOther(Entry e, uint64_t t) const {
        const uint64_t held = e & probeMask;
        return std::min(held, held ^ t) != 0;
    }
    static Entry merge(Entry e, uint64_t t, Entry back) { return e | t | back; }
};

// The level being found: an open-addressing table (linear probing) of the keys found so far, each
// with the moves that lead from it back into the level that found it, and the list of their slots
// in the order they were found, each with the state of the level expanded and the move that found
// it.
//
// While a level is expanded the table's working state is a Cursor held by the caller, a plain
// value the compiler keeps in registers: stores into the slots cannot alias it.
template <class Key, class Slots>
class LevelTable {
public:
    using Entry = typename Slots::Entry;
    struct Cursor {
        Entry* slots;
        size_t mask;
        int shift;
        uint64_t* found;  // per key found, in order: its slot, and above bit 32 the state that found it
        uint8_t* move;    // and the move that found it
        size_t count;
        size_t limit;     // found has room for limit + 1
        Slots layout;

        size_t slot(Key k) const { return size_t(mix(k) >> shift); }
    };

    LevelTable(Meter& m, Slots layout, SearchWorkspace* w)
        : meter_(m),
          layout_(layout),
          slots_(m, scratch(w, Scratch::kSlots)),
          found_(m, scratch(w, Scratch::kFound)),
          move_(m, scratch(w, Scratch::kMove)) {}
    LevelTable(const LevelTable&) = delete;
    LevelTable& operator=(const LevelTable&) = delete;

    const Slots& layout() const { return layout_; }

    // Starts a level of about `expected` keys. The table must be empty (see take).
    Cursor begin(size_t expected) {
        // A probe past another key's slot costs more than the room that avoids it: an eighth full
        // while the table fits the core's own cache, a quarter full beyond that, where the room
        // is what the working memory per layout is made of.
        size_t want = 64;
        while (want < expected * 8 && want * sizeof(Entry) < kCacheBytes) want <<= 1;
        while (want < expected * 4) want <<= 1;
        if (want > allocated_) allocate(want);
        return cursor(want, 0);
    }

    // Twice the slots; the level found so far moves along, keeping its order.
    [[gnu::noinline]] Cursor grow(Cursor c) {
        size_t n = (c.mask + 1) * 2;
        Memory old(meter_, nullptr);
        old.swap(slots_);
        allocate(n);  // the meter sees the old slots until they go below
        const Entry* was = reinterpret_cast<const Entry*>(old.get());
        Cursor g = cursor(n, c.count);
        for (size_t j = 0; j < c.count; ++j) {
            Entry s = was[uint32_t(g.found[j])];
            size_t i = g.slot(layout_.probeKeyOf(s));
            while (!Slots::isEmpty(g.slots[i])) i = (i + 1) & g.mask;
            g.slots[i] = s;
            g.found[j] = (g.found[j] & ~uint64_t(0xFFFFFFFF)) | i;
        }
        return g;
    }

    // Empties the slot of the j-th key found with cursor c, giving what it held.
    Entry take(const Cursor& c, size_t j) const {
        Entry& s = c.slots[uint32_t(c.found[j])];
        const Entry e = s;
        s = Slots::empty();
        return e;
    }
    // The state of the level expanded that found the j-th key.
    static size_t finder(const Cursor& c, size_t j) { return size_t(c.found[j] >> 32); }

private:
    // n empty slots, none kept from before.
    void allocate(size_t n) {
        slots_.reserve(n * sizeof(Entry), 0);
        Entry* s = reinterpret_cast<Entry*>(slots_.get());
        std::fill(s, s + n, Slots::empty());
        allocated_ = n;
    }
    // A cursor over the first n slots (a power of two) holding `count` keys.
    Cursor cursor(size_t n, size_t count) {
        assert(n <= (size_t(1) << 32) && "a level too large to record");
        size_t limit = n / 2;  // at most half full
        found_.resize(std::max(found_.size(), limit + 1));
        move_.resize(found_.size());
        return Cursor{reinterpret_cast<Entry*>(slots_.get()), n - 1, 64 - std::countr_zero(n), found_.data(),
                      move_.data(), count, limit, layout_};
    }

    Meter& meter_;
    Slots layout_;
    Memory slots_;
    size_t allocated_ = 0;  // slots in slots_
    Buffer<uint64_t> found_;
    Buffer<uint8_t> move_;
};

// A plain open-addressing set of keys, for the searches that are not level by level.
template <class Key>
class KeySet {
public:
    static constexpr Key kEmpty = ~Key(0);
    explicit KeySet(size_t expected) {
        size_t n = 64;
        while (n < expected * 2) n <<= 1;
        resize(n);
    }
    // True when the key was not there yet.
    bool insert(Key k) {
        size_t i = find(k);
        if (slots_[i] == k) return false;
        slots_[i] = k;
        if (++count_ * 2 > slots_.size()) {
            std::vector<Key> old;
            old.swap(slots_);
            resize(old.size() * 2);
            for (Key o : old)
                if (o != kEmpty) slots_[find(o)] = o;
        }
        return true;
    }

private:
    // The slot holding k, or the empty slot where it would go.
    size_t find(Key k) const {
        size_t i = size_t(mix(k) >> shift_);
        while (slots_[i] != kEmpty && slots_[i] != k) i = (i + 1) & mask_;
        return i;
    }
    void resize(size_t n) {
        slots_.assign(n, kEmpty);
        mask_ = n - 1;
        shift_ = 64 - std::countr_zero(n);
    }
    std::vector<Key> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t count_ = 0;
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
    int shift[kMaxBlocks];  // of the block's field in a key
    int bits[kMaxBlocks];   // of that field: enough for positions 0 .. maxPos
    unsigned field[kMaxBlocks];  // (1 << bits) - 1
    int maxPos[kMaxBlocks];
    int len[kMaxBlocks];
    bool vertical[kMaxBlocks];
    int line[kMaxBlocks];  // rows 0 .. height - 1, then columns
    int totalBits = 0;
};

Geometry measure(const Layout& lay) {
    Geometry g;
    g.width = lay.width;
    g.height = lay.height;
    g.error = StateSearch::checkLayout(lay);
    if (!g.error.empty()) return g;
    g.cells = lay.width * lay.height;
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
        g.maxPos[m] = maxPos;
        g.len[m] = L;
        g.vertical[m] = v;
        g.line[m] = v ? lay.height + b.x : b.y;
    }
    // Each field just wide enough for its block's positions, the blocks of one line side by side in
    // the order they stand on it, which never changes: blocks on a line cannot pass.
    std::vector<int> order(size_t(g.nMov));
    for (int m = 0; m < g.nMov; ++m) order[size_t(m)] = m;
    auto pos = [&](int m) {
        const Block& b = lay.blocks[size_t(g.blockOf[m])];
        return g.vertical[m] ? b.y : b.x;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return g.line[a] != g.line[b] ? g.line[a] < g.line[b] : pos(a) < pos(b);
    });
    int shift = 0;
    for (int m : order) {
        g.bits[m] = std::bit_width(unsigned(g.maxPos[m]));
        g.field[m] = (1u << g.bits[m]) - 1;
        g.shift[m] = shift;
        shift += g.bits[m];
    }
    g.totalBits = shift;
    return g;
}

// Move sets kept line by line. The moves of a line's blocks depend on that line alone: on the
// positions of its blocks and on which of its cells are taken. So a state keeps the cells of every
// line, a byte each (bit k for the line's k-th cell): the rows in one word, the columns in another.
// One table lookup per line gives the line's moves. A single-cell move changes two cells of one
// line, so a state's move set follows from its parent's by looking at three lines again: the moved
// block's own and the two lines across it through the cells that changed.
template <class Key>
class LineMoves {
public:
    struct State {
        uint64_t rows, cols;  // byte y: row y's cells taken; byte x: column x's
        MoveSet moves;
    };

    LineMoves(const Layout& start, const Geometry& g) : g_(g) {
        nLines_ = g.height + g.width;
        // A cell in both words: bit x of row y's byte, bit y of column x's.
        auto mark = [](Cells& c, int x, int y) {
            c.rows |= uint64_t(1) << (8 * y + x);
            c.cols |= uint64_t(1) << (8 * x + y);
        };
        for (size_t i = 0; i < start.blocks.size(); ++i) {
            const Block& b = start.blocks[i];
            int L = BlockLogic::lengthOf(b.blockType);
            if (L == 0) continue;
            bool v = BlockLogic::isVertical(b.blockType);
            int m = g.movOf[i];
            auto cellsAt = [&](int p) {  // the block's cells at position p along its line
                Cells c{0, 0};
                for (int k = 0; k < L; ++k) mark(c, v ? b.x : p + k, v ? p + k : b.y);
                return c;
            };
            if (m < 0) {
                Cells c = cellsAt(v ? b.y : b.x);
                base_.rows |= c.rows;
                base_.cols |= c.cols;
                continue;
            }
            for (int p = 0; p < kMaxPos; ++p) cells_[m][p] = p <= g.maxPos[m] ? cellsAt(p) : Cells{0, 0};
        }
        for (int l = 0; l < nLines_; ++l) buildLine(l);
        for (int l = 0; l < nLines_; ++l) lines_[size_t(l)].config = config_.data() + lines_[size_t(l)].configAt;
        // Each move from each position: the two cells it changes and the three lines to look at.
        steps_.assign(size_t(2 * g.nMov * kMaxPos), Step{});
        for (int m = 0; m < g.nMov; ++m) {
            moveShift_[2 * m] = moveShift_[2 * m + 1] = g.shift[m];
            moveField_[2 * m] = moveField_[2 * m + 1] = g.field[m];
        }
        for (int m = 0; m < g.nMov; ++m) {
            const Block& b = start.blocks[size_t(g.blockOf[m])];
            const bool v = g.vertical[m];
            const int L = g.len[m];
            for (int dir = 0; dir < 2; ++dir) {
                for (int p = 0; p < kMaxPos; ++p) {
                    if (dir == 0 ? p < 1 || p > g.maxPos[m] : p >= g.maxPos[m]) continue;
                    int entered = dir == 0 ? p - 1 : p + L, left = dir == 0 ? p + L - 1 : p;
                    int ex = v ? b.x : entered, ey = v ? entered : b.y;
                    int lx = v ? b.x : left, ly = v ? left : b.y;
                    Step& s = steps_[size_t((2 * m + dir) * kMaxPos + p)];
                    Cells flip{0, 0};
                    mark(flip, ex, ey);
                    mark(flip, lx, ly);
                    s.rows = flip.rows;
                    s.cols = flip.cols;
                    s.line[0] = uint8_t(g.line[m]);
                    s.line[1] = uint8_t(v ? ey : g.height + ex);
                    s.line[2] = uint8_t(v ? ly : g.height + lx);
                }
            }
        }
        for (Step& s : steps_) s.own = lines_[s.line[0]].own | lines_[s.line[1]].own | lines_[s.line[2]].own;
    }

    // The state of a key, worked out from nothing.
    State of(Key key) const {
        State s{base_.rows, base_.cols, 0};
        for (int m = 0; m < g_.nMov; ++m) {
            const Cells& c = cells_[m][unsigned(key >> g_.shift[m]) & g_.field[m]];
            s.rows |= c.rows;
            s.cols |= c.cols;
        }
        for (int l = 0; l < nLines_; ++l) s.moves |= lineMoves(lines_[size_t(l)], key, s.rows, s.cols);
        return s;
    }

    // The state of `child`, reached from `parent` (whose key is parentKey) by `move`.
    __attribute__((always_inline)) State after(const State& parent, Key parentKey, Key child, int move) const {
        const Step& st = steps_[size_t(move * kMaxPos) + (unsigned(parentKey >> moveShift_[move]) & moveField_[move])];
        const uint64_t rows = parent.rows ^ st.rows, cols = parent.cols ^ st.cols;
        const Line& a = lines_[st.line[0]];
        const Line& b = lines_[st.line[1]];
        const Line& c = lines_[st.line[2]];
        MoveSet moves = parent.moves & ~st.own;
        moves |= lineMoves(a, child, rows, cols) | lineMoves(b, child, rows, cols) | lineMoves(c, child, rows, cols);
        return State{rows, cols, moves};
    }

private:
    struct Cells {
        uint64_t rows, cols;
    };
    struct Line {
        const uint32_t* config = nullptr;  // the line's part of config_
        MoveSet own = 0;                   // the moves of the line's blocks
        uint32_t fields = 0;               // mask of the line's fields, shifted down
        uint8_t shift = 0;                 // key bit of the line's first field
        uint8_t cellShift = 0;             // of the line's byte in rows or cols
        bool byCols = false;               // a column
        uint32_t configAt = 0;             // where `config` points, while the lines are built
    };
    struct Step {
        uint64_t rows = 0, cols = 0;  // the cells the move changes
        MoveSet own = 0;              // the moves of the three lines' blocks
        uint8_t line[3] = {0, 0, 0};
    };

    // l.config[the line's fields] is where in moves_ the moves of that placement of the line's
    // blocks start, one entry for every set of the line's cells taken (2^length of them).
    __attribute__((always_inline)) MoveSet lineMoves(const Line& l, Key key, uint64_t rows, uint64_t cols) const {
        uint32_t cells = uint32_t(((l.byCols ? cols : rows) >> l.cellShift) & 0xFF);
        return moves_[l.config[unsigned(key >> l.shift) & l.fields] + cells];
    }

    void buildLine(int id) {
        const int W = g_.width, H = g_.height;
        Line& l = lines_[size_t(id)];
        const bool byCols = id >= H;
        l.byCols = byCols;
        l.cellShift = uint8_t(8 * (byCols ? id - H : id));
        l.configAt = uint32_t(config_.size());
        std::vector<int> blocks;  // the line's movable blocks, in field order
        for (int m = 0; m < g_.nMov; ++m)
            if (g_.line[m] == id) blocks.push_back(m);
        std::sort(blocks.begin(), blocks.end(), [&](int a, int b) { return g_.shift[a] < g_.shift[b]; });
        if (blocks.empty()) {  // nothing moves along it: never any moves
            config_.push_back(uint32_t(moves_.size()));
            moves_.resize(moves_.size() + (size_t(1) << (byCols ? H : W)), 0);
            return;
        }
        const int N = byCols ? H : W;
        const unsigned all = 1u << N;
        l.shift = uint8_t(g_.shift[blocks[0]]);
        int width = 0;
        for (int m : blocks) width += g_.bits[m];
        l.fields = (1u << width) - 1;
        for (int m : blocks) l.own |= MoveSet(3) << (2 * m);
        config_.resize(config_.size() + size_t(l.fields) + 1, 0);
        // Every placement of the blocks in their order, and for each the moves under every set of
        // the line's cells taken. A move off the line tests the cell just past it, never free.
        std::vector<int> pos(blocks.size());
        // Block i goes at `from` or later; its field starts at bit `bit` of the line's fields.
        auto place = [&](auto&& self, size_t i, int from, int bit, unsigned fields) -> void {
            if (i == blocks.size()) {
                const size_t at = moves_.size();
                config_[l.configAt + fields] = uint32_t(at);
                moves_.resize(at + all, 0);
                unsigned own = 0, toMinus[kMaxPos], toPlus[kMaxPos];
                for (size_t k = 0; k < blocks.size(); ++k) {
                    own |= ((1u << g_.len[blocks[k]]) - 1) << pos[k];
                    toMinus[k] = pos[k] > 0 ? 1u << (pos[k] - 1) : all;
                    toPlus[k] = 1u << (pos[k] + g_.len[blocks[k]]);  // all when it ends the line
                }
                // Only the sets with the blocks' own cells taken ever occur: go through the
                // subsets of the other cells.
                const unsigned others = (all - 1) & ~own;
                for (unsigned sub = others;; sub = (sub - 1) & others) {
                    const unsigned taken = own | sub | all;
                    MoveSet set = 0;
                    for (size_t k = 0; k < blocks.size(); ++k) {
                        set |= MoveSet((taken & toMinus[k]) == 0) << (2 * blocks[k]);
                        set |= MoveSet((taken & toPlus[k]) == 0) << (2 * blocks[k] + 1);
                    }
                    moves_[at + (own | sub)] = set;
                    if (sub == 0) break;
                }
                return;
            }
            int rest = 0;
            for (size_t k = i + 1; k < blocks.size(); ++k) rest += g_.len[blocks[k]];
            for (int p = from; p + g_.len[blocks[i]] + rest <= N; ++p) {
                pos[i] = p;
                self(self, i + 1, p + g_.len[blocks[i]], bit + g_.bits[blocks[i]], fields | unsigned(p) << bit);
            }
        };
        place(place, 0, 0, 0, 0);
    }

    const Geometry& g_;
    int nLines_ = 0;
    Cells base_{0, 0};  // the blocks that never move
    Cells cells_[kMaxBlocks][kMaxPos];
    std::array<Line, 16> lines_;
    std::vector<uint32_t> config_;
    std::vector<MoveSet> moves_;
    std::vector<Step> steps_;  // [move * kMaxPos + position before the move]
    int moveShift_[2 * kMaxBlocks] = {};  // the field of the block a move moves
    unsigned moveField_[2 * kMaxBlocks] = {};
};

// Breadth-first search over keys, level by level. Each state carries the set of its moves that
// lead back into the level before it, which are all its moves that do, since every state of that
// level was expanded; the rest lead into the next level (a single-cell move changes the parity of
// the coordinate sum, so a neighbour of level d is in d - 1 or d + 1). So a level is found with
// one table of the level itself, each move is looked at from one end only, and the order of
// discovery is the plain search's: earlier states first, then lower block index, then -1 before +1.
template <class Key, class Slots>
class Search {
public:
    using State = typename LineMoves<Key>::State;
    using Table = LevelTable<Key, Slots>;

    Search(const Layout& start, const Geometry& g, SearchWorkspace* workspace)
        : start_(start), g_(g), moves_(start, g), workspace_(workspace) {
        startKey_ = 0;
        for (int m = 0; m < g.nMov; ++m) {
            const Block& b = start.blocks[size_t(g.blockOf[m])];
            Key step = Key(1) << g.shift[m];
            startKey_ |= Key(g.vertical[m] ? b.y : b.x) << g.shift[m];
            delta_[2 * m] = Key(0) - step;  // wraps: adding it subtracts one step
            delta_[2 * m + 1] = step;
            field_[m] = Key(g.field[m]) << g.shift[m];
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
                    targetMinus_ = MoveSet(1) << (2 * m);
                    targetPlus_ = MoveSet(2) << (2 * m);
                    targetMinusDelta_ = delta_[2 * m];
                    targetPlusDelta_ = delta_[2 * m + 1];
                }
            } else if (b.x == b.targetX && b.y == b.targetY) {
                goalBits_ = 0;  // a target that never moves and stands on its goal
            }
        }
    }

    // The path, empty when there is none.
    std::vector<Layout> solve() const {
        if (isGoal(startKey_)) return solveFromGoal();
        if (goalMask_ == 0) return {};  // the goal can never be reached
        Meter meter;
        // every state in generation order, levels one after another
        Buffer<Key> all(meter, scratch(workspace_, Scratch::kAll));
        Level cur(meter, workspace_, false), next(meter, workspace_, true);
        Table table(meter, Slots{g_.totalBits}, workspace_);
        std::vector<size_t> levelStart{0, 1};
        all.push(startKey_);
        cur.start(startKey_, moves_.of(startKey_));
        for (int d = 0;; ++d) {
            size_t from = levelStart[size_t(d)], to = levelStart[size_t(d) + 1];
            if (from == to) return {};
            const size_t expected = expectNext(to - from, d > 0 ? from - levelStart[size_t(d) - 1] : 1);
            // The plain search tests each layout as it generates it, so the first state of the
            // level with a move onto the goal is where its path comes from. Only the target's moves
            // can reach the goal from a state that is not on it, and only one of them can.
            for (size_t i = 0; i < cur.keys.size(); ++i) {
                const Key key = cur.keys[i];
                const MoveSet mv = cur.ahead[i];
                if (reachesGoal(key, mv)) [[unlikely]] {
                    Key goal = (mv & targetMinus_) && isGoal(key + targetMinusDelta_) ? key + targetMinusDelta_
                                                                                       : key + targetPlusDelta_;
                    return path(all, levelStart, d, from + i, goal);
                }
            }
            auto cursor = table.begin(expected);
            expandLevel(cur, table, cursor, next);
            const size_t had = all.size();
            all.resize(had + next.keys.size());
            std::copy(next.keys.data(), next.keys.data() + next.keys.size(), all.data() + had);
            cur.swap(next);
            levelStart.push_back(all.size());
        }
    }

    StateSearch::Walk walk(PuzzleRandom* pick, bool keepFarthest, size_t maxStates) const {
        StateSearch::Walk w;
        Meter meter;
        Level cur(meter, workspace_, false), next(meter, workspace_, true);
        Table table(meter, Slots{g_.totalBits}, workspace_);
        cur.start(startKey_, moves_.of(startKey_));
        size_t states = 1, before = 1;
        int d = 0;
        while (true) {
            size_t n = cur.keys.size();
            const size_t expected = expectNext(n, before);
            auto cursor = table.begin(expected);
            expandLevel(cur, table, cursor, next);
            if (cursor.count == 0) break;
            states += cursor.count;
            before = n;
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
        w.farthestCount = cur.keys.size();
        if (keepFarthest) {
            for (size_t j = 0; j < cur.keys.size(); ++j) {
                w.farthest.push_back(build(cur.keys[j]));
                w.farthest.back().complex = d;
            }
        }
        if (pick) {
            // The draw is taken even when the start is all there is (a level of one).
            size_t i = size_t(pick->drawMod(int32_t(cur.keys.size())));
            if (d == 0) {
                w.picked = start_;
            } else {
                w.picked = build(cur.keys[i]);
                w.picked->complex = d;
            }
        }
        return w;
    }

    StateSearch::Hardest hardest(size_t maxStates) const {
        StateSearch::Hardest h;
        KeySet<Key> seen(1024);
        std::vector<Key> all{startKey_};
        seen.insert(startKey_);
        for (size_t j = 0; j < all.size(); ++j) {
            forEachMove(all[j], [&](Key k) {
                if (seen.insert(k)) all.push_back(k);
            });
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
        while (!frontier.empty()) {
            next.clear();
            for (Key c : frontier) {
                forEachMove(c, [&](Key k) {
                    int& dd = dist[index(k)];
                    if (dd < 0) {
                        dd = d + 1;
                        next.push_back(k);
                    }
                });
            }
            if (next.empty()) break;
            ++d;
            frontier.swap(next);
        }
        // The first layout of the walk order at that distance, so the choice does not depend on
        // the order goals were found in.
        Key far = startKey_;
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
    using Cursor = typename Table::Cursor;

    // The states of one level in generation order: keys, the moves that lead on into the next
    // level (all but those back into the level before), and their occupancy and move sets.
    struct Level {
        Buffer<Key> keys;
        Buffer<MoveSet> ahead;  // the moves that lead into the next level
        Buffer<State> states;
        Level(Meter& m, SearchWorkspace* w, bool second)
            : keys(m, scratch(w, second ? Scratch::kNextKeys : Scratch::kKeys)),
              ahead(m, scratch(w, second ? Scratch::kNextAhead : Scratch::kAhead)),
              states(m, scratch(w, second ? Scratch::kNextStates : Scratch::kStates)) {}
        void start(Key k, const State& s) {
            keys.push(k);
            ahead.push(s.moves);
            states.push(s);
        }
        void swap(Level& o) {
            keys.swap(o.keys);
            ahead.swap(o.ahead);
            states.swap(o.states);
        }
    };

    // Expands level `cur` into `next` through the table behind cursor c, in three loops. The first
    // only finds the keys: each move ORs its key and its way back into the key's slot and notes
    // where it looked, the state and the move, at the end of the list of keys found, and the
    // count takes the note only when the slot was empty. Nothing in it branches on whether a key
    // is new, which is as good as random (about one move in five), and a wrong guess there would
    // cost the wait for the slot's load on top of the restart. The second reads the new keys and
    // their moves back out of the table, loads that do not wait on one another; the third works
    // out each new state's occupancy and moves from the state and the move that found it.
    void expandLevel(const Level& cur, Table& table, Cursor& cursor, Level& next) const {
        using Entry = typename Table::Entry;
        const Key* keys = cur.keys.data();
        const MoveSet* ahead = cur.ahead.data();
        const State* states = cur.states.data();
        const size_t n = cur.keys.size();
        Key delta[2 * kMaxBlocks];
        Entry reverse[2 * kMaxBlocks];
        std::copy(delta_, delta_ + 2 * g_.nMov, delta);
        for (int b = 0; b < 2 * g_.nMov; ++b) reverse[b] = table.layout().backBits(reverseOf(b));
        Cursor c = cursor;  // a local copy stays in registers
        for (size_t i = 0; i < n; ++i) {
            const Key key = c.layout.tagged(keys[i]);
            const uint64_t finder = uint64_t(i) << 32;
            for (MoveSet mv = ahead[i]; mv; mv &= mv - 1) {
                const unsigned b = unsigned(std::countr_zero(mv));
                const Key k = key + delta[b];
                size_t at = c.slot(k);
                Entry e = c.slots[at];
                if (c.layout.holdsOther(e, k)) [[unlikely]] {
                    do {
                        at = (at + 1) & c.mask;
                        e = c.slots[at];
                    } while (c.layout.holdsOther(e, k));
                }
                c.slots[at] = Slots::merge(e, k, reverse[b]);
                c.found[c.count] = finder | at;
                c.move[c.count] = uint8_t(b);
                c.count += size_t(Slots::isEmpty(e));
                if (c.count > c.limit) [[unlikely]] c = table.grow(c);
            }
        }
        next.keys.resize(c.count);
        next.states.resize(c.count);
        next.ahead.resize(c.count);
        for (size_t j = 0; j < c.count; ++j) {
            const Entry e = table.take(c, j);
            next.keys[j] = c.layout.keyOf(e);
            next.ahead[j] = c.layout.backOf(e);  // the moves back, until the state is known
        }
        for (size_t j = 0; j < c.count; ++j) {
            const size_t p = Table::finder(c, j);
            const Key k = next.keys[j];
            next.states[j] = moves_.after(states[p], keys[p], k, c.move[j]);
            next.ahead[j] = next.states[j].moves & ~next.ahead[j];
        }
        cursor = c;
    }

    static int topBit(Key x) {
        if constexpr (std::is_same_v<Key, uint64_t>) {
            return 63 - std::countl_zero(x);
        } else {
            uint64_t hi = uint64_t(x >> 64);
            return hi ? 127 - std::countl_zero(hi) : 63 - std::countl_zero(uint64_t(x));
        }
    }

    // True when one of the moves in `set` takes the target from `key` onto its goal.
    bool reachesGoal(Key key, MoveSet set) const {
        return (bool(set & targetMinus_) & isGoal(key + targetMinusDelta_)) |
               (bool(set & targetPlus_) & isGoal(key + targetPlusDelta_));
    }

    // The size of level d + 1 if it grows as level d did (levels rarely grow more than fourfold).
    static size_t expectNext(size_t n, size_t before) {
        return std::min(n * n / std::max<size_t>(before, 1), n * 4) + n / 4 + 16;
    }

    template <class F>
    void forEachMove(Key key, F&& f) const {
        for (MoveSet mv = moves_.of(key).moves; mv; mv &= mv - 1) f(Key(key + delta_[std::countr_zero(mv)]));
    }

    bool isGoal(Key k) const { return (k & goalMask_) == goalBits_; }

    // The start stands on its goal, so the first goal is among the first two levels: a move of
    // the start that keeps the target where it is, or else a move of the first state of level one,
    // whose moves lead back to the start.
    std::vector<Layout> solveFromGoal() const {
        Key first = startKey_;
        bool any = false;
        std::vector<Key> keys{startKey_};
        forEachMove(startKey_, [&](Key k) {
            if (!any) first = k;
            any = true;
            if (keys.size() == 1 && isGoal(k)) keys.push_back(k);
        });
        if (!any) return {};
        if (keys.size() == 1) {
            keys.push_back(first);
            forEachMove(first, [&](Key k) {
                if (keys.size() == 2 && isGoal(k)) keys.push_back(k);
            });
        }
        return layouts(keys);
    }

    // Two keys one single-cell move apart.
    bool adjacent(Key a, Key b) const {
        Key x = a ^ b;
        if (x == 0) return false;
        const int top = topBit(x);
        if (top >= g_.totalBits) return false;
        int m = bitOwner_[top];
        if ((x & ~field_[m]) != 0) return false;
        int pa = int(unsigned(a >> g_.shift[m]) & g_.field[m]);
        int pb = int(unsigned(b >> g_.shift[m]) & g_.field[m]);
        return pa - pb == 1 || pb - pa == 1;
    }

    Layout build(Key k) const {
        std::vector<Block> blocks = start_.blocks;
        for (int m = 0; m < g_.nMov; ++m) {
            Block& b = blocks[size_t(g_.blockOf[m])];
            int p = int(unsigned(k >> g_.shift[m]) & g_.field[m]);
            (g_.vertical[m] ? b.y : b.x) = p;
        }
        return Layout(blocks, start_.width, start_.height);
    }

    // The path ending in `goal`, generated from all[j] of level d. Each state's parent is the
    // first state of the level before that reaches it, as in the plain search.
    std::vector<Layout> path(const Buffer<Key>& all, const std::vector<size_t>& levelStart, int d, size_t j,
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
        return layouts(keys);
    }

    // Layouts for a path of keys starting at the start, each linked to the one before.
    std::vector<Layout> layouts(const std::vector<Key>& keys) const {
        std::vector<Layout> out;
        out.reserve(keys.size());
        out.push_back(start_.clone());
        for (size_t i = 1; i < keys.size(); ++i) out.push_back(build(keys[i]));
        for (size_t i = 1; i < out.size(); ++i) out[i].parent = &out[i - 1];
        return out;
    }

    const Layout& start_;
    const Geometry& g_;
    LineMoves<Key> moves_;
    SearchWorkspace* workspace_;
    Key startKey_ = 0;
    Key delta_[2 * kMaxBlocks] = {};
    Key field_[kMaxBlocks] = {};
    int bitOwner_[128] = {};
    Key goalMask_ = 0, goalBits_ = 0;
    MoveSet targetMinus_ = 0, targetPlus_ = 0;  // the target's two moves
    Key targetMinusDelta_ = 0, targetPlusDelta_ = 0;
};

// Runs f.template operator()<Key, Slots>() with the narrowest key that holds every field and the
// narrowest level table slots that hold a key with its moves.
template <class F>
auto dispatch(const Geometry& g, F&& f) {
    if (g.totalBits + 1 + 2 * g.nMov <= 64) return f.template operator()<uint64_t, PackedSlots>();
    if (g.totalBits <= 63) return f.template operator()<uint64_t, WideSlots<uint64_t>>();
    return f.template operator()<u128, WideSlots<u128>>();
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
            const int64_t x = v ? b.x : int64_t(b.x) + k, y = v ? int64_t(b.y) + k : b.y;
            if (x < 0 || y < 0 || x >= lay.width || y >= lay.height)
                return "block " + std::to_string(i) + " leaves the board";
            int& o = owner[size_t(y * lay.width + x)];
            if (o >= 0) return "blocks " + std::to_string(o) + " and " + std::to_string(i) + " overlap";
            o = int(i);
        }
    }
    return {};
}

std::optional<std::vector<BlockLogic::Layout>> StateSearch::solve(const Layout& start, SearchWorkspace* workspace) {
    Geometry g = measure(start);
    if (!g.error.empty()) return std::nullopt;
    std::vector<Layout> p = dispatch(g, [&]<class K, class S>() { return Search<K, S>(start, g, workspace).solve(); });
    if (p.empty()) return std::nullopt;
    return p;
}

StateSearch::Walk StateSearch::walk(const Layout& start, PuzzleRandom* pick, bool keepFarthest, size_t maxStates,
                                    SearchWorkspace* workspace) {
    Geometry g = measure(start);
    if (!g.error.empty()) return Walk{};
    return dispatch(g, [&]<class K, class S>() {
        return Search<K, S>(start, g, workspace).walk(pick, keepFarthest, maxStates);
    });
}

StateSearch::Hardest StateSearch::hardest(const Layout& start, size_t maxStates) {
    Geometry g = measure(start);
    if (!g.error.empty()) return Hardest{};
    return dispatch(g, [&]<class K, class S>() { return Search<K, S>(start, g, nullptr).hardest(maxStates); });
}

}  // namespace tarvo
