#include "platform/UIMgr.h"

#include "platform/Log.h"

#include <algorithm>
#include <cassert>

namespace tarvo {

UIMgr* UIMgr::ins = nullptr;

UIMgr::UIMgr() : Node("ui") {
    baseLayer_ = &make<Node>("base");
    popupLayer_ = &make<Node>("popups");
    guideLayer_ = &make<Node>("guides");
}

UIMgr::~UIMgr() {
    if (ins == this) ins = nullptr;
}

std::vector<std::pair<const char*, Screen* UIMgr::*>> UIMgr::fieldTable() const {
    return {
        {"uiGame", &UIMgr::uiGame},
        {"uiMain", &UIMgr::uiMain},
        {"uiEnter", &UIMgr::uiEnter},
        {"uiCountryGroup", &UIMgr::uiCountryGroup},
        {"uiCountryMenus", &UIMgr::uiCountryMenus},
        {"uiShop", &UIMgr::uiShop},
        {"uiPause", &UIMgr::uiPause},
        {"uiTip", &UIMgr::uiTip},
        {"uiQuit", &UIMgr::uiQuit},
        {"uiQuitTip", &UIMgr::uiQuitTip},
        {"uiPass", &UIMgr::uiPass},
        {"uiPassExcellent", &UIMgr::uiPassExcellent},
        {"uiPassNormal", &UIMgr::uiPassNormal},
        {"uiPlayer", &UIMgr::uiPlayer},
        {"uiLevel", &UIMgr::uiLevel},
        {"uiBackpackIcon", &UIMgr::uiBackpackIcon},
        {"uiBackpack", &UIMgr::uiBackpack},
        {"uiNone", &UIMgr::uiNone},
        {"uiCook", &UIMgr::uiCook},
        {"uiCookResult", &UIMgr::uiCookResult},
        {"uiAchieve", &UIMgr::uiAchieve},
        {"uiSign", &UIMgr::uiSign},
        {"uiOrder", &UIMgr::uiOrder},
        {"uiActive", &UIMgr::uiActive},
        {"uiRain", &UIMgr::uiRain},
        {"uiLoading", &UIMgr::uiLoading},
        {"uiName", &UIMgr::uiName},
        {"uiError", &UIMgr::uiError},
        {"uiCampaignPass", &UIMgr::uiCampaignPass},
        {"uiPropUnlock", &UIMgr::uiPropUnlock},
        {"uiNotice", &UIMgr::uiNotice},
        {"uiPlot", &UIMgr::uiPlot},
        {"uiFail", &UIMgr::uiFail},
        {"uiCookAward", &UIMgr::uiCookAward},
        {"uiUpgradeCard", &UIMgr::uiUpgradeCard},
    };
}

void UIMgr::installScreen(Screen*& fieldRef, std::unique_ptr<Screen> screen) {
    assert(screen && "UIMgr::install: null screen");
    if (fieldRef) fieldRef->remove();
    Node& layer = screen->kind() == Screen::Kind::Base ? *baseLayer_ : *popupLayer_;
    screen->hide();
    fieldRef = &layer.add(std::move(screen));
}

void UIMgr::start() {
    for (auto& [name, member] : fieldTable()) {
        Screen*& f = this->*member;
        if (f) continue;
        bool base = member == &UIMgr::uiGame || member == &UIMgr::uiMain || member == &UIMgr::uiEnter ||
                    member == &UIMgr::uiCountryGroup || member == &UIMgr::uiCountryMenus;
        bool overlay = member == &UIMgr::uiLevel || member == &UIMgr::uiBackpackIcon || member == &UIMgr::uiNone;
        auto kind = base ? Screen::Kind::Base : overlay ? Screen::Kind::Overlay : Screen::Kind::Popup;
        install(f, std::make_unique<PendingScreen>(name, kind));
    }
    for (Node* g : guide) {
        if (g && !g->parent()) assert(!"UIMgr::guide holds a node outside the scene");
    }
    allMainUi = {uiEnter, uiGame, uiMain, uiCountryGroup, uiCountryMenus};
    uiStack = {uiShop,   uiPause,  uiTip,          uiQuit,       uiQuitTip,   uiPass,         uiPassExcellent,
               uiPassNormal, uiPlayer, uiLevel,    uiBackpackIcon, uiBackpack, uiNone,         uiCook,
               uiCookResult, uiAchieve, uiSign,    uiOrder,      uiActive,    uiRain,         uiLoading,
               uiName,   uiError,  uiCampaignPass, uiPropUnlock, uiNotice,    uiPlot,         uiFail,
               uiCookAward, uiUpgradeCard};
    clearUi();
    switchMainUi(uiEnter);
}

void UIMgr::clearUi() {
    for (Screen* s : allMainUi)
        if (s) s->hide();
    // Copy first: hiding a screen may run its onHide, which may touch the stack.
    auto stack = uiStack;
    uiStack.clear();
    for (Screen* s : stack)
        if (s) s->hide();
}

void UIMgr::switchMainUi(Screen* screen) {
    assert(screen && "UIMgr::switchMainUi: null screen");
    clearUi();
    screen->show();
    if (hrdBlockGame) hrdBlockGame->setActive(screen == uiGame);
    if (auto* r = dynamic_cast<Reset*>(screen)) r->reset();
}

void UIMgr::pushUi(Screen* screen, bool disableParent) {
    assert(screen && "UIMgr::pushUi: null screen");
    if (disableParent) {
        auto stack = uiStack;
        for (Screen* s : stack)
            if (s) s->hide();
    }
    uiStack.push_back(screen);
    screen->bringToFront();
    screen->show();
}

void UIMgr::popUi() {
    if (uiStack.empty()) return;
    Screen* top = uiStack.back();
    uiStack.pop_back();
    top->hide();
    if (!uiStack.empty()) uiStack.back()->show();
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

void UIMgr::stopGame() {
    if (hrdBlockGame) hrdBlockGame->setActive(false);
}

Screen* UIMgr::baseScreen() const {
    for (Screen* s : allMainUi)
        if (s && s->visibleSelf()) return s;
    return nullptr;
}

std::string UIMgr::fieldName(const Screen* s) const {
    if (!s) return {};
    for (auto& [name, member] : fieldTable())
        if (this->*member == s) return name;
    return {};
}

std::vector<std::pair<std::string, Screen*>> UIMgr::fields() const {
    std::vector<std::pair<std::string, Screen*>> out;
    for (auto& [name, member] : fieldTable()) out.emplace_back(name, this->*member);
    return out;
}

Screen* UIMgr::field(std::string_view name) const {
    for (auto& [n, member] : fieldTable())
        if (name == n) return this->*member;
    return nullptr;
}

void UIMgr::back() {
    for (auto it = uiStack.rbegin(); it != uiStack.rend(); ++it) {
        if (*it && (*it)->active()) {
            (*it)->onBack();
            return;
        }
    }
    if (Screen* b = baseScreen()) b->onBack();
}

}  // namespace tarvo
