#pragma once
// The game's screen manager: the screen stack (platform/ScreenStack.h) with this game's table of
// screens, the puzzle game controller it starts levels with, and the tutorial hints.
//
// The table is the list of ScreenField members below: each row is the field's name and the kind
// of screen it holds, in the order scripts and dumps list them. The screens themselves are built
// into their fields in one place, src/game/ScreenRegistry.cpp, one line each:
//   ui.build<UIShop>(ui.uiShop, ctx);
// Every field must be built before start(). Screens reach each other through the fields
// (ui.pushUi(ui.uiShop, true)) and, where they need a screen's own operations, through typed
// access: ui.get<UICook>() is the built screen of that class (or of that interface, such as
// PlayShop), or null while none is built. A one-line message is toast(text).

#include "flow/GameController.h"
#include "flow/StageProbe.h"
#include "platform/ScreenStack.h"

#include <string>
#include <vector>

namespace tarvo {

class UIMgr : public ScreenStack {
public:
    enum GuideName {
        MAIN = 0, COUNTRY, COUNTRY2, MENU2, MENU3, GAME, GAME1, COOK1, COOK2, COOK3, COOK4, COOK5,
        MENU4, COOKER1, COOKER2, NOTICE
    };

    GameController* hrdBlockGame = nullptr;

    ScreenField uiGame{table_, "uiGame", Kind::Base};
    ScreenField uiMain{table_, "uiMain", Kind::Base};
    ScreenField uiEnter{table_, "uiEnter", Kind::Base};
    ScreenField uiCountryGroup{table_, "uiCountryGroup", Kind::Base};
    ScreenField uiCountryMenus{table_, "uiCountryMenus", Kind::Base};
    ScreenField uiShop{table_, "uiShop", Kind::Popup};
    ScreenField uiPause{table_, "uiPause", Kind::Popup};
    ScreenField uiTip{table_, "uiTip", Kind::Popup};
    ScreenField uiQuit{table_, "uiQuit", Kind::Popup};
    ScreenField uiQuitTip{table_, "uiQuitTip", Kind::Popup};
    ScreenField uiPass{table_, "uiPass", Kind::Popup};
    ScreenField uiPassExcellent{table_, "uiPassExcellent", Kind::Popup};
    ScreenField uiPassNormal{table_, "uiPassNormal", Kind::Popup};
    ScreenField uiPlayer{table_, "uiPlayer", Kind::Popup};
    ScreenField uiLevel{table_, "uiLevel", Kind::Overlay};
    ScreenField uiBackpackIcon{table_, "uiBackpackIcon", Kind::Overlay};
    ScreenField uiBackpack{table_, "uiBackpack", Kind::Popup};
    ScreenField uiNone{table_, "uiNone", Kind::Overlay};
    ScreenField uiCook{table_, "uiCook", Kind::Popup};
    ScreenField uiCookResult{table_, "uiCookResult", Kind::Popup};
    ScreenField uiAchieve{table_, "uiAchieve", Kind::Popup};
    ScreenField uiSign{table_, "uiSign", Kind::Popup};
    ScreenField uiOrder{table_, "uiOrder", Kind::Popup};
    ScreenField uiActive{table_, "uiActive", Kind::Popup};
    ScreenField uiRain{table_, "uiRain", Kind::Popup};
    ScreenField uiLoading{table_, "uiLoading", Kind::Popup};
    ScreenField uiName{table_, "uiName", Kind::Popup};
    ScreenField uiError{table_, "uiError", Kind::Popup};
    ScreenField uiCampaignPass{table_, "uiCampaignPass", Kind::Popup};
    ScreenField uiPropUnlock{table_, "uiPropUnlock", Kind::Popup};
    ScreenField uiNotice{table_, "uiNotice", Kind::Popup};
    ScreenField uiPlot{table_, "uiPlot", Kind::Popup};
    ScreenField uiFail{table_, "uiFail", Kind::Popup};
    ScreenField uiCookAward{table_, "uiCookAward", Kind::Popup};
    ScreenField uiUpgradeCard{table_, "uiUpgradeCard", Kind::Popup};
    ScreenField uiKeys{table_, "uiKeys", Kind::Popup};
    // The tutorial hints, indexed by GuideName.
    std::vector<Node*> guide;

    // Not a screen: the stage of the current level while one exists (scripts and tests).
    StageProbe* stageProbe = nullptr;

    UIMgr();
    ~UIMgr() override;

    // Checks the hints, then starts the stack with the loading screen (uiEnter) as base screen.
    void start();
    // The game controller's startGame (the mission, then the attempt notice or the play screen).
    void startGame(int country, int menu, int item);
    void showGuide(int idx);
    // The same hint with another line of its own (the step's text when what it teaches cannot
    // be done yet); the next showing has its usual text again.
    void showGuide(int idx, const std::string& text);
    void stopGame();
    GameController* getGame() const { return hrdBlockGame; }
    // The message pop-up (uiError) with `text`, over whatever shows; gone by itself after 2 s.
    void toast(const std::string& text);
    // The text of the last message shown, "" before the first (a screen that repeats a failure
    // keeps the reason a server call gave).
    const std::string& lastToast() const { return lastToast_; }

    // The layer of the tutorial hints, above every pop-up.
    Node& guideLayer() { return *guideLayer_; }

private:
    Node* guideLayer_;
    std::string lastToast_;
};

}  // namespace tarvo
