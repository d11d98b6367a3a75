/*
 * Looks up the game controller anew on each call, so no pointer to a finished level is kept
 * between calls.
 */
#include "play/RunningLevel.h"

#include "platform/Log.h"
#include "flow/UIMgr.h"

namespace tarvo {

void continueLevelTiming(UIMgr& ui, double wait) {
    if (auto* g = ui.getGame()) {
        g->continueTiming(wait);
    } else {
        Log::info("continueTiming: no running level");
    }
}

void resetLevelLayout(UIMgr& ui) {
    if (auto* g = ui.getGame()) {
        g->resetInitLayout();
    } else {
        Log::info("resetInitLayout: no running level");
    }
}

}  // namespace tarvo
