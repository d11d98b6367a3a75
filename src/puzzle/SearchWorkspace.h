#pragma once
// Memory that searches work in, kept from one search to the next. A caller that searches again
// and again (the hints of a level, the benchmarks) keeps one, so that a search does not start on
// fresh pages each time: on this kind of machine a page's first touch costs several microseconds.
// It changes no result. One search at a time uses it; a copy starts empty.

#include <array>
#include <cstddef>
#include <memory>

namespace tarvo {

class SearchWorkspace {
public:
    // A block of memory and its size in bytes; empty until a search leaves one behind.
    struct Block {
        std::unique_ptr<std::byte[]> data;
        size_t bytes = 0;
    };
    static constexpr int kBlocks = 12;

    SearchWorkspace() = default;
    SearchWorkspace(const SearchWorkspace&) {}
    SearchWorkspace& operator=(const SearchWorkspace&) { return *this; }
    SearchWorkspace(SearchWorkspace&&) noexcept = default;
    SearchWorkspace& operator=(SearchWorkspace&&) noexcept = default;

    // Block i (0 <= i < kBlocks), each for one of a search's buffers.
    Block& block(int i) { return blocks_[size_t(i)]; }
    // Bytes held between searches.
    size_t bytes() const;

private:
    std::array<Block, kBlocks> blocks_;
};

}  // namespace tarvo
