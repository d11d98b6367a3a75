#include "play/LevelStart.h"

#include "Game.h"
#include "platform/Log.h"
#include "play/HrdBlockGame.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "screens/UIMgr.h"

namespace tarvo {

bool isBuilt(const Screen* screen) { return screen && !dynamic_cast<const PendingScreen*>(screen); }

void attachPlay(Game& game) {
    auto* g = dynamic_cast<HrdBlockGame*>(game.ui().hrdBlockGame);
    if (!g) return;
    g->setRandom(&game.random());
    if (g->parseLevelData.lineCount() == 0) g->loadLevels((game.options().dataDir / "levels.txt").string());
}

void playMissionNow() {
    UIMgr* ui = UIMgr::ins;
    if (!ui) return;
    ui->switchMainUi(ui->uiGame);
    if (ui->hrdBlockGame) ui->hrdBlockGame->restart();
}

void startGameFromPlay(int country, int menu, int item) {
    UIMgr* ui = UIMgr::ins;
    if (!ui) return;
    ui->startGame(country, menu, item);
    // Until the daily-attempt notice is built its placeholder would end the road here.
    if (!ui->uiStack.empty() && ui->uiStack.back() == ui->uiNotice && !isBuilt(ui->uiNotice)) {
        ui->popUi();
        playMissionNow();
    }
}

bool startLevelOption(Game& game, int country, int menu, int item, std::string& error) {
    attachPlay(game);
    const Config* cfg = game.config();
    if (!cfg || country < 0 || size_t(country) >= cfg->countries.size()) {
        error = "--level: no country " + std::to_string(country);
        return false;
    }
    const auto& foods = cfg->countries[size_t(country)].foods;
    if (menu < 0 || size_t(menu) >= foods.size()) {
        error = "--level: country " + std::to_string(country) + " has no dish " + std::to_string(menu);
        return false;
    }
    if (item < 0 || size_t(item) >= foods[size_t(menu)].items.size()) {
        error = "--level: dish " + std::to_string(country) + "/" + std::to_string(menu) + " has no item " +
                std::to_string(item);
        return false;
    }
    startGameFromPlay(country, menu, item);
    return true;
}

}  // namespace tarvo
