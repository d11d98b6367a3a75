/*
 * Carries out start-up choices on a game that is already built: opening a level, a screen or a
 * story, listing the screen names, or starting offline play. Requests that can be refused are
 * checked before any screen changes, and return false with a text that begins with the option's
 * name.
 */
#include "game/StartOptions.h"

#include "game/Game.h"
#include "cooking/UIPlot.h"
#include "flow/UIMgr.h"
#include "screens/UIEnter.h"
#include "progress/Config.h"

#include <algorithm>

namespace tarvo {

// Gives the controller the game's generator and the level file; without a controller it does
// nothing.
void attachPlay(Game& game) {
    if (GameController* g = game.ui().hrdBlockGame) g->attach(game.random(), game.options().dataDir / "levels.txt");
}

// The configuration must be loaded, since it is dereferenced unchecked. Country, dish and item are
// looked up from the outside in, so the message names the first part that does not exist.
bool startLevelOption(Game& game, int country, int menu, int item, std::string& error) {
    attachPlay(game);
    const Config& cfg = *game.config();
    if (!cfg.country(country)) {
        error = "--level: no country " + std::to_string(country);
        return false;
    }
    if (!cfg.dish(country, menu)) {
        error = "--level: country " + std::to_string(country) + " has no dish " + std::to_string(menu);
        return false;
    }
    if (!cfg.item(country, menu, item)) {
        error = "--level: dish " + std::to_string(country) + "/" + std::to_string(menu) + " has no item " +
                std::to_string(item);
        return false;
    }
    game.ui().startGame(country, menu, item);
    return true;
}

bool openStartScreen(Game& game, const std::string& name, std::string& error) {
    UIMgr& ui = game.ui();
    Screen* s = ui.field(name);
    if (!s) {
        error = "--start-screen: no screen named " + name;
        return false;
    }
    // Main screens replace one another, so one of them is switched to directly.
    if (std::find(ui.allMainUi.begin(), ui.allMainUi.end(), s) != ui.allMainUi.end()) {
        ui.switchMainUi(s);
        return true;
    }
    // A pop-up or overlay opens over the main screen.
    ui.switchMainUi(ui.uiMain);
    if (s->kind() == Screen::Kind::Overlay) {
        ui.showOverlay(s, true);
    } else {
        // Hidden first, so that pushUi receives it in that state whatever it was before.
        s->hide();
        ui.pushUi(s, false);
    }
    return true;
}

bool openStoryOption(Game& game, int idx, std::string& error) {
    auto* plot = game.ui().get<UIPlot>();
    const Config* cfg = game.config();
    // With three stories the indices 0 to 2 pass. The null tests come first because the size is
    // read through cfg.
    if (!plot || !cfg || idx < 0 || idx >= int(cfg->plots.size())) {
        error = "--story: no story " + std::to_string(idx);
        return false;
    }
    plot->plot(idx);
    return true;
}

std::string startScreenNames() {
    const UIMgr table;  // the fields alone: no screen is built
    std::string names;
    // The separator goes before each name but the first, so no comma trails.
    for (const auto& [name, screen] : table.fields()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

void playOfflineOption(Game& game) {
    if (auto* enter = game.ui().get<UIEnter>()) enter->playOffline();
}

}  // namespace tarvo
