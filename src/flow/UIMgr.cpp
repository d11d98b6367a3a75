#include "flow/UIMgr.h"

#include "platform/Log.h"
#include "flow/UIError.h"

#include <cassert>

namespace tarvo {


UIMgr::UIMgr() : ScreenStack("ui") {
    guideLayer_ = &make<Node>("guides");
    // The controller runs only while the play screen is the base screen.
    onSwitch = [this](Screen* screen) {
        if (hrdBlockGame) hrdBlockGame->setActive(screen == uiGame);
    };
}

UIMgr::~UIMgr() {
    // The screens go first, while the table they unregister from (hrdBlockGame, stageProbe)
    // still stands.
    freeChildren();
}

void UIMgr::start() {
    for (Node* g : guide)
        if (g && !g->parent()) assert(!"UIMgr::guide holds a node outside the scene");
    ScreenStack::start(uiEnter);
}

void UIMgr::startGame(int country, int menu, int item) {
    if (hrdBlockGame)
        hrdBlockGame->startGame(country, menu, item);
    else
        Log::error("UIMgr::startGame: no game controller");
}

void UIMgr::showGuide(int idx) {
    for (Node* g : guide)
        if (g) g->hide();
    if (idx >= 0 && idx < int(guide.size()) && guide[idx]) guide[idx]->show();
}

void UIMgr::showGuide(int idx, const std::string& text) {
    showGuide(idx);
    if (idx < 0 || idx >= int(guide.size()) || !guide[idx]) return;
    if (auto* line = guide[idx]->findAs<Label>("bubble/text")) line->text = text;
}

void UIMgr::stopGame() {
    if (hrdBlockGame) hrdBlockGame->setActive(false);
}

void UIMgr::toast(const std::string& text) {
    lastToast_ = text;
    if (auto* err = get<UIError>()) err->setErrorText(text);
    // Shown afresh: its 2 s start now, over whatever the stack holds.
    uiError->hide();
    pushUi(uiError, false);
}

}  // namespace tarvo
