#include "play/RunningLevel.h"

#include "platform/Log.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
GameController* runningGame() { return UIMgr::ins->getGame(); }
}  // namespace

void continueLevelTiming(double wait) {
    if (auto* g = runningGame()) {
        g->continueTiming(wait);
    } else {
        Log::info("continueTiming: no running level");
    }
}

void resetLevelLayout() {
    if (auto* g = runningGame()) {
        g->resetInitLayout();
    } else {
        Log::info("resetInitLayout: no running level");
    }
}

}  // namespace tarvo
