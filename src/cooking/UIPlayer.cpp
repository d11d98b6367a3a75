/*
 * Shows the player's name, score and level progress on a card. The constructor only lays out empty
 * widgets and keeps pointers to them; update fills them again on each call from the player data
 * and the level table. Nothing is cached, so a changed name or star count appears without any
 * notification.
 */
#include "cooking/UIPlayer.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "platform/DialogCard.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.0f, 5.8f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kTitleSize = 0.42f;
constexpr float kTitleInset = 0.5f;
constexpr float kNameY = 1.55f;
constexpr float kLevelsY = 0.45f;   // the level's picture now and next
constexpr float kLevelX = 1.5f;
constexpr float kLevelIcon = 1.2f;
constexpr float kLevelTextY = -0.35f;
constexpr float kStarsY = -0.95f;
constexpr float kScoreY = -1.55f;
constexpr float kButtonsY = -2.3f;
constexpr float kButtonPitch = 2.6f;
}  // namespace

UIPlayer::UIPlayer(GameContext& ctx) : Screen("uiPlayer", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream});
    Panel& card = dialog.card();
    dialog.title("Chef", kTitleSize, kTitleInset);
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    playName = &addLabel(card, "playName", "", {0, kNameY}, 0.34f, Theme::tomatoDark);
    NowIcon = &addImage(card, "NowIcon", "", {-kLevelX, kLevelsY}, {kLevelIcon, kLevelIcon});
    NowText = &addLabel(card, "NowText", "", {-kLevelX, kLevelTextY}, TextSize::body);
    addLabel(card, "arrow", "→", {0, kLevelsY}, 0.5f, Theme::inkSoft);
    NextIcon = &addImage(card, "NextIcon", "", {kLevelX, kLevelsY}, {kLevelIcon, kLevelIcon});
    NextText = &addLabel(card, "NextText", "", {kLevelX, kLevelTextY}, TextSize::body);
    addImage(card, "star", "ui.star.on", {-0.8f, kStarsY}, {0.45f, 0.45f});
    StartText = &addLabel(card, "StartText", "", {0.2f, kStarsY}, TextSize::label);
    addLabel(card, "scoreCaption", "Total score", {-0.8f, kScoreY}, 0.24f, Theme::inkSoft);
    score = &addLabel(card, "score", "0", {0.9f, kScoreY}, TextSize::label);
    score->bold = true;
    addButton(card, "update", "Rename", rowAt(0, 2, kButtonPitch, {0, kButtonsY}), ButtonSize::half,
              ButtonStyle::Secondary, [this] { onBtnClickUpdate(); });
    addButton(card, "close", "Close", rowAt(1, 2, kButtonPitch, {0, kButtonsY}), ButtonSize::half, ButtonStyle::Close,
              [this] { onBtnClickColse(); });
}


// Player levels count from 1 and the table from 0. With five levels, player level 2 gives now = 1
// and next = levels[2]; player level 5 gives now = 4, which is the top, so both sides show
// levels[4].
void UIPlayer::update(double) {
    const auto& levels = ctx_.config.playerLevels;
    const auto& d = *PlayerData::data;
    // This must come before the clamp, whose upper bound would be -1 for an empty table, below its
    // lower bound. The name and the score are left unfilled in that case too.
    if (levels.empty()) return;
    int now = std::clamp(d.playerLevel - 1, 0, int(levels.size()) - 1);
    bool top = now + 1 >= int(levels.size());
    const auto& next = levels[top ? now : now + 1];
    NowIcon->picture = levels[now].icon;
    NowText->text = levels[now].name;
    NextIcon->picture = next.icon;
    NextText->text = next.name;
    // Below the top this reads, say, "12/20" for 12 stars held and 20 needed; at the top it reads
    // "12/12".
    StartText->text = std::to_string(d.starNum) + "/" + std::to_string(top ? d.starNum : next.starNeed);
    playName->text = d.name.value_or("");
    score->text = std::to_string(d.score);
}

void UIPlayer::onBtnClickColse() { ctx_.ui.popUi(this); }

// The new name needs no callback: update reads it from the player data.
void UIPlayer::onBtnClickUpdate() { ctx_.ui.pushUi(ctx_.ui.uiName, true); }

}  // namespace tarvo
