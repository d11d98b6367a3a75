// The one place where the game's screens are built into the screen manager's fields: one line
// per screen, the field first, then what the screen's constructor takes from the game's services:
//   ui.build<UIShop>(ui.uiShop, game.random());
// The field (its name and kind) is declared once in UIMgr's table (src/platform/UIMgr.h); a
// field left out here holds a PendingScreen when UIMgr::start runs. The binary and the tests
// (which build a Game directly) get the same screens.

#include "ScreenRegistry.h"

#include "Game.h"
#include "StartOptions.h"
#include "cooking/CookingArt.h"
#include "cooking/KitchenArt.h"
#include "cooking/UICook.h"
#include "cooking/UICookAward.h"
#include "cooking/UICookResult.h"
#include "cooking/UICountryGroup.h"
#include "cooking/UICountryMenu.h"
#include "cooking/UIFail.h"
#include "cooking/UILevel.h"
#include "cooking/UIPass.h"
#include "cooking/UIPassExcellent.h"
#include "cooking/UIPlayer.h"
#include "cooking/UIPlot.h"
#include "cooking/UIRain.h"
#include "cooking/UIUpgrade.h"
#include "platform/Drawables.h"
#include "platform/UIError.h"
#include "platform/UIMgr.h"
#include "play/UIGame.h"
#include "play/UIPause.h"
#include "online/UIName.h"
#include "online/UIOrder.h"
#include "play/UIQuitTip.h"
#include "play/UITip.h"
#include "rewards/RewardsArt.h"
#include "rewards/UIAchieve.h"
#include "rewards/UIActiveEntrance.h"
#include "rewards/UIBackpack.h"
#include "rewards/UICampaignPass.h"
#include "rewards/UINotice.h"
#include "rewards/UIPropUnlock.h"
#include "rewards/UIShop.h"
#include "rewards/UISign.h"
#include "screens/ExitGame.h"
#include "screens/GuideHint.h"
#include "screens/RewardAnis.h"
#include "screens/UIEnter.h"
#include "screens/UILoading.h"
#include "screens/UIMain.h"
#include "screens/UINone.h"

namespace tarvo {

void registerScreens(UIMgr& ui, Game& game) {
    ui.build<UIError>(ui.uiError);

    // Puzzle play: the play screen carries the game controller (and registers the play art).
    ui.build<UIGame>(ui.uiGame);
    attachPlay(game);  // the level file of the data folder and the game's generator
    ui.build<UIPause>(ui.uiPause);
    ui.build<UITip>(ui.uiTip);
    ui.build<UIQuitTip>(ui.uiQuitTip);
    ui.make<ExitGame>();  // the exit notice: no field, it only listens to the back key

    // The kitchen's pictures fill in what the play art has not drawn already.
    if (Drawables::ins) registerKitchenArt(*Drawables::ins);
    // Around a level: country and dish screens, the attempt notice, the pass and fail screens,
    // the player badge and panel, the shop, the backpack and its icon, the prop unlock.
    auto& countryGroup = ui.build<UICountryGroup>(ui.uiCountryGroup);
    auto& countryMenu = ui.build<UICountryMenu>(ui.uiCountryMenus);
    ui.build<UINotice>(ui.uiNotice);
    ui.build<UIPass>(ui.uiPass);
    ui.build<UIPassExcellent>(ui.uiPassExcellent, game.random());
    ui.build<UIFail>(ui.uiFail);
    ui.build<UILevel>(ui.uiLevel);
    ui.build<UIPlayer>(ui.uiPlayer);
    ui.build<UIShop>(ui.uiShop, game.random());
    auto& backpack = ui.build<UIBackpack>(ui.uiBackpack);
    ui.build<UIBackpackIcon>(ui.uiBackpackIcon);
    ui.build<UIPropUnlock>(ui.uiPropUnlock);

    // The start of the game: loading, the hub, naming, the leaderboard, the waiting indicator,
    // the input blocker of animations and the tutorial hints.
    auto server = [&game] { return game.gameSvr(); };
    ui.build<UIEnter>(ui.uiEnter, server, game.random());
    auto& mainScreen = ui.build<UIMain>(ui.uiMain, server, game.clock(), game.scoreService());
    ui.build<UIName>(ui.uiName, server);
    ui.build<UIOrder>(ui.uiOrder);
    ui.build<UILoading>(ui.uiLoading);
    ui.build<UINone>(ui.uiNone);
    buildGuides(ui);

    // Cooking: the timing game and its result with their gifts, the rain, the cooker upgrades in
    // the backpack's upgrade tab, and the stories that the country screen opens (stories 1 and 2;
    // story 0, which asks a new player for a name, the main screen opens).
    if (Drawables::ins) registerCookingArt(*Drawables::ins);
    ui.build<UICook>(ui.uiCook, game.random());
    ui.build<UICookResult>(ui.uiCookResult, game.random(), game.aniQueue(),
                           [r = &game.rewardAnis()](std::vector<RewardItem> items) { return r->getAni(std::move(items)); });
    ui.build<UICookAward>(ui.uiCookAward);
    ui.build<UIUpgradeCard>(ui.uiUpgradeCard);
    ui.build<UIRain>(ui.uiRain, countryMenu);
    auto& plot = ui.build<UIPlot>(ui.uiPlot);
    countryGroup.uiPlot = [p = &plot](int i) { p->plot(i); };
    mainScreen.uiPlot = [p = &plot](int i) { p->plot(i); };
    backpack.upgradePanel->make<UIUpgrade>(game.aniQueue());

    // The reasons to come back: the achievements, the daily sign-in and the campaign event.
    if (Drawables::ins) registerRewardsArt(*Drawables::ins);
    ui.build<UIAchieve>(ui.uiAchieve, game.aniQueue());
    ui.build<UISign>(ui.uiSign, game.random(), game.clock());
    ui.build<UIActiveEntrance>(ui.uiActive, game.random(), game.clock());
    ui.build<UICampaignPass>(ui.uiCampaignPass, game.clock());
}

}  // namespace tarvo
