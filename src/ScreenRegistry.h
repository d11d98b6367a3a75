#pragma once
// The one place where the game's screens are built into the screen manager's fields
// (ScreenRegistry.cpp). It runs once while the root object is built, after every service exists
// and before the screen manager starts; `game` gives the services a module may need (random
// generator, clock, settings, animation queue, reward presentations).

namespace tarvo {

class Game;
class UIMgr;

void registerScreens(UIMgr& ui, Game& game);

}  // namespace tarvo
