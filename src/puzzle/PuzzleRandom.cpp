/*
 * Seeds a generator with the system clock's time since its epoch, counted in nanoseconds.
 */
#include "puzzle/PuzzleRandom.h"

#include <chrono>

namespace tarvo {

PuzzleRandom PuzzleRandom::fromClock() {
    auto t = std::chrono::system_clock::now().time_since_epoch();
    return PuzzleRandom(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()));
}

}  // namespace tarvo
