#pragma once
// Starting a level from inside play: the attempt notice, or the play screen at once.

namespace tarvo {

// What the daily-attempt notice does once an attempt is spent: the play screen becomes the base
// screen and the controller restarts on the current mission.
void playMissionNow();
// UIMgr::startGame from inside play (level buttons, retry): the same placeholder fallback.
void startGameFromPlay(int country, int menu, int item);
}  // namespace tarvo
