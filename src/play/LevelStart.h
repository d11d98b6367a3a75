#pragma once
// Wiring of puzzle play into the game root, and the development entry `--level C M K`.

#include <string>

namespace tarvo {

class Game;
class Screen;

// Gives the game controller the level file of the game's data folder and the game's random
// generator (so --seed replays the props). Safe to call more than once.
void attachPlay(Game& game);
// What the daily-attempt notice does once an attempt is spent: the play screen becomes the base
// screen and the controller restarts on the current mission.
void playMissionNow();
// Whether a screen field holds a real screen (not the placeholder of a field no one built yet).
bool isBuilt(const Screen* screen);
// `--level C M K`: starts menu item K of dish M of country C through UIMgr::startGame in normal
// mode. While the daily-attempt notice is still a placeholder the level starts at once. False
// with a reason for indices outside the tables.
bool startLevelOption(Game& game, int country, int menu, int item, std::string& error);

}  // namespace tarvo

namespace tarvo {
// UIMgr::startGame from inside play (level buttons, retry): the same placeholder fallback.
void startGameFromPlay(int country, int menu, int item);
}  // namespace tarvo
