#include "cooking/UILevel.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/UIMgr.h"

namespace tarvo {

UILevel::UILevel() : Screen("uiLevel", Kind::Overlay) {
    Vec2 view = viewSize();
    levelIcon = &addButton(*this, "levelIcon", "", {view.x / 2 - 0.6f, view.y / 2 - 0.55f}, {0.9f, 0.9f},
                           [this] { onClickIcon(); }, Theme::cream);
}

void UILevel::update(double) {
    const auto& levels = Config::ins->playerLevels;
    int i = PlayerData::data->playerLevel - 1;
    if (i >= 0 && i < int(levels.size())) levelIcon->picture = levels[i].icon;
}

void UILevel::onClickIcon() { UIMgr::ins->pushUi(UIMgr::ins->uiPlayer, true); }

}  // namespace tarvo
