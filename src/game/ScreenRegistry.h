#pragma once
// The one place where the game's screens are built into the screen manager's fields
// (ScreenRegistry.cpp). It runs once while the root object is built, after every service exists
// and before the screen manager starts; the screens get the game's context (game.context(),
// flow/GameContext.h), and what the context does not hold comes from `game` (the
// platform score service, the reward presentations).

namespace tarvo {

class Game;
class UIMgr;

void registerScreens(UIMgr& ui, Game& game);

}  // namespace tarvo
