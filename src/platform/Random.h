#pragma once
// A seedable uniform pseudo-random generator. Everything random in the game draws from one it
// was handed, so a seed (--seed) replays a run exactly.

#include <cstdint>
#include <random>

namespace tarvo {

class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    // A seed taken from the clock, for generators the player should not be able to predict.
    static uint64_t clockSeed();

    // A non-negative 32-bit draw (0 to 2^31 - 1).
    int32_t next() { return static_cast<int32_t>(engine_() >> 33); }
    // An integer from [a, b): never b; a when the range is empty.
    int range(int a, int b);
    // A float from [a, b]: either end may come up.
    float rangeF(float a, float b);

private:
    std::mt19937_64 engine_;
};

}  // namespace tarvo
