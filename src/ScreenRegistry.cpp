// The one place where the game's screens are built into the screen manager's fields. To add a
// screen: include its header and add one line, for example
//   ui.install(ui.uiMain, std::make_unique<UIMain>());
// A module that needs the game's services takes them from `game` here, for example
//   registerKitchenScreens(ui, game.random());
// so that the binary and the tests (which build a Game directly) get the same screens.
// Fields left out here get a PendingScreen when UIMgr::start runs.

#include "ScreenRegistry.h"

#include "Game.h"

#include "cooking/KitchenScreens.h"
#include "StartOptions.h"
#include "play/UIGame.h"
#include "play/UIPause.h"
#include "screens/ExitGame.h"
#include "platform/UIError.h"
#include "play/UIQuitTip.h"
#include "play/UITip.h"
#include "platform/UIMgr.h"

#include <memory>

namespace tarvo {

void registerScreens(UIMgr& ui, Game& game) {
    ui.install(ui.uiError, std::make_unique<UIError>());
    ui.install(ui.uiGame, std::make_unique<UIGame>());
    attachPlay(game);  // the level file of the data folder and the game's generator
    ui.install(ui.uiPause, std::make_unique<UIPause>());
    ui.install(ui.uiTip, std::make_unique<UITip>());
    ui.install(ui.uiQuitTip, std::make_unique<UIQuitTip>());
    ui.make<ExitGame>();
    registerKitchenScreens(ui, game.random());
}

}  // namespace tarvo
