#pragma once
// The screen manager: owns every screen and decides which are visible. One base screen at a
// time (switchMainUi) and a stack of pop-ups over it (pushUi / popUi). All operations are safe
// to call from inside a screen's own handler or routine (a pop-up may pop itself).
//
// Screens are registered in one place, ScreenRegistry.cpp (registerScreens): a field that no one has built yet
// holds a PendingScreen, so the manager always has a screen for each field.

#include "platform/GameController.h"
#include "platform/Screen.h"
#include "platform/StageProbe.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo {

class UIMgr : public Node {
public:
    static UIMgr* ins;

    enum GuideName {
        MAIN = 0, COUNTRY, COUNTRY2, MENU2, MENU3, GAME, GAME1, COOK1, COOK2, COOK3, COOK4, COOK5,
        MENU4, COOKER1, COOKER2, NOTICE
    };

    GameController* hrdBlockGame = nullptr;
    std::vector<Screen*> allMainUi;
    std::vector<Screen*> uiStack;

    Screen* uiGame = nullptr;
    Screen* uiMain = nullptr;
    Screen* uiEnter = nullptr;
    Screen* uiCountryGroup = nullptr;
    Screen* uiCountryMenus = nullptr;
    Screen* uiShop = nullptr;
    Screen* uiPause = nullptr;
    Screen* uiTip = nullptr;
    Screen* uiQuit = nullptr;
    Screen* uiQuitTip = nullptr;
    Screen* uiPass = nullptr;
    Screen* uiPassExcellent = nullptr;
    Screen* uiPassNormal = nullptr;
    Screen* uiPlayer = nullptr;
    Screen* uiLevel = nullptr;
    Screen* uiBackpackIcon = nullptr;
    Screen* uiBackpack = nullptr;
    Screen* uiNone = nullptr;
    Screen* uiCook = nullptr;
    Screen* uiCookResult = nullptr;
    Screen* uiAchieve = nullptr;
    Screen* uiSign = nullptr;
    Screen* uiOrder = nullptr;
    Screen* uiActive = nullptr;
    Screen* uiRain = nullptr;
    Screen* uiLoading = nullptr;
    Screen* uiName = nullptr;
    Screen* uiError = nullptr;
    Screen* uiCampaignPass = nullptr;
    Screen* uiPropUnlock = nullptr;
    Screen* uiNotice = nullptr;
    Screen* uiPlot = nullptr;
    Screen* uiFail = nullptr;
    Screen* uiCookAward = nullptr;
    Screen* uiUpgradeCard = nullptr;
    std::vector<Node*> guide;

    // Not a screen: the stage of the current level while one exists (scripts and tests).
    StageProbe* stageProbe = nullptr;

    UIMgr();
    ~UIMgr() override;

    // Puts a screen into its field (and the scene); the field's old screen is removed.
    template <class T>
    T* install(Screen*& field, std::unique_ptr<T> screen) {
        T* raw = screen.get();
        installScreen(field, std::move(screen));
        return raw;
    }
    // Fills every empty field with a PendingScreen, then runs the start steps (lists filled,
    // everything hidden, the loading screen becomes the base screen).
    void start();

    void switchMainUi(Screen* screen);
    void pushUi(Screen* screen, bool disableParent);
    void popUi();
    void clearUi();
    // The game controller's startGame (the mission, then the attempt notice or the play screen).
    void startGame(int country, int menu, int item);
    void showGuide(int idx);
    void stopGame();
    GameController* getGame() const { return hrdBlockGame; }

    // The base screen (the visible screen of allMainUi), or null.
    Screen* baseScreen() const;
    // The field name of a screen ("uiMain"), or "" when it is none of them.
    std::string fieldName(const Screen* s) const;
    // Every screen field in declared order, by name.
    std::vector<std::pair<std::string, Screen*>> fields() const;
    Screen* field(std::string_view name) const;
    // The back key: goes to the top pop-up, or else to the base screen.
    void back();

private:
    void installScreen(Screen*& field, std::unique_ptr<Screen> screen);
    std::vector<std::pair<const char*, Screen* UIMgr::*>> fieldTable() const;
    Node* baseLayer_;
    Node* popupLayer_;
    Node* guideLayer_;
};

}  // namespace tarvo
