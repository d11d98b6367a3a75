// The one place where the game's screens are built into the screen manager's fields: one line
// per screen, the field first, then the game's services (the context) and whatever else the
// screen's constructor takes:
//   ui.build<UIShop>(ui.uiShop, ctx);
// The field (its name and kind) is declared once in UIMgr's table (src/flow/UIMgr.h);
// every field is built here (UIMgr::start asserts it). The binary and the tests (which build a
// Game directly) get the same screens.

#include "game/ScreenRegistry.h"

#include "flow/GameContext.h"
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
#include "cooking/UIPassNormal.h"
#include "cooking/UIPlayer.h"
#include "cooking/UIPlot.h"
#include "cooking/UIRain.h"
#include "cooking/UIUpgrade.h"
#include "platform/Drawables.h"
#include "platform/Host.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"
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
#include "platform/Engine.h"
#include "screens/UIKeys.h"
#include "screens/UIMain.h"
#include "screens/UINone.h"
#include "screens/UIQuit.h"

namespace tarvo {

void registerScreens(UIMgr& ui, GameContext& ctx, const ScreenExtras& extras) {
    ui.build<UIError>(ui.uiError, ui);

    // Puzzle play: the play screen carries the game controller (and registers the play art).
    ui.build<UIGame>(ui.uiGame, ctx);
    ui.hrdBlockGame->attach(ctx.random, extras.levelFile);  // the levels and the game's generator
    ui.build<UIPause>(ui.uiPause, ctx);
    ui.build<UITip>(ui.uiTip, ctx);
    ui.build<UIQuitTip>(ui.uiQuitTip, ctx);
    auto& quit = ui.build<UIQuit>(ui.uiQuit, ctx);
    // On the desktop an Escape that nothing took (the main screen) asks before quitting; the back
    // key keeps the exit watcher's two presses. A page cannot quit, so there the Escape does
    // nothing (not even the exit watcher's "Press again to quit the game").
    if (host::canQuit())
        ctx.engine.onEscape = [&ui, q = &quit] {
            if (!q->active()) ui.pushUi(q, true);  // the pop-ups beneath (a text input) wait hidden
        };
    else
        ctx.engine.onEscape = [] {};
    auto& keys = ui.build<UIKeys>(ui.uiKeys, ctx);
    // A key no node took: F1 or "?" opens the keys card, any other goes to the top screen's
    // bound controls (Escape its close, back or pause control, Enter a pop-up's primary button).
    ctx.engine.onKey = [&ui, k = &keys](const InputEvent& e) {
        if (UIKeys::opens(e)) {
            // Reading the keys stops a level's clock: the card opens over its pause screen.
            if (!k->visibleSelf() && ui.keyScreen() == ui.uiGame) ui.uiGame->pressKey(*parseKey("p"));
            k->toggle();
            return true;
        }
        return ui.pressKey(e);
    };
    ui.make<ExitGame>(ctx);  // the exit notice: no field, it only listens to the back key

    // The kitchen's pictures fill in what the play art has not drawn already.
    registerKitchenArt(ctx.drawables, ctx.config);
    // Around a level: country and dish screens, the attempt notice, the pass and fail screens,
    // the player badge and panel, the shop, the backpack and its icon, the prop unlock.
    auto& countryGroup = ui.build<UICountryGroup>(ui.uiCountryGroup, ctx);
    auto& countryMenu = ui.build<UICountryMenu>(ui.uiCountryMenus, ctx);
    ui.build<UINotice>(ui.uiNotice, ctx);
    ui.build<UIPass>(ui.uiPass, ctx);
    ui.build<UIPassExcellent>(ui.uiPassExcellent, ctx);
    ui.build<UIPassNormal>(ui.uiPassNormal, ctx);
    ui.build<UIFail>(ui.uiFail, ctx);
    ui.build<UILevel>(ui.uiLevel, ctx);
    ui.build<UIPlayer>(ui.uiPlayer, ctx);
    ui.build<UIShop>(ui.uiShop, ctx);
    auto& backpack = ui.build<UIBackpack>(ui.uiBackpack, ctx);
    ui.build<UIBackpackIcon>(ui.uiBackpackIcon, ctx);
    ui.build<UIPropUnlock>(ui.uiPropUnlock, ctx);

    // The start of the game: loading, the hub, naming, the leaderboard, the waiting indicator,
    // the input blocker of animations and the tutorial hints.
    ui.build<UIEnter>(ui.uiEnter, ctx);
    auto& mainScreen = ui.build<UIMain>(ui.uiMain, ctx, extras.scoreService);
    ui.build<UIName>(ui.uiName, ctx);
    ui.build<UIOrder>(ui.uiOrder, ctx);
    ui.build<UILoading>(ui.uiLoading, ctx);
    ui.build<UINone>(ui.uiNone);
    buildGuides(ui, ctx.engine);

    // Cooking: the timing game and its result with their gifts, the rain, the cooker upgrades in
    // the backpack's upgrade tab, and the stories that the country screen opens (stories 1 and 2;
    // story 0, which asks a new player for a name, the main screen opens).
    registerCookingArt(ctx.drawables, ctx.config);
    ui.build<UICook>(ui.uiCook, ctx);
    ui.build<UICookResult>(ui.uiCookResult, ctx,
                           [r = &extras.rewardAnis](std::vector<RewardItem> items) { return r->getAni(std::move(items)); });
    ui.build<UICookAward>(ui.uiCookAward, ctx);
    ui.build<UIUpgradeCard>(ui.uiUpgradeCard, ctx);
    ui.build<UIRain>(ui.uiRain, ctx, countryMenu);
    auto& plot = ui.build<UIPlot>(ui.uiPlot, ctx);
    countryGroup.uiPlot = [p = &plot](int i) { p->plot(i); };
    mainScreen.uiPlot = [p = &plot](int i) { p->plot(i); };
    backpack.upgradePanel->make<UIUpgrade>(ctx);

    // The reasons to come back: the achievements, the daily sign-in and the campaign event.
    registerRewardsArt(ctx.drawables);
    ui.build<UIAchieve>(ui.uiAchieve, ctx);
    ui.build<UISign>(ui.uiSign, ctx);
    ui.build<UIActiveEntrance>(ui.uiActive, ctx);
    ui.build<UICampaignPass>(ui.uiCampaignPass, ctx);
}

}  // namespace tarvo
