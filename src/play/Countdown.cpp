/*
 * Holds no state: the caller keeps the bar value and step counts and stores what these functions
 * return.
 */
#include "play/Countdown.h"

namespace tarvo {

double Countdown::tickSeconds(int country) {
    if (country == 0) return 2.0;
    if (country == 1) return 1.5;
    return 1.0;
}

float Countdown::afterTick(float value) { return value > 0 ? value - kTick : value; }

// From 0.9 up the result is full: 0.85 becomes 0.95, but 0.95 becomes 1.
float Countdown::afterWater(float value) { return value < 0.9f ? value + 0.1f : 1.f; }

Countdown::Hints Countdown::hintsFor(float value, int curStep, int bestStep, bool running) {
    Hints h;
    h.water = value <= 0.4f;
    h.hint = curStep - bestStep >= 5;
    h.ice = value < 0.6f && running;
    return h;
}

}  // namespace tarvo
