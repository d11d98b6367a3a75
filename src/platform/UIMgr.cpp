/*
 * Keeps one base screen visible with a stack of pop-ups over it, tracking screens by raw pointer
 * while the layer nodes own them. Screens are installed hidden into their fields; start() then
 * fills the fields left empty, builds the two lists and shows uiEnter. From there switchMainUi()
 * drops the whole stack, pushUi() may hide what lies beneath but leaves it stacked, and popUi()
 * shows the next entry down again.
 */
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

void UIMgr::installScreen(ScreenField& field, std::unique_ptr<Screen> screen) {
    assert(screen && "UIMgr::install: null screen");
    assert(screen->fieldName() == field.name() && "UIMgr::install: the screen is named after another field");
    assert(screen->kind() == field.kind() && "UIMgr::install: the screen is of another kind than its field");
    if (field.screen_) {
        // allMainUi holds bare pointers, so its slot is moved to the new screen before the old one
        // is removed.
        for (Screen*& s : allMainUi)
            if (s == field.screen_) s = screen.get();
        field.screen_->remove();
    }
    Node& layer = screen->kind() == Screen::Kind::Base ? *baseLayer_ : *popupLayer_;
    screen->hide();
    field.screen_ = &layer.add(std::move(screen));
}

void UIMgr::start() {
    for (ScreenField* f : table_)
        if (!f->screen_) install(*f, std::make_unique<PendingScreen>(f->name(), f->kind()));
    for (Node* g : guide) {
        if (g && !g->parent()) assert(!"UIMgr::guide holds a node outside the scene");
    }
    allMainUi = {uiEnter};
    for (ScreenField* f : table_)
        if (f->kind() == Screen::Kind::Base && f != &uiEnter) allMainUi.push_back(*f);
    // Everything but the base screens starts hidden, as if it had been on the stack.
    uiStack.clear();
    for (ScreenField* f : table_)
        if (f->kind() != Screen::Kind::Base) uiStack.push_back(*f);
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

void UIMgr::showOverlay(Screen* overlay, bool visible) {
    if (isBuilt(overlay)) overlay->setVisible(visible);
}

void UIMgr::switchMainUi(Screen* screen) {
    assert(screen && "UIMgr::switchMainUi: null screen");
    // Must come before show(), because it hides every base screen, the new one included. reset()
    // runs last, once the screen is shown and the controller has been switched on or off.
    clearUi();
    screen->show();
    if (hrdBlockGame) hrdBlockGame->setActive(screen == uiGame);
    if (auto* r = dynamic_cast<Reset*>(screen)) r->reset();
}

void UIMgr::pushUi(Screen* screen, bool disableParent) {
    assert(screen && "UIMgr::pushUi: null screen");
    if (disableParent) {
        // A toast beneath stays: it takes no taps and ends on its own timer.
        auto stack = uiStack;
        // Hidden screens keep their stack entries, which lets popUi() bring them back. The pushed
        // screen is skipped since it may already be stacked.
        for (Screen* s : stack)
            if (s && s != screen && s->blocksInput()) s->hide();
    }
    uiStack.push_back(screen);
    screen->bringToFront();
    screen->show();
    raiseToasts();
}

void UIMgr::raiseToasts() {
    for (Screen* s : uiStack)
        if (s && s->kind() == Screen::Kind::Popup && !s->blocksInput()) s->bringToFront();
}

void UIMgr::popUi() {
    if (uiStack.empty()) return;
    popUi(uiStack.back());
}

void UIMgr::popUi(Screen* screen) {
    auto it = std::find(uiStack.rbegin(), uiStack.rend(), screen);
    if (!screen || it == uiStack.rend()) return;
    // Taken before the erase, which invalidates the iterator.
    bool wasTop = it == uiStack.rbegin();
    // A reverse iterator's base() lies one past its element, hence the next(). For the stack [A,
    // B, A] and screen A, index 2 is erased, leaving [A, B]: A still has an entry, so it is not
    // hidden, and B is shown.
    uiStack.erase(std::next(it).base());
    if (std::find(uiStack.begin(), uiStack.end(), screen) == uiStack.end()) screen->hide();
    if (wasTop && !uiStack.empty()) uiStack.back()->show();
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
    // An idx outside the list, such as -1, leaves all guides hidden.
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
    for (const ScreenField* f : table_)
        if (f->screen_ == s) return f->name();
    return {};
}

std::vector<std::pair<std::string, Screen*>> UIMgr::fields() const {
    std::vector<std::pair<std::string, Screen*>> out;
    for (const ScreenField* f : table_) out.emplace_back(f->name(), f->screen_);
    return out;
}

Screen* UIMgr::field(std::string_view name) const {
    for (const ScreenField* f : table_)
        if (name == f->name()) return f->screen_;
    return nullptr;
}


}  // namespace tarvo
