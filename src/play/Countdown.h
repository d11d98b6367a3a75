#pragma once
// The rules of a level's countdown: the time bar starts full and loses one hundredth per tick,
// a tick every 2 s in Italy, 1.5 s in Japan and 1 s elsewhere; an empty bar ends the run in the
// fail screen. Water gives a tenth back (never above full). The three hint markers over the
// board follow the bar and the steps: water once the bar is at 40 % or less, the hint once the
// run is five steps over the best, ice below 60 % while the clock runs.

namespace tarvo {

class Countdown {
public:
    static constexpr float kTick = 0.01f;

    static double tickSeconds(int country);
    // The bar after one tick (an empty bar stays as it is).
    static float afterTick(float value);
    static bool expired(float value) { return value <= 0; }
    static float afterWater(float value);

    struct Hints {
        bool ice = false, hint = false, water = false;
    };
    static Hints hintsFor(float value, int curStep, int bestStep, bool running);
};

}  // namespace tarvo
