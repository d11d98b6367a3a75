/*
 * Hands the screen manager one newly built screen for each field named below, so that other code
 * can reach the screens through those fields; ownership passes along with each unique_ptr, and
 * nothing is kept here.
 */
#include "cooking/KitchenScreens.h"

#include "cooking/KitchenArt.h"
#include "cooking/UICountryGroup.h"
#include "cooking/UICountryMenu.h"
#include "cooking/UIFail.h"
#include "cooking/UILevel.h"
#include "cooking/UIPass.h"
#include "cooking/UIPassExcellent.h"
#include "cooking/UIPlayer.h"
#include "platform/Drawables.h"
#include "rewards/UIBackpack.h"
#include "rewards/UINotice.h"
#include "rewards/UIPropUnlock.h"
#include "rewards/UIShop.h"
#include "platform/UIMgr.h"

#include <memory>

namespace tarvo {

void registerKitchenScreens(UIMgr& ui, Random& random) {
    if (Drawables::ins) registerKitchenArt(*Drawables::ins);
    ui.install(ui.uiCountryGroup, std::make_unique<UICountryGroup>());
    ui.install(ui.uiCountryMenus, std::make_unique<UICountryMenu>());
    ui.install(ui.uiNotice, std::make_unique<UINotice>());
    ui.install(ui.uiPass, std::make_unique<UIPass>());
    // This screen and the shop are the two that receive the caller's random source; the others are
    // constructed without arguments, so their order here carries no data from one to the next.
    ui.install(ui.uiPassExcellent, std::make_unique<UIPassExcellent>(random));
    ui.install(ui.uiFail, std::make_unique<UIFail>());
    ui.install(ui.uiLevel, std::make_unique<UILevel>());
    ui.install(ui.uiPlayer, std::make_unique<UIPlayer>());
    ui.install(ui.uiShop, std::make_unique<UIShop>(random));
    ui.install(ui.uiBackpack, std::make_unique<UIBackpack>());
    ui.install(ui.uiBackpackIcon, std::make_unique<UIBackpackIcon>());
    ui.install(ui.uiPropUnlock, std::make_unique<UIPropUnlock>());
}

}  // namespace tarvo
