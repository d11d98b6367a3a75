// The canvas's shape fill splits every outline into triangles once per draw: a round rectangle or
// a circle (convex, the common case: a fan) and a star (cut ear by ear).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/Triangulation.h"

namespace {

using tarvo::Triangulation;
using tarvo::Vec2;

std::vector<Vec2> ring(int n, float inner) {
    std::vector<Vec2> p;
    for (int k = 0; k < n; ++k) {
        float a = float(k) * 2 * 3.14159265f / float(n);
        float r = (inner > 0 && k % 2) ? inner : 1.f;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

void BM_FillCircle28(benchmark::State& state) {
    auto p = ring(28, 0);
    for (auto _ : state) benchmark::DoNotOptimize(Triangulation::indices(p));
}
BENCHMARK(BM_FillCircle28);

void BM_FillStar10(benchmark::State& state) {
    auto p = ring(10, 0.45f);
    for (auto _ : state) benchmark::DoNotOptimize(Triangulation::indices(p));
}
BENCHMARK(BM_FillStar10);

void BM_FillStar40(benchmark::State& state) {
    auto p = ring(40, 0.6f);
    for (auto _ : state) benchmark::DoNotOptimize(Triangulation::indices(p));
}
BENCHMARK(BM_FillStar40);

}  // namespace
