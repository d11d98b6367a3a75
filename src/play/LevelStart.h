#pragma once
// Starting a level from inside play: the attempt notice, or the play screen at once.

namespace tarvo {

class Screen;

// What the daily-attempt notice does once an attempt is spent: the play screen becomes the base
// screen and the controller restarts on the current mission.
void playMissionNow();
// Whether a screen field holds a real screen (not the placeholder of a field no one built yet).
bool isBuilt(const Screen* screen);
// UIMgr::startGame from inside play (level buttons, retry): the same placeholder fallback.
void startGameFromPlay(int country, int menu, int item);
}  // namespace tarvo
