#include "progress/CookingProgress.h"

#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/Progress.h"

#include <algorithm>
#include <string>

namespace tarvo {

namespace {
std::string at(int c, int m) { return std::to_string(c) + "/" + std::to_string(m); }
}  // namespace

const PlayerData::Menu* CookingProgress::dish(const PlayerData::Data& d, int c, int m, const char* who) {
    if (c < 0 || c >= int(d.countries.size()) || m < 0 || m >= int(d.countries[c].menus.size())) {
        Log::error(std::string(who) + ": the record has no dish " + at(c, m));
        return nullptr;
    }
    return &d.countries[c].menus[m];
}

PlayerData::Menu* CookingProgress::dish(PlayerData::Data& d, int c, int m, const char* who) {
    return const_cast<PlayerData::Menu*>(dish(static_cast<const PlayerData::Data&>(d), c, m, who));
}

int CookingProgress::upgradeLevel(const Config& cfg, const PlayerData::Data& d, int k) {
    if (k < 0 || k >= int(d.upgrades.size()) || k >= int(cfg.cookerUpgrade.size())) return 0;
    const auto& u = d.upgrades[k];
    int item = u.item >= 0 && u.item < int(cfg.cookerUpgrade.size()) ? u.item : k;
    int top = int(cfg.cookerUpgrade[item].level.size()) - 1;
    top = std::min(top, int(cfg.cookerUpgradeLevels.size()) - 1);
    if (top < 0) return 0;
    if (u.level < 0 || u.level > top) {
        Log::warn("CookingProgress: cooker " + std::to_string(k) + " at level " + std::to_string(u.level) +
                  " is outside its levels 0.." + std::to_string(top) + "; taken as " +
                  std::to_string(std::clamp(u.level, 0, top)));
        return std::clamp(u.level, 0, top);
    }
    return u.level;
}

int CookingProgress::upgradeEffect(const Config& cfg, const PlayerData::Data& d, int k) {
    if (k < 0 || k >= int(cfg.cookerUpgrade.size())) return 0;
    int item = k < int(d.upgrades.size()) ? d.upgrades[k].item : k;
    if (item < 0 || item >= int(cfg.cookerUpgrade.size())) item = k;
    const auto& levels = cfg.cookerUpgrade[item].level;
    if (levels.empty()) return 0;
    return levels[std::min(upgradeLevel(cfg, d, k), int(levels.size()) - 1)].effect;
}

bool CookingProgress::hasNextLevel(const Config& cfg, const PlayerData::Data& d, int k) {
    if (k < 0 || k >= int(cfg.cookerUpgrade.size()) || k >= int(d.upgrades.size())) return false;
    int next = upgradeLevel(cfg, d, k) + 1;
    return next < int(cfg.cookerUpgrade[k].level.size()) && next < int(cfg.cookerUpgradeLevels.size());
}

float CookingProgress::levelBonus(const Config& cfg, const PlayerData::Data& d) {
    const auto& b = cfg.playerLevelBonus;
    if (b.empty()) return 1.0f;
    int i = d.playerLevel - 1;
    if (i < 0 || i >= int(b.size())) {
        Log::warn("CookingProgress: player level " + std::to_string(d.playerLevel) + " has no bonus entry");
        i = std::clamp(i, 0, int(b.size()) - 1);
    }
    return b[i];
}

void CookingProgress::addProp(PlayerData::Data& d, int item, int n) {
    if (item < 0 || item >= int(d.props.size())) {
        Log::error("CookingProgress: the record has no prop item " + std::to_string(item));
        return;
    }
    d.props[item].number = Progress::addCount(d.props[item].number, n);
}

int CookingProgress::propCount(const PlayerData::Data& d, int item) {
    return item >= 0 && item < int(d.props.size()) ? d.props[item].number : 0;
}

bool CookingProgress::recordBest(PlayerData::Data& d, int c, int m, int w, int level) {
    auto* menu = dish(d, c, m, "CookingProgress::recordBest");
    if (!menu || !(menu->score < w)) return false;
    menu->cooklevel = level;
    d.score = Progress::addCount(d.score, w - menu->score);
    menu->score = w;
    d.saveNum = Progress::addCount(d.saveNum, 1);
    return true;
}

void CookingProgress::unlockAfterCooking(const Config& cfg, PlayerData::Data& d, int c, int m) {
    if (c < 0 || c >= int(cfg.countries.size()) || c >= int(d.countries.size())) return;
    if (m + 1 < int(cfg.countries[c].foods.size()) && m + 1 < int(d.countries[c].menus.size()))
        d.countries[c].menus[m + 1].locked = false;
    if (m == 5 && c + 1 < int(cfg.countries.size()) && c + 1 < int(d.countries.size()) &&
        !d.countries[c + 1].menus.empty())
        d.countries[c + 1].menus[0].locked = false;
}

void CookingProgress::consumeFreshness(PlayerData::Data& d, int c, int m) {
    auto* menu = dish(d, c, m, "CookingProgress::consumeFreshness");
    if (!menu) return;
    for (int& f : menu->fresh) f = f > 50 ? f - 50 : 0;
}

std::vector<int> CookingProgress::rainStep(PlayerData::Data& d, int c, int m) {
    std::vector<int> gained;
    auto* menu = dish(d, c, m, "CookingProgress::rainStep");
    if (!menu) return gained;
    for (size_t j = 0; j < menu->fresh.size(); ++j) {
        int star = j < menu->stars.size() ? menu->stars[j] : 0;
        if (star >= 1 && menu->fresh[j] <= 99) {
            menu->fresh[j] += 1;
            gained.push_back(int(j));
        }
    }
    return gained;
}

CookingProgress::Buy CookingProgress::buyUpgrade(const Config& cfg, PlayerData::Data& d, int k, bool withCard) {
    if (!hasNextLevel(cfg, d, k)) return Buy::TopLevel;
    int next = upgradeLevel(cfg, d, k) + 1;
    if (withCard) {
        if (propCount(d, PlayerData::kUpgradeCard) < 1) return Buy::LackOfResources;
        addProp(d, PlayerData::kUpgradeCard, -1);
    } else {
        const auto& price = cfg.cookerUpgradeLevels[next];
        if (propCount(d, PlayerData::kMarrow) < price.needMarrow || d.gold < price.needgold)
            return Buy::LackOfResources;
        addProp(d, PlayerData::kMarrow, -price.needMarrow);
        d.gold -= price.needgold;
    }
    d.upgrades[k].level = next;
    d.saveNum = Progress::addCount(d.saveNum, 1);
    return Buy::Done;
}

void CookingProgress::finishStory(PlayerData::Data& d, int idx) {
    if (idx < 0 || idx >= int(d.plot.size())) {
        Log::error("CookingProgress: the record has no story " + std::to_string(idx));
        return;
    }
    d.plot[idx] = true;
    d.saveNum = Progress::addCount(d.saveNum, 1);
}

}  // namespace tarvo
