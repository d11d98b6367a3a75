/*
 * Forwards two requests, to continue a level's timing and to reset its layout, to the game UIMgr
 * holds at that moment. With no such game, each only logs.
 */
#include "rewards/RunningLevel.h"

#include "platform/Log.h"
#include "play/HrdBlockGame.h"
#include "screens/UIMgr.h"

namespace tarvo {

namespace {
// The cast gives null for a game of another type as well as for none, so callers need one test.
HrdBlockGame* runningGame() {
    return UIMgr::ins ? dynamic_cast<HrdBlockGame*>(UIMgr::ins->getGame()) : nullptr;
}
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
