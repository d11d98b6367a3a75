#pragma once
// Builds the screens around a level into the screen manager's fields: the country and dish
// screens, the attempt notice, the pass and fail screens, the player badge and panel, the shop,
// the backpack and its icon, the prop-unlock pop-up. Also registers their pictures.

#include <string>

namespace tarvo {

class Game;
class Random;
class UIMgr;

void registerKitchenScreens(UIMgr& ui, Random& random);

// The --start-screen option: makes the base screen in field `name` (uiCountryGroup,
// uiCountryMenus, ...) the shown screen; false with a reason when there is no such base screen.
bool openStartScreen(Game& game, const std::string& name, std::string& error);

}  // namespace tarvo
