#pragma once
// What the screens around a level ask of the running level (the game controller): continue its
// countdown after a pop-up closes, and put its board back to the start position. Both only log
// a line while no game controller is there.

namespace tarvo {

void continueLevelTiming(double wait);
void resetLevelLayout();

}  // namespace tarvo
