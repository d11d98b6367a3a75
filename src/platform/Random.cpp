#include "platform/Random.h"

#include <chrono>

namespace tarvo {

uint64_t Random::clockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(engine_);
}

float Random::rangeF(float a, float b) {
    if (b <= a) return a;
    // Draw on the closed interval by scaling an integer draw, so both ends can appear.
    const uint64_t r = engine_() >> 11;  // 53 bits
    const double unit = static_cast<double>(r) / static_cast<double>((uint64_t{1} << 53) - 1);
    return static_cast<float>(a + (b - a) * unit);
}

}  // namespace tarvo
