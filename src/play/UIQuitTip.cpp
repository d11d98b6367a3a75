#include "play/UIQuitTip.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

UIQuitTip::UIQuitTip() : Screen("uiQuitTip", Kind::Popup) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0}, {5.6f, 4.4f});
    card.border = Theme::wood;
    card.borderWidth = 0.08f;
    Label& title = addLabel(card, "title", "Leave this level?", {0, 1.55f}, 0.42f);
    title.bold = true;
    addLabel(card, "text", "Your steps on this board will be lost.", {0, 0.9f}, 0.22f, Theme::inkSoft);
    addImage(card, "icon", "emoji:💡", {-0.45f, 0.3f}, {0.5f, 0.5f});
    txtTipNum = &addLabel(card, "tipNum", "x0", {0.25f, 0.3f}, 0.32f);
    addButton(card, "yes", "Yes", {-1.2f, -0.6f}, {2.0f, 0.8f}, [this] { onBtnClickYes(); }, Theme::leaf);
    addButton(card, "no", "No", {1.2f, -0.6f}, {2.0f, 0.8f}, [this] { onBtnClickNo(); }, Theme::tomato);
    addButton(card, "shop", "Shop", {0, -1.55f}, {2.0f, 0.65f}, [this] { onBtnClickShop(); }, Theme::wood);
    activePart = &addImage(card, "activePart", "emoji:🎄", {2.3f, 1.8f}, {0.6f, 0.6f});
    activePart->hide();
}

void UIQuitTip::onShow() {
    if (Config::ins && !Config::ins->campaignEnd) activePart->show();
    update(0);
}

void UIQuitTip::update(double dt) {
    (void)dt;
    if (PlayerData::data) txtTipNum->text = "x" + std::to_string(PlayerData::data->tips);
}

void UIQuitTip::onBtnClickYes() {
    if (UIMgr::ins) UIMgr::ins->popUi();
    if (cb) {
        Callback c = cb;  // the handler may replace cb (a new level asks again)
        c(true);
    }
}

void UIQuitTip::onBtnClickNo() {
    if (UIMgr::ins) UIMgr::ins->popUi();
    if (cb) {
        Callback c = cb;
        c(false);
    }
}

void UIQuitTip::onBtnClickShop() {
    if (UIMgr::ins) UIMgr::ins->pushUi(UIMgr::ins->uiShop, true);
}

}  // namespace tarvo
