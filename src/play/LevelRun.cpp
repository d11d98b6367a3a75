/*
 * Resets and changes the step count of a run, keeping it from going negative.
 */
#include "play/LevelRun.h"

#include "progress/Saturating.h"

#include <algorithm>

namespace tarvo {

void LevelRun::begin(int best) {
    chosen_ = -1;
    steps_ = 0;
    best_ = best;
}

void LevelRun::hintStep() { addCount(steps_, 1); }

void LevelRun::restoreSteps(int steps) { steps_ = std::max(0, steps); }

void LevelRun::sugarSteps() {
    const int s = steps();
    // 3 steps become 1; 2 become 0.
    restoreSteps(s < 3 ? 0 : s - 2);
}

}  // namespace tarvo
