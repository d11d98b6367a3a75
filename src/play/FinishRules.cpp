/*
 * Turns the figures of a finished run into its stars, gold and freshness by plain arithmetic;
 * finish rates the stars first because the gold depends on them.
 */
#include "play/FinishRules.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarvo {

int FinishRules::starsFor(int curStep, int bestStep, int claimed) {
    // Whole steps only: 12 claimed achievements give a tolerance of 2, so against a best of 30, up
    // to 32 steps earn three stars and up to 42 earn two.
    int tolerance = claimed / 5;
    int over = curStep - tolerance - bestStep;
    if (over <= 0) return 3;
    if (over <= bestStep / 3) return 2;
    return 1;
}

int FinishRules::goldFor(int stars, int playerLevel) {
    const long long gold = 5LL * stars + 3LL * playerLevel + 5;
    return int(std::clamp<long long>(gold, INT_MIN, INT_MAX));
}

int FinishRules::freshFor(float timeLeft) { return int(std::ceil(timeLeft * 100.f)); }

RunResult FinishRules::finish(const RunFigures& run) {
    RunResult r;
    r.stars = starsFor(run.curStep, run.bestStep, run.claimedAchievements);
    r.gold = goldFor(r.stars, run.playerLevel);
    r.fresh = freshFor(run.timeLeft);
    return r;
}

}  // namespace tarvo
