#pragma once
// The development entries of the binary and the tests: `--level C M K` and `--start-screen NAME`,
// `--story N`, and the wiring of puzzle play into the game root.

#include <string>

namespace tarvo {

class Game;

// Gives the game controller the level file of the game's data folder and the game's random
// generator (so --seed replays the props). Safe to call more than once.
void attachPlay(Game& game);
// `--level C M K`: starts menu item K of dish M of country C through UIMgr::startGame in normal
// mode (the daily-attempt notice comes first). False with a reason for indices outside the
// tables.
bool startLevelOption(Game& game, int country, int menu, int item, std::string& error);
// The --start-screen option: makes the base screen in field `name` (uiCountryGroup,
// uiCountryMenus, ...) the shown screen, or opens the pop-up or overlay of that field over the
// main screen; false with a reason when there is no such screen field.
bool openStartScreen(Game& game, const std::string& name, std::string& error);
// The names --start-screen takes, in the table's order, separated by ", " (for --help).
std::string startScreenNames();
// The --story option: opens story `idx` on the story pop-up as its trigger screens do (story 0
// also pushes the naming screen); false with a reason when there is no such story.
bool openStoryOption(Game& game, int idx, std::string& error);
// The --offline start (no other start option given): the loading screen's "Play offline", so the
// game opens on the main screen with the device's record instead of waiting for a server.
void playOfflineOption(Game& game);

}  // namespace tarvo
