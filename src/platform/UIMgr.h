#pragma once
// The screen manager: owns every screen and decides which are visible. One base screen at a
// time (switchMainUi) and a stack of pop-ups over it (pushUi / popUi); overlays (the level
// badge, the backpack icon, the input blocker) are shown and hidden through showOverlay. All
// operations are safe to call from inside a screen's own handler or routine (a pop-up may pop
// itself).
//
// The screen table is the list of ScreenField members below: each row is the field's name and
// the kind of screen it holds, in the order scripts and dumps list them. The screens themselves
// are built into their fields in one place, src/ScreenRegistry.cpp, one line each:
//   ui.build<UIShop>(ui.uiShop, game.random());
// A field no one builds holds a PendingScreen once the manager starts. Screens reach each other
// through the fields (ui.pushUi(ui.uiShop, true)) and, where they need a screen's own
// operations, through typed access: ui.get<UIError>() is the built screen of that class (or of
// that interface, such as PlayShop), or null while none is built.

#include "platform/GameController.h"
#include "platform/Screen.h"
#include "platform/ScreenField.h"
#include "platform/StageProbe.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo {

class UIMgr : public Node {
    // Filled by the ScreenField members' constructors, so it comes first.
    std::vector<ScreenField*> table_;

public:
    static UIMgr* ins;

    enum GuideName {
        MAIN = 0, COUNTRY, COUNTRY2, MENU2, MENU3, GAME, GAME1, COOK1, COOK2, COOK3, COOK4, COOK5,
        MENU4, COOKER1, COOKER2, NOTICE
    };

    GameController* hrdBlockGame = nullptr;
    // The base screens, the start screen (uiEnter) first; filled by start().
    std::vector<Screen*> allMainUi;
    // The pop-ups shown, the top last.
    std::vector<Screen*> uiStack;

    using Kind = Screen::Kind;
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
    std::vector<Node*> guide;

    // Not a screen: the stage of the current level while one exists (scripts and tests).
    StageProbe* stageProbe = nullptr;

    UIMgr();
    ~UIMgr() override;

    // Builds a T from `args` into `field` (and the scene); the field's old screen is removed.
    // The screen's own name and kind must be the field's.
    template <class T, class... Args>
    T& build(ScreenField& field, Args&&... args) {
        return *install(field, std::make_unique<T>(std::forward<Args>(args)...));
    }
    // The same with a screen made elsewhere (tests put stand-ins into fields this way).
    template <class T>
    T* install(ScreenField& field, std::unique_ptr<T> screen) {
        T* raw = screen.get();
        installScreen(field, std::move(screen));
        return raw;
    }
    // The built screen that is a T (a screen class or an interface a screen implements), or null
    // while none is built. The first in table order when several are.
    template <class T>
    T* get() const {
        for (const ScreenField* f : table_)
            if (isBuilt(f->screen_))
                if (auto* t = dynamic_cast<T*>(f->screen_)) return t;
        return nullptr;
    }
    // Fills every empty field with a PendingScreen, then runs the start steps (lists filled,
    // everything hidden, the loading screen becomes the base screen).
    void start();

    void switchMainUi(Screen* screen);
    void pushUi(Screen* screen, bool disableParent);
    // Pops the top entry of the stack.
    void popUi();
    // Removes the topmost entry of `screen` wherever it stands in the stack: a pop-up's close
    // handler calls popUi(this), so a message pushed over it (or anything else above it) is
    // left alone. The screen hides once it has no entry left; when the entry was the top one,
    // the entry beneath shows again as with popUi(). No entry: nothing happens.
    void popUi(Screen* screen);
    void clearUi();
    // Shows or hides an overlay; a field that holds no built screen stays as it is.
    void showOverlay(Screen* overlay, bool visible);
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
    const std::vector<ScreenField*>& table() const { return table_; }
    Screen* field(std::string_view name) const;
    // The layer of the tutorial hints, above every pop-up.
    Node& guideLayer() { return *guideLayer_; }

private:
    void installScreen(ScreenField& field, std::unique_ptr<Screen> screen);
    // Keeps the toasts (screens that take no input, like the message pop-up) drawn above the rest.
    void raiseToasts();
    Node* baseLayer_;
    Node* popupLayer_;
    Node* guideLayer_;
};

}  // namespace tarvo
