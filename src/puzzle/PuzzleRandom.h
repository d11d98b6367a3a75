#pragma once
// The puzzle generator's own seedable integer generator: each draw is a non-negative 32-bit
// integer. Kept here so the puzzle model needs nothing from the runtime.

#include <cstdint>
#include <random>

namespace tarvo {

class PuzzleRandom {
public:
    explicit PuzzleRandom(uint64_t seed) : engine_(seed) {}
    // Seeded from the clock, for generators nobody should be able to predict.
    static PuzzleRandom fromClock();

    int32_t draw() { return static_cast<int32_t>(engine_() >> 33); }
    // draw mod n, for n > 0.
    int32_t drawMod(int32_t n) { return draw() % n; }

private:
    std::mt19937_64 engine_;
};

}  // namespace tarvo
