/*
 * Runs the festive campaign's pop-up: a row of day slots, one action button that changes with the
 * campaign's state, and the final reward on display. The constructor lays everything out once;
 * after that update refreshes the slots, texts and button from CampaignProgress, which holds the
 * rules, so the screen keeps no progress of its own. Playing, directly or after a video, goes
 * through onBtnClickEnter, which starts a drawn level and closes the pop-up. Collecting leaves the
 * pop-up open and queues two animations.
 */
#include "rewards/UIActiveEntrance.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "ads/AdsHelper.h"
#include "platform/DialogCard.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/CampaignProgress.h"
#include "progress/Progress.h"

namespace tarvo {

namespace {

constexpr float kCardHeight = 10.2f;
constexpr float kSlotSize = 1.12f;
// The pitch leaves a gap of 0.14 between neighbouring slots of size 1.12.
constexpr float kSlotPitch = 1.26f;
constexpr float kGiftSeconds = 5.0;

// A dish picture on its serving tray, for a slot that is done.
std::string onTray(const std::string& picture) {
    // "emoji:X" becomes "tray:X"; a picture name without that prefix is returned unchanged, so it
    // shows without a tray.
    const std::string emoji = "emoji:";
    return picture.rfind(emoji, 0) == 0 ? "tray:" + picture.substr(emoji.size()) : picture;
}

void pushAni(PlayerData& player, RewardAni a) {
    if (player.pushAni) player.pushAni(std::move(a));
}

}  // namespace

UIActiveEntrance::UIActiveEntrance(GameContext& ctx)
    : Screen("uiActive", Kind::Popup), random_(ctx.random), clock_(ctx.clock), ctx_(ctx) {
    Vec2 view = viewSize();
    DialogCard dialog(*this, {view.x - 2 * Spacing::viewMargin, kCardHeight}, {.fill = Theme::cream});
    Panel& card = dialog.card();
    const float top = dialog.top();
    dialog.ribbon("Festive Feast", Theme::tomato);
    dialog.closeX([this] { onBtnClickClose(); });
    activePart = &SeasonalDecoration::of(dialog.garland("❄  ✨  ❄  ✨  ❄"), ctx_.config);
    addLabel(card, "intro", "One festive dish a day. Cook them all for a feast of props!", {0, top - 1.75f},
             TextSize::small, Theme::inkSoft);
    days_ = &addLabel(card, "days", "", {0, top - 2.2f}, TextSize::body, Theme::tomatoDark);
    days_->bold = true;

    const int n = CampaignProgress::levelCount(ctx_.config);
    Node& slots = card.make<Node>("slots");
    slots.setPosition({0, top - 3.5f});
    for (int k = 0; k < n; ++k) {
        const float x = spread(k, n, kSlotPitch);
        Image& slot = addImage(slots, "slot" + std::to_string(k), "", {x, 0}, {kSlotSize, kSlotSize});
        addLabel(slots, "day" + std::to_string(k), "Day " + std::to_string(k + 1), {x, -0.8f}, TextSize::note,
                 Theme::woodDark)
            .bold = true;
        // images and the two picture lists grow together here, so index k means the same slot in
        // all three. The configured food pictures are indexed without a bounds check and must
        // number at least n.
        images.push_back(&slot);
        const std::string& pic = ctx_.config.campaignImages.foodItem[size_t(k)];
        foodItemCompleted.push_back(onTray(pic));
        foodItemPending.push_back("campaign.slot." + std::to_string(k + 1));
    }
    progress_ = &addLabel(card, "progress", "", {0, top - 4.75f}, TextSize::label, Theme::ink);
    progress_->bold = true;

    // The three buttons lie on the same spot, which works because buttonActive shows just one.
    // Their indices 0, 1 and 2 are the values it assigns to shown.
    const Vec2 actionPos{0, top - 5.85f};
    button[0] = &addButton(card, "play", "Play today's dish", actionPos, ButtonSize::main, ButtonStyle::Primary,
                           [this] { onBtnClickEnter(); });
    button[1] = &addButton(card, "resign", "Catch up", actionPos, ButtonSize::main, ButtonStyle::Offer,
                           [this] { onBtnClickResign(); });
    button[1]->picture = "emoji:🎬";
    button[2] = &addButton(card, "receive", "Collect the feast", actionPos, ButtonSize::main, ButtonStyle::Offer,
                           [this] { onBtnClickReceive(); });
    button[2]->picture = "emoji:🎁";
    // One of the three shows at a time: Enter presses the one shown.
    for (Button* b : button) primaryControl(*b);
    hint_ = &addLabel(card, "hint", "", {0, top - 6.65f}, TextSize::small, Theme::inkSoft);

    // The final reward, for every player to see.
    addLabel(card, "rewardTitle", "Final reward", {0, -top + 1.95f}, TextSize::body, Theme::woodDark).bold = true;
    Node& reward = card.make<Node>("reward");
    reward.setPosition({0, -top + 1.05f});
    const int kinds = int(Progress::kBundle.size());
    for (int i = 0; i < kinds; ++i) {
        const float x = spread(i, kinds, 1.2f);
        Panel& tile = addPanel(reward, "item" + std::to_string(i), {x, 0}, {1.08f, 1.0f}, Theme::paper);
        tile.radius = 0.2f;
        tile.dropShadow = false;
        const auto& props = ctx_.config.propItems;
        addImage(tile, "img", size_t(i) < props.size() ? props[size_t(i)].sprite : "", {0, 0.14f}, {0.5f, 0.5f});
        // The count shown is the bundle's amount times the reward units, the same units receive's
        // gift animation is given. An amount of 2 with 5 units would read "×10".
        addLabel(tile, "num", "×" + std::to_string(CampaignProgress::kRewardUnits * Progress::kBundle[size_t(i)]),
                 {0, -0.3f}, TextSize::note + 0.03f, Theme::woodDark)
            .bold = true;
    }
    // Nothing can be pressed until the first update has chosen the button.
    clearAllBtn();
}

void UIActiveEntrance::onShow() {
    ctx_.campaign.level();  // an old record's level is clamped once here
    // Fills in slots, texts and button at once, so the pop-up doesn't first appear with the
    // constructor's empty ones.
    update(0);
}

void UIActiveEntrance::update(double) {
    refreshSlots();
    buttonActive();
}

// With 3 of 7 dishes done, slots 0 to 2 show their trays, slots 3 to 6 their numbered plates, and
// the text reads "3 / 7 dishes". A level above the number of slots is capped in the text. A
// remaining day count of 0 is still playable time, the last day; only a negative one means the
// end.
void UIActiveEntrance::refreshSlots() {
    const int n = int(images.size());
    const int done = ctx_.campaign.level();
    for (int k = 0; k < n; ++k) images[size_t(k)]->picture = k < done ? foodItemCompleted[size_t(k)] : foodItemPending[size_t(k)];
    progress_->text = std::to_string(std::min(done, n)) + " / " + std::to_string(n) + " dishes";
    const int r = CampaignProgress::getActiveRemainDay(ctx_.config, clock_.now());
    days_->text = r < 0 ? "The feast is over" : r == 0 ? "Last day!" : r == 1 ? "1 day left" : std::to_string(r) + " days left";
}

void UIActiveEntrance::clearAllBtn() {
    for (Button* b : button) b->hide();
}

void UIActiveEntrance::buttonActive() {
    // One button is shown; the others are hidden. A button keeps its state between frames (hiding
    // it even for a moment would drop a press in progress).
    using A = CampaignProgress::Action;
    // The action is asked for afresh on each update, so a new day or a finished dish changes the
    // button while the pop-up is open.
    const A action = ctx_.campaign.buttonActive(clock_.now());
    int shown = 0;
    bool enabled = true;
    switch (action) {
        case A::Play:
            hint_->text = "";
            break;
        case A::PlayDisabled:
            enabled = false;
            hint_->text = "Come back tomorrow for the next dish";
            break;
        case A::Resign:
            shown = 1;
            hint_->text = "Few days left: watch a video to play another dish";
            break;
        case A::Receive:
            shown = 2;
            hint_->text = "Every dish is ready!";
            break;
        case A::ReceiveDisabled:
            shown = 2;
            enabled = false;
            hint_->text = "Feast collected. Thank you for cooking!";
            break;
    }
    for (int i = 0; i < int(button.size()); ++i) {
        Button& b = *button[size_t(i)];
        if (b.visibleSelf() != (i == shown)) b.setVisible(i == shown);
        // Only the shown button's enabled state is set. A hidden one may hold an old state, which
        // is put right in the same pass that shows it.
        if (i == shown && b.enabled() != enabled) b.setEnabled(enabled);
    }
}

void UIActiveEntrance::onBtnClickEnter() {
    ctx_.campaign.enter();
    auto [c, m, k] = CampaignProgress::drawLevel(ctx_.config, random_);
    ctx_.ui.startGame(c, m, k);
    ctx_.ui.popUi(this);
}

// Only a loaded video can open the extra play; without one a toast is shown and the campaign is
// left as it was.
void UIActiveEntrance::onBtnClickResign() {
    AdsHelper* ads = &ctx_.ads;
    if (ads->isVideoLoaded()) {
        // The video ends later, when this pop-up may already be gone. The reference then gives
        // null and the callback does nothing, instead of using a dead this.
        Node::Ref self(this);
        ads->showVideo([this, self](bool) {
            if (self.get()) onBtnClickEnter();
        });
        return;
    }
    ctx_.ui.toast("No ads. Please Wait...");
}

void UIActiveEntrance::onBtnClickReceive() {
    std::vector<RewardItem> items = ctx_.campaign.receive();
    // An empty list means nothing was handed out, so no animation may announce a reward.
    if (items.empty()) return;
    // The gift goes in before the list of goods, in the order they are to play. It carries only
    // the units; the goods themselves are moved into the second entry.
    pushAni(ctx_.player, RewardAni{RewardAni::Kind::Gift, CampaignProgress::kRewardUnits, {}, kGiftSeconds});
    pushAni(ctx_.player, RewardAni{RewardAni::Kind::Get, 0, std::move(items)});
}

void UIActiveEntrance::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
