#pragma once
// The board of one puzzle: blocks, one complete board state (Layout) with its occupancy grid and
// hashes, and the puzzle of one level run with its solver.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "puzzle/SearchWorkspace.h"

namespace tarvo {

class BlockLogic {
public:
    enum class BlockType : int32_t { NONE = 0, V2 = 1, V3 = 2, H2 = 3, H3 = 4 };

    // Cells a block of this type covers (0 for NONE and unknown values).
    static int lengthOf(BlockType t);
    // Vertical blocks lie along y, horizontal ones along x.
    static bool isVertical(BlockType t) { return t == BlockType::V2 || t == BlockType::V3; }
    static bool isHorizontal(BlockType t) { return t == BlockType::H2 || t == BlockType::H3; }

    class Block {
    public:
        BlockType blockType = BlockType::NONE;
        int32_t x = -1;
        int32_t y = -1;
        int32_t targetX = -1;  // >= 0 marks the target block
        int32_t targetY = -1;

        Block() = default;
        Block(BlockType type, int32_t x_, int32_t y_, int32_t tx = -1, int32_t ty = -1)
            : blockType(type), x(x_), y(y_), targetX(tx), targetY(ty) {}
        Block clone() const { return *this; }
        bool operator==(const Block&) const = default;
    };

    // Occupancy grid: the block type covering each cell, 0 where empty. Stored flat with
    // index x * height + y, so walking the cells in order is x outer, y inner.
    class Grid {
    public:
        Grid() = default;
        // A size that is not positive, or beyond kMaxCells, makes an empty grid (every cell
        // outside): a layout read from outside may carry any numbers.
        static constexpr int64_t kMaxCells = int64_t(1) << 16;
        Grid(int32_t width, int32_t height) {
            if (width > 0 && height > 0 && int64_t(width) * height <= kMaxCells) {
                width_ = width;
                height_ = height;
                cells_.assign(size_t(width) * size_t(height), 0);
            }
        }
        int32_t width() const { return width_; }
        int32_t height() const { return height_; }
        bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
        int32_t& at(int32_t x, int32_t y) { return cells_[size_t(x) * size_t(height_) + size_t(y)]; }
        int32_t at(int32_t x, int32_t y) const { return cells_[size_t(x) * size_t(height_) + size_t(y)]; }
        const std::vector<int32_t>& cells() const { return cells_; }
        bool operator==(const Grid&) const = default;

    private:
        int32_t width_ = 0;
        int32_t height_ = 0;
        std::vector<int32_t> cells_;
    };

    class Layout {
    public:
        int32_t width = 0;
        int32_t height = 0;
        std::vector<Block> blocks;  // owned, in level order
        Grid signs;
        int32_t hash = 0;
        uint64_t uhash = 0;
        int32_t complex = 0;              // distance from the shuffler's start
        const Layout* parent = nullptr;   // not owning; see findSolution
        int32_t best = 0;                 // a level's best step count

        Layout() = default;
        Layout(const std::vector<Block>& blocks, int32_t width, int32_t height);
        // Copies keep everything but the parent link, which would point into someone else's path.
        Layout(const Layout& o);
        Layout& operator=(const Layout& o);
        Layout(Layout&&) noexcept = default;
        Layout& operator=(Layout&&) noexcept = default;

        // Deep copy with grid and hashes recomputed; complex, parent and best start fresh.
        Layout clone() const { return Layout(blocks, width, height); }
        // Recompute grid and hashes after block records were changed in place.
        void reinit();
        bool Equals(const Layout& other) const;
        int32_t GetHashCode() const { return hash; }
        // Index of the first block with targetX >= 0, or -1.
        int targetIndex() const;
        // True when the target block stands on its goal.
        bool solved() const;

    private:
        void compute();
    };

    int32_t width = 6;
    int32_t height = 6;
    std::shared_ptr<Layout> initLayout;
    std::shared_ptr<Layout> currentLayout;

    void init(std::shared_ptr<Layout> il);

    // A shortest way, in single-cell moves, from currentLayout to a layout with the target on its
    // goal: element 0 a copy of the current layout, each next one a single-cell move further,
    // each element's parent the one before it. Nothing when the goal cannot be reached.
    std::optional<std::vector<Layout>> findSolution() const;

private:
    // The solver's memory, kept from one hint to the next.
    mutable SearchWorkspace workspace_;
};

}  // namespace tarvo
