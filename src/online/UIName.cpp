#include "online/UIName.h"

#include "online/GameSvr.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIError.h"
#include "platform/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.2f, 5.4f};
constexpr float kButtonY = -1.9f;
}  // namespace

UIName::UIName(ServerSource gameSvr) : Screen("uiName", Kind::Popup), gameSvr_(std::move(gameSvr)) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0.4f}, kCardSize, Theme::cream);
    card.border = Theme::wood;
    addImage(card, "hat", "ui.hat", {0, 2.05f}, {0.9f, 0.9f});
    title = &addLabel(card, "title", "Weclome", {0, 1.35f}, 0.44f, Theme::tomatoDark);
    title->bold = true;
    activePart = &card.make<Node>("activePart");
    addLabel(*activePart, "garland", "❄  ✦  ❄", {0, 0.95f}, 0.24f, Theme::leafDark);
    activePart->hide();
    addLabel(card, "ask", "What shall the kitchen call you?", {0, 0.6f}, 0.26f, Theme::inkSoft);
    name = &card.make<TextInput>("name", Vec2{4.6f, 0.75f}, "Your name", 16);
    name->setPosition({0, -0.15f});

    maleCaption_ = &addLabel(card, "gender", "Chef", {-0.9f, -0.95f}, 0.26f, Theme::ink);
    male = &card.make<Toggle>("male", true, Vec2{1.0f, 0.5f});
    male->setPosition({0.6f, -0.95f});
    male->onChange = [this](bool on) { maleCaption_->text = on ? "Chef" : "Chef (she)"; };

    btn[0] = &addButton(card, "btn0", "Start cooking", {0, kButtonY}, {3.6f, 0.8f}, [this] { newPlayer(); },
                        Theme::leaf);
    btn[1] = &addButton(card, "btn1", "Rename", {-1.35f, kButtonY}, {2.4f, 0.8f}, [this] { updateName(); },
                        Theme::leaf);
    btn[2] = &addButton(card, "btn2", "Cancel", {1.35f, kButtonY}, {2.4f, 0.8f}, [this] { onBtnClickCancel(); },
                        Theme::inkSoft);
}

void UIName::onShow() {
    activePart->setVisible(!Config::ins->campaignEnd);
    const auto& d = *PlayerData::data;
    const bool first = !d.name || d.name->empty();
    title->text = first ? "Weclome" : "Rename";
    btn[0]->setVisible(first);
    btn[1]->setVisible(!first);
    btn[2]->setVisible(!first);
    male->setOn(d.gender == 0);
    maleCaption_->text = male->isOn() ? "Chef" : "Chef (she)";
    name->setFocused(true);
}

std::string UIName::trimmed(const std::string& text) {
    const char* ws = " \t\r\n\f\v";
    const auto a = text.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    const auto b = text.find_last_not_of(ws);
    return text.substr(a, b - a + 1);
}

void UIName::showError(const std::string& text) {
    auto* err = UIMgr::ins->get<UIError>();
    if (err) err->setErrorText(text);
    UIMgr::ins->uiError->hide();
    UIMgr::ins->pushUi(UIMgr::ins->uiError, false);
}

bool UIName::takeName(std::string& out) {
    out = trimmed(name->text);
    if (out.empty()) {
        showError("Name cannot be empty");
        return false;
    }
    return true;
}

void UIName::newPlayer() {
    std::string typed;
    if (!takeName(typed)) return;
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) {
        showError("The device has been registered.");
        return;
    }
    UIMgr::ins->pushUi(UIMgr::ins->uiLoading, false);
    const bool isMale = male->isOn();
    svr->newPlayer(
        typed,
        [typed, isMale](std::string) {
            auto& d = *PlayerData::data;
            d.name = typed;
            d.gender = isMale ? 0 : 1;
            UIMgr::ins->popUi();
            UIMgr::ins->popUi();
        },
        [this](std::string) {
            UIMgr::ins->popUi();
            showError("The device has been registered.");
        });
}

void UIName::updateName() {
    std::string typed;
    if (!takeName(typed)) return;
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) {
        showError("The device has been registered.");
        return;
    }
    UIMgr::ins->pushUi(UIMgr::ins->uiLoading, false);
    svr->updatePlayerName(
        typed,
        [typed](std::string) {
            PlayerData::data->name = typed;
            UIMgr::ins->popUi();
            UIMgr::ins->popUi();
        },
        [this](std::string) {
            UIMgr::ins->popUi();
            showError("The device has been registered.");
        });
}

void UIName::onBtnClickCancel() { UIMgr::ins->popUi(); }

}  // namespace tarvo
