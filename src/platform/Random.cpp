#include "platform/Random.h"

#include <chrono>

namespace tarvo {

uint64_t Random::clockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Lemire's multiply-and-reject draw, written out rather than left to the standard library's
    // distribution, whose algorithm differs between libraries: the same seed then gives the same
    // game on every build (the desktop's and the browser's). It is the one the desktop's library
    // uses for this engine, so the draws are the ones it always made.
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    unsigned __int128 product = (unsigned __int128)engine_() * span;
    uint64_t low = uint64_t(product);
    if (low < span) {
        const uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            product = (unsigned __int128)engine_() * span;
            low = uint64_t(product);
        }
    }
    return int(int64_t(a) + int64_t(product >> 64));
}

float Random::rangeF(float a, float b) {
    if (b <= a) return a;
    // Draw on the closed interval by scaling an integer draw, so both ends can appear.
    const uint64_t r = engine_() >> 11;  // 53 bits
    const double unit = static_cast<double>(r) / static_cast<double>((uint64_t{1} << 53) - 1);
    return static_cast<float>(a + (b - a) * unit);
}

}  // namespace tarvo
