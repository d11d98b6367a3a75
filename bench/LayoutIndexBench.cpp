// The duplicate test of `hrd check` at 64 k and 1 M level lines: the time per line should stay
// flat as the count grows (it was one comparison per earlier line). The layouts are made by
// placing a few blocks by a counter, so they are distinct but for every 16th, a copy of an
// earlier one; many share the block hash (which ignores x), as real level sets do.

#include <benchmark/benchmark.h>

#include <vector>

#include "puzzle/BlockLogic.h"
#include "puzzle/LayoutIndex.h"

namespace {

using tarvo::BlockLogic;
using Layout = BlockLogic::Layout;

// Layout number n of a 6 x 6 board: the target on row 2, three vertical blocks whose columns and
// rows (0 or 3, clear of the target's row) are n's next digits, then horizontal blocks by its bits.
Layout numbered(size_t n) {
    using T = BlockLogic::BlockType;
    std::vector<BlockLogic::Block> blocks{{T::H2, int32_t(n % 4), 2, 4, 2}};
    n /= 4;
    for (int32_t k = 0; k < 3; ++k, n /= 12) blocks.emplace_back(k == 2 ? T::V3 : T::V2, int32_t(n % 6), (n / 6) % 2 * 3);
    for (size_t i = 0; i < 9 && n > 0; ++i, n /= 2)
        if (n & 1) blocks.emplace_back(T::H2, int32_t(i % 3) * 2, int32_t(i < 3 ? 1 : i < 6 ? 4 : 5));
    return Layout(blocks, 6, 6);
}

void BM_DuplicateLayouts(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    std::vector<Layout> layouts;
    layouts.reserve(count);
    for (size_t i = 0; i < count; ++i) layouts.push_back(numbered(i % 16 == 15 ? i / 2 : i));
    size_t duplicates = 0;
    for (auto _ : state) {
        tarvo::LayoutIndex seen;
        duplicates = 0;
        for (size_t i = 0; i < count; ++i) duplicates += seen.add(i, layouts[i]).has_value();
        benchmark::DoNotOptimize(duplicates);
    }
    state.counters["duplicates"] = double(duplicates);
    state.counters["ns_per_line"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_DuplicateLayouts)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
