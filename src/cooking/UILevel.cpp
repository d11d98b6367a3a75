#include "cooking/UILevel.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

UILevel::UILevel() : Screen("uiLevel", Kind::Overlay) {
    levelIcon = &addButton(*this, "levelIcon", "", CornerBadges::at(0, viewSize()), CornerBadges::size,
                           [this] { onClickIcon(); }, Theme::cream);
}

void UILevel::update(double) {
    const auto& levels = Config::ins->playerLevels;
    int i = PlayerData::data->playerLevel - 1;
    if (i >= 0 && i < int(levels.size())) levelIcon->picture = levels[i].icon;
}

void UILevel::onClickIcon() { UIMgr::ins->pushUi(UIMgr::ins->uiPlayer, true); }

}  // namespace tarvo
