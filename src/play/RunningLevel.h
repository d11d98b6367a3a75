#pragma once
// What the screens around a level ask of the running level (the game controller): continue its
// countdown after a pop-up closes, and put its board back to the start position. Both only log
// a line while no game controller is there.

namespace tarvo {

class UIMgr;

void continueLevelTiming(UIMgr& ui, double wait);
void resetLevelLayout(UIMgr& ui);

}  // namespace tarvo
