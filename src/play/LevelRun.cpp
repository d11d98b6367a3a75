/*
 * Reads the step counts from the mission, with 0 when there is none, and sends changes through
 * Progress, which must exist by then.
 */
#include "play/LevelRun.h"

#include "progress/PlayerData.h"
#include "progress/Progress.h"

namespace tarvo {

int LevelRun::steps() const { return PlayerData::mission ? PlayerData::mission->curStep : 0; }

int LevelRun::bestSteps() const { return PlayerData::mission ? PlayerData::mission->bestStep : 0; }

void LevelRun::begin(int best) {
    Progress::ins->setBestStep(best);
}

void LevelRun::moveMade(int cells) {
    // After one chili stepCost_ is 2, so a move of 3 cells adds 6 steps.
    Progress::ins->addSteps(stepCost_ * cells);
}

void LevelRun::hintStep() {
    Progress::ins->addSteps(1);
}

void LevelRun::restoreSteps(int steps) {
    Progress::ins->setSteps(steps);
}

void LevelRun::sugarSteps() {
    const int s = steps();
    restoreSteps(s < 3 ? 0 : s - 2);
}

}  // namespace tarvo
