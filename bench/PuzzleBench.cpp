// Solver and shuffler timings on the hardest known 6 x 6 positions (data/puzzles/hard.txt):
// line 0 needs 93 single-cell moves, line 6 has the largest reachable set (541,934 layouts).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/BlockLogic.h"
#include "puzzle/HrdMission.h"
#include "puzzle/LayoutOpt.h"
#include "puzzle/SearchWorkspace.h"
#include "puzzle/StateSearch.h"

#include "StepBfs.h"

namespace {

using tarvo::BlockLogic;
using Layout = BlockLogic::Layout;

// Picks line i, counted from 0 over the non-empty lines only. A missing file, an index past the
// end or a line the reader refuses gives a default-constructed Layout instead of an error.
Layout hard(size_t i) {
    std::ifstream in(std::string(TARVO_BENCH_DATA_DIR) + "/puzzles/hard.txt");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    if (i >= lines.size()) return Layout();
    auto r = tarvo::LevelFile::fromLine(lines[i]);
    return r.ok() ? *r.layout : Layout();
}

void BM_FindSolution(benchmark::State& state) {
    BlockLogic logic;
    logic.init(std::make_shared<Layout>(hard(size_t(state.range(0)))));
    size_t moves = 0;
    for (auto _ : state) {
        auto p = logic.findSolution();
        // The path includes the starting layout, so 94 layouts count as 93 moves; when there is no
        // solution the counter shows 0.
        moves = p ? p->size() - 1 : 0;
        benchmark::DoNotOptimize(p);
    }
    state.counters["moves"] = double(moves);
}
BENCHMARK(BM_FindSolution)->Arg(0)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_WalkReachable(benchmark::State& state) {
    Layout start = hard(size_t(state.range(0)));
    tarvo::StateSearch::Walk w;
    tarvo::SearchWorkspace workspace;  // repeated walks reuse their memory
    for (auto _ : state) {
        w = tarvo::StateSearch::walk(start, nullptr, false, 0, &workspace);
        benchmark::DoNotOptimize(w.states);
    }
    state.counters["states"] = double(w.states);
    // The guard keeps a walk that visited no states from dividing by zero.
    state.counters["bytes_per_state"] = w.states ? double(w.peakBytes) / double(w.states) : 0;
    // w.states is the count of a single walk; this flag makes the library multiply it by the
    // iterations before dividing by the time.
    state.counters["states_per_s"] = benchmark::Counter(double(w.states), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WalkReachable)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_ShuffleBlock(benchmark::State& state) {
    Layout start = hard(6);
    // Seeded once, outside the loop: every run draws the same sequence, while successive
    // iterations continue it and so shuffle differently.
    tarvo::PuzzleRandom r(1);
    for (auto _ : state) {
        Layout l = tarvo::LayoutOpt::shuffleBlock(start, r);
        benchmark::DoNotOptimize(l.complex);
    }
}
BENCHMARK(BM_ShuffleBlock)->Unit(benchmark::kMillisecond);

// The solver against the compact breadth-first search (StepBfs) on the same position, the two
// timed one after the other in every iteration so that both see the same spell of the shared
// machine. The ratio is of the lowest times: the figure a quiet core gives.
template <class Solver, class Reference>
void raceStepBfs(benchmark::State& state, Solver&& solver, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    double best = 1e300, bestReference = 1e300;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const size_t mine = solver();
        auto t1 = Clock::now();
        const size_t theirs = reference();
        auto t2 = Clock::now();
        if (mine != theirs) {
            state.SkipWithError("the solver and the compact search disagree");
            return;
        }
        best = std::min(best, ms(t0, t1));
        bestReference = std::min(bestReference, ms(t1, t2));
    }
    state.counters["solver_ms"] = best;
    state.counters["stepbfs_ms"] = bestReference;
    state.counters["ratio"] = bestReference / best;
}

// Line 0: the 93-step position.
void BM_SolveAgainstStepBfs(benchmark::State& state) {
    const Layout start = hard(size_t(state.range(0)));
    tarvo::SearchWorkspace workspace;
    tarvo::bench::StepBfs reference(start);
    raceStepBfs(
        state,
        [&] {
            auto p = tarvo::StateSearch::solve(start, &workspace);
            return p ? p->size() - 1 : 0;
        },
        [&] { return size_t(reference.solve()); });
}
BENCHMARK(BM_SolveAgainstStepBfs)->Arg(0)->Unit(benchmark::kMillisecond);

// Line 6: the largest reachable set.
void BM_WalkAgainstStepBfs(benchmark::State& state) {
    const Layout start = hard(size_t(state.range(0)));
    tarvo::SearchWorkspace workspace;
    tarvo::bench::StepBfs reference(start);
    raceStepBfs(
        state, [&] { return tarvo::StateSearch::walk(start, nullptr, false, 0, &workspace).states; },
        [&] { return reference.walk(); });
}
BENCHMARK(BM_WalkAgainstStepBfs)->Arg(6)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
