/*
 * Shows the icon of the player's current level as a corner button that opens the player panel.
 */
#include "cooking/UILevel.h"

#include "flow/GameContext.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

namespace tarvo {

UILevel::UILevel(GameContext& ctx) : Screen("uiLevel", Kind::Overlay), ctx_(ctx) {
    levelIcon = &addButton(*this, "levelIcon", "", CornerBadges::at(0, viewSize()), CornerBadges::size,
                           [this] { onClickIcon(); }, Theme::cream);
}

void UILevel::update(double) {
    const auto& levels = ctx_.config.playerLevels;
    // Levels count from 1 and the list from 0, so level 1 takes entry 0. A level outside the list
    // leaves the previous picture in place.
    int i = PlayerData::data->playerLevel - 1;
    if (i >= 0 && i < int(levels.size())) levelIcon->picture = levels[i].icon;
}

void UILevel::onClickIcon() { ctx_.ui.pushUi(ctx_.ui.uiPlayer, true); }

}  // namespace tarvo
