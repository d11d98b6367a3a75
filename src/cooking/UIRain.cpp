/*
 * Offers a video in exchange for rain on the dish screen and drifts a cloud while the dialog is
 * open. The reward runs in the callback handed to showVideo, not in the tap itself, so this screen
 * and the menu it refers to must both still exist when the video ends.
 */
#include "cooking/UIRain.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "ads/AdsHelper.h"
#include "cooking/UICountryMenu.h"
#include "platform/WrapLabel.h"
#include "platform/DialogCard.h"
#include "platform/Layout.h"
#include "platform/Tracker.h"
#include "progress/Config.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <cmath>

namespace tarvo {

UIRain::UIRain(GameContext& ctx, UICountryMenu& menu) : Screen("uiRain", Kind::Popup), uICountryMenu(menu), ctx_(ctx) {
    DialogCard dialog(*this, {5.8f, 5.4f}, {.position = {0, 0.3f}, .fill = Theme::cream});
    Panel& card = dialog.card();
    dialog.title("Call the rain");
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    cloud_ = &addImage(card, "cloud", "ui.rain.cloud", {0, 0.6f}, {2.2f, 1.7f});
    wrappedText(card, "desc", "Watch a short video and a rain shower makes every passed ingredient fresh again.", 5.0f,
                0.24f, Theme::inkSoft)
        .setPosition({0, -0.75f});
    Button& watch = applyStyle(addButton(card, "watch", "Watch video", {0.65f, -1.95f}, {3.0f, 0.75f}, [this] { addFresh(); }),
                               ButtonStyle::Offer);
    watch.picture = "emoji:🎬";
    primaryControl(watch);
    applyStyle(addButton(card, "close", "Later", {-1.85f, -1.95f}, {1.6f, 0.75f}, [this] { onBtnClickClose(); }),
               ButtonStyle::Close);
}


void UIRain::update(double dt) {
    t_ += dt;
    // The cloud sways 0.15 to either side about every 4.8 seconds and bobs 0.05 about every 3, so
    // its path does not look like a plain loop.
    cloud_->setPosition({0.15f * float(std::sin(t_ * 1.3)), 0.6f + 0.05f * float(std::sin(t_ * 2.1))});
}

void UIRain::addFresh() {
    if (ctx_.ads.isVideoLoaded()) {
        UICountryMenu* menu = &uICountryMenu;
        ctx_.ads.showVideo([this, menu](bool) {
            // The dialog goes first, so it no longer covers the dish screen when the rain starts.
            ctx_.ui.popUi(this);
            menu->rainStart();
        });
    } else {
        ctx_.ui.toast("No ads. Please Wait...");
    }
    // Sent on both branches, so it counts taps on the button, including those that found no video.
    ctx_.tracker.trackEvent("rain");
}

void UIRain::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
