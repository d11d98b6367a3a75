/*
 * Shows the dish of the campaign level just played and, on its button, counts the level and
 * returns to the campaign entrance. The picture is looked up at each show, before the level is
 * counted.
 */
#include "rewards/UICampaignPass.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "flow/UIMgr.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/CampaignProgress.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.2f, 6.4f};
}

UICampaignPass::UICampaignPass(GameContext& ctx) : Screen("uiCampaignPass", Kind::Popup), clock_(ctx.clock), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.fill = Theme::cream, .dim = DialogCard::kDimResult});
    Panel& card = dialog.card();
    dialog.ribbon("Dish ready!", Theme::leaf);
    activePart = &SeasonalDecoration::of(dialog.garland("❄  ✨  ❄"), ctx_.config);
    Panel& glow = addPanel(card, "glow", {0, 0.3f}, {2.4f, 2.4f}, Theme::butter.withAlpha(120));
    glow.radius = 1.3f;
    glow.dropShadow = false;
    item = &addImage(card, "item", "", {0, 0.3f}, {1.9f, 1.9f});
    addLabel(card, "text", "Come back tomorrow for the next one", {0, -1.3f}, TextSize::small, Theme::inkSoft);
    primaryControl(addButton(card, "close", "Continue", {0, -kCardSize.y / 2 + 0.85f}, ButtonSize::main, ButtonStyle::Primary,
              [this] { onBtnClickClose(); }));
}

void UICampaignPass::onShow() {
    const auto& pics = ctx_.config.campaignImages.foodItem;
    const int l = ctx_.campaign.level();
    // A level beyond the list reuses the last picture: level 9 with 7 pictures shows index 6. An
    // empty list leaves the image blank.
    item->picture = size_t(l) < pics.size() ? pics[size_t(l)] : (pics.empty() ? "" : pics.back());
}

void UICampaignPass::onBtnClickClose() {
    UIMgr& ui = ctx_.ui;
    ui.popUi(this);
    // The level is counted before the entrance is pushed, so the entrance opens on the new
    // progress. The main screen is switched in first because the entrance lies over it.
    ctx_.campaign.completeLevel(clock_.now());
    ui.switchMainUi(ui.uiMain);
    ui.pushUi(ui.uiActive, true);
}

}  // namespace tarvo
