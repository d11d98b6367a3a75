#include "play/UITip.h"

#include "ads/AdsHelper.h"
#include "play/HrdBlockGame.h"
#include "play/PlayScreens.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

UITip::UITip() : Screen("uiTip", Kind::Popup) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0}, {5.6f, 4.8f});
    card.border = Theme::wood;
    card.borderWidth = 0.08f;
    Label& title = addLabel(card, "title", "Out of hints", {0, 1.75f}, 0.44f);
    title.bold = true;
    addImage(card, "icon", "emoji:💡", {-0.45f, 1.0f}, {0.6f, 0.6f});
    txtTipNum = &addLabel(card, "tipNum", "x0", {0.3f, 1.0f}, 0.36f);
    addLabel(card, "text", "Watch a short video for a gift of props,", {0, 0.35f}, 0.22f, Theme::inkSoft);
    addLabel(card, "text2", "or pick up hints in the shop.", {0, 0.02f}, 0.22f, Theme::inkSoft);
    Button& video = addButton(card, "video", "Watch video", {-1.25f, -0.85f}, {2.3f, 0.8f}, [this] { onBtnClickVideo(); },
                              Theme::leaf);
    video.picture = "emoji:🎬";
    addButton(card, "shop", "Shop", {1.3f, -0.85f}, {2.0f, 0.8f}, [this] { onBtnClickShop(); }, Theme::tomato);
    addButton(card, "close", "Close", {0, -1.8f}, {2.2f, 0.65f}, [this] { onBtnClickClose(); }, Theme::inkSoft);
    activePart = &addImage(card, "activePart", "emoji:🎄", {2.3f, 2.0f}, {0.6f, 0.6f});
    activePart->hide();
}

void UITip::onShow() {
    if (Config::ins && !Config::ins->campaignEnd) activePart->show();
    update(0);
}

void UITip::update(double dt) {
    (void)dt;
    if (PlayerData::data) txtTipNum->text = "x" + std::to_string(PlayerData::data->tips);
}

void UITip::onBtnClickVideo() {
    if (!AdsHelper::ins || !AdsHelper::ins->isVideoLoaded()) return;
    AdsHelper::ins->showVideo([](bool earned) {
        if (!earned || !UIMgr::ins) return;
        if (auto* shop = dynamic_cast<PlayShop*>(UIMgr::ins->uiShop)) shop->payVideoGift();
    });
}

void UITip::onBtnClickShop() {
    if (UIMgr::ins) UIMgr::ins->pushUi(UIMgr::ins->uiShop, true);
}

void UITip::onBtnClickClose() {
    if (!UIMgr::ins) return;
    if (auto* g = UIMgr::ins->getGame()) g->continueTiming(0);
    UIMgr::ins->popUi();
}

}  // namespace tarvo
