/*
 * Picks the level to open from a position (country, dish, item) by combining item counts from the
 * configuration with stars from the progress record. The counting helpers answer 0 for a country
 * or dish the tables lack, so the search loops simply find nothing. The object keeps references
 * and no position of its own; the caller passes the level in. startNextLevel also dereferences
 * PlayerData::mission, which must be set before the call.
 */
#include "play/HrdUtil.h"

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/GameContext.h"
#include "flow/UIMgr.h"


namespace tarvo {

HrdUtil::HrdUtil(const GameContext& ctx) : HrdUtil(ctx.config, ctx.progress, ctx.ui) {}

int HrdUtil::countryCount() const {
    return int(config_.countries.size());
}

int HrdUtil::dishCount(int country) const {
    const CfgCountry* c = config_.country(country);
    return c ? int(c->foods.size()) : 0;
}

int HrdUtil::itemCount(int country, int menu) const {
    const CfgFood* dish = config_.dish(country, menu);
    return dish ? int(dish->items.size()) : 0;
}

int HrdUtil::starsOf(int country, int menu, int item) const {
    return progress_.starsOf(country, menu, item);
}

bool HrdUtil::isCountryMenuLocked(int icountry, int imenu) const {
    return !progress_.dishPlayable(icountry, imenu);
}

void HrdUtil::startNextLevel(int icountry, int imenu, int imenuItem) {
    const auto& mission = *PlayerData::mission;
    int c = icountry, m = imenu;
    int next = imenuItem + 1;
    if (next >= itemCount(mission.country, mission.menu)) {
        next = imenuItem;
        if (m + 1 >= dishCount(mission.country)) {
            c = c + 1;
            if (c >= countryCount()) return;
            m = 0;
            next = 0;
        }
    }
    if (!isCountryMenuLocked(c, m)) ui_.startGame(c, m, next);
}

void HrdUtil::continueAfterPass(int icountry, int imenu, int imenuItem) {
    // Level 0 means an item of the dish still lacks a star; 1 and 2 both lead back to the dish
    // screen.
    if (getMenuPassLevel(icountry, imenu) <= 0)
        startNextLevel(icountry, imenu, imenuItem);
    else
        ui_.switchMainUi(ui_.uiCountryMenus);
}

void HrdUtil::startPrevLevel(int icountry, int imenu, int imenuItem) {
    int c = icountry, m = imenu;
    int prev = imenuItem - 1;
    if (prev < 0) {
        prev = imenuItem;
        if (m - 1 < 0) {
            c = c - 1;
            if (c < 0) return;
            m = 0;
            prev = 0;
        }
    }
    if (!isCountryMenuLocked(c, m)) ui_.startGame(c, m, prev);
}

void HrdUtil::startNextUnlockLevel(int icountry, int imenu) {
    int n = itemCount(icountry, imenu);
    // Without this return an empty dish would reach the fallback below with item -1.
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        if (starsOf(icountry, imenu, i) == 0) {
            ui_.startGame(icountry, imenu, i);
            return;
        }
    }
    ui_.startGame(icountry, imenu, n - 1);
}

void HrdUtil::startNextUnlockLevel(int icountry) {
    int dishes = dishCount(icountry);
    for (int m = 0; m < dishes; ++m) {
        for (int i = 0, n = itemCount(icountry, m); i < n; ++i) {
            if (starsOf(icountry, m, i) == 0) {
                ui_.startGame(icountry, m, i);
                return;
            }
        }
    }
    if (dishes == 0) return;
    // The last dish can be empty even when the country has dishes; then nothing starts.
    int last = itemCount(icountry, dishes - 1);
    if (last > 0) ui_.startGame(icountry, dishes - 1, last - 1);
}

int HrdUtil::getMenuPassLevel(int country, int menu) const {
    int n = itemCount(country, menu);
    int total = 0;
    for (int i = 0; i < n; ++i) {
        int s = starsOf(country, menu, i);
        // One item without a star settles the answer, whatever the others have.
        if (s <= 0) return 0;
        total += s;
    }
    // With three items, stars 3, 3, 2 total 8, under 9, and give 1; 3, 3, 3 give 2. A dish without
    // items compares 0 with 0 and gives 2.
    return total < 3 * n ? 1 : 2;
}

}  // namespace tarvo
