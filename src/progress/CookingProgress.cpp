/*
 * Applies cooking, rain, cooker upgrades and story reading to a player record passed in by
 * reference. The static methods hold the rules, and the short instance overloads run them on the
 * game's own record. A cooking result flows through finish: rewards come first, then the score
 * built from the cooker effects and the dish's stars and freshness, then the new best, unlocks and
 * achievements, and last the loss of freshness. That order matters, because several steps read
 * values that a later step overwrites. Upgrade purchases share one clamped level lookup, so the
 * check, the price and the stored result agree on the level.
 */
#include "progress/CookingProgress.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/AchieveProgress.h"
#include "progress/Config.h"
#include "progress/Progress.h"
#include "progress/Saturating.h"
#include "progress/SaveRecord.h"

#include <algorithm>
#include <string>

namespace tarvo {

namespace {
std::string at(int c, int m) { return std::to_string(c) + "/" + std::to_string(m); }
}  // namespace

// The country index is tested before countries[c] is read, and the short-circuit keeps a bad c
// from reaching the menu check. The pointer goes into d's own vectors, so it holds only while
// those lists are not resized.
const PlayerData::Menu* CookingProgress::dish(const PlayerData::Data& d, int c, int m, const char* who) {
    if (c < 0 || c >= int(d.countries.size()) || m < 0 || m >= int(d.countries[c].menus.size())) {
        Log::error(std::string(who) + ": the record has no dish " + at(c, m));
        return nullptr;
    }
    return &d.countries[c].menus[m];
}

// The cast to const picks the other overload; without it this one would call itself forever.
// Removing const from the result is legal because d is not const here.
PlayerData::Menu* CookingProgress::dish(PlayerData::Data& d, int c, int m, const char* who) {
    return const_cast<PlayerData::Menu*>(dish(static_cast<const PlayerData::Data&>(d), c, m, who));
}

int CookingProgress::upgradeLevel(const Config& cfg, const PlayerData::Data& d, int k) {
    if (k < 0 || k >= int(d.upgrades.size()) || k >= int(cfg.cookerUpgrade.size())) return 0;
    const auto& u = d.upgrades[k];
    // The record's item says which table row the cooker uses; an item outside the table falls back
    // to row k.
    int item = u.item >= 0 && u.item < int(cfg.cookerUpgrade.size()) ? u.item : k;
    int top = int(cfg.cookerUpgrade[item].level.size()) - 1;
    // A level needs both an effect entry and a price entry, so the shorter list decides: 6 effects
    // and 4 prices give a top level of 3.
    top = std::min(top, int(cfg.cookerUpgradeLevels.size()) - 1);
    // With either list empty top is -1, and std::clamp must not be called with an upper bound
    // below its lower one.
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
    // A cooker that is configured but absent from the record uses its own row, and upgradeLevel
    // gives 0 for it, so it works with the effect of level 0.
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
    // Player levels count from 1 and the table from 0, so level 3 reads entry 2. Level 0 gives -1
    // and is raised to entry 0.
    int i = d.playerLevel - 1;
    if (i < 0 || i >= int(b.size())) {
        Log::warn("CookingProgress: player level " + std::to_string(d.playerLevel) + " has no bonus entry");
        i = std::clamp(i, 0, int(b.size()) - 1);
    }
    return b[i];
}

// An item beyond the record's list counts as none owned, so a short props list makes a purchase
// fail instead of reading past the end.
int CookingProgress::propCount(const PlayerData::Data& d, int item) {
    return item >= 0 && item < int(d.props.size()) ? d.props[item].number : 0;
}

bool CookingProgress::recordBest(PlayerData::Data& d, int c, int m, int w, int level) {
    auto* menu = dish(d, c, m, "CookingProgress::recordBest");
    // An equal score is not a new best, so repeating a result changes neither the total nor the
    // save counter.
    if (!menu || !(menu->score < w)) return false;
    menu->cooklevel = level;
    // Must run before menu->score is replaced, since it adds only the gain: a best of 80 beaten by
    // 95 raises the total by 15.
    d.score = satAdd(d.score, int64_t(w) - menu->score);
    menu->score = w;
    d.saveNum = satAdd(d.saveNum, 1);
    return true;
}

void CookingProgress::unlockAfterCooking(const Config& cfg, PlayerData::Data& d, int c, int m,
                                         std::vector<std::pair<int, int>>* unlocked) {
    if (c < 0 || c >= int(cfg.countries.size()) || c >= int(d.countries.size())) return;
    // Reports a dish only when it was still locked, so cooking the same dish again lists nothing.
    // It checks no indices itself; each call below does so first, against both the tables and the
    // record.
    auto open = [&](int country, int menu) {
        auto& locked = d.countries[country].menus[menu].locked;
        if (locked && unlocked) unlocked->emplace_back(country, menu);
        locked = false;
    };
    if (cfg.dish(c, m + 1) && m + 1 < int(d.countries[c].menus.size())) open(c, m + 1);
    if (m == 5 && cfg.country(c + 1) && c + 1 < int(d.countries.size()) &&
        !d.countries[c + 1].menus.empty())
        open(c + 1, 0);
}

std::optional<CookOutcome> CookingProgress::finish(const Config& cfg, PlayerData::Data& d,
                                                   const PlayerData::MissionData& mission, const CookRun& run,
                                                   Random& random) {
    const int c = mission.country, m = mission.menu;
    // This pointer is used until the end of the function, so nothing called in between may resize
    // the record's countries or menus. Both lookups come before the first change, so a refused
    // mission leaves the record as it was.
    PlayerData::Menu* menu = dish(d, c, m, "CookingProgress::finish");
    if (!menu) return std::nullopt;
    const CfgFood* tableDish = cfg.dish(c, m);
    if (!tableDish) {
        Log::error("CookingProgress::finish: the tables have no dish " + at(c, m));
        return std::nullopt;
    }
    const CfgFood& food = *tableDish;
    CookOutcome out;

    // Rewards: random props from the pantry, gold from the register.
    out.awards.resize(5);
    for (int draw = upgradeEffect(cfg, d, 0); draw > 0; --draw) {
        int k = random.range(0, 4);
        Progress::addProps(d, k, 1);
        if (k < int(cfg.propItems.size())) out.awards[k].img = cfg.propItems[k].sprite;
        out.awards[k].num += 1;
    }
    const int gold = upgradeEffect(cfg, d, 1);
    addCount(d.gold, gold);
    out.awards[4] = {cfg.gold, gold};

    CookInput in;
    in.stars.assign(menu->stars.begin(), menu->stars.end());
    in.fresh.assign(menu->fresh.begin(), menu->fresh.end());
    // A dish with fewer than three factors in the tables gets 1 for the missing targets.
    for (int i = 0; i < 3; ++i) in.targets[i] = i < int(food.factors.size()) ? food.factors[i] : 1;
    in.levels = run.levels;
    in.marrow = run.marrow;
    in.starBonus = upgradeEffect(cfg, d, 2);
    in.freshBonus = upgradeEffect(cfg, d, 3);
    in.levelBonus = levelBonus(cfg, d);
    out.score = CookScore::compute(in);
    const int w = out.score.score, cookLevel = out.score.cookLevel;

    // Has to be read before recordBest stores the new score. A dish whose cookings all scored 0
    // still counts as never cooked.
    out.firstCooking = menu->score == 0;
    // Drawing even when the score is too low keeps the number of random draws independent of the
    // score.
    const float draw = random.rangeF(0.f, 1.f);  // drawn whatever the score
    // Tests the score after the marrow boost, so 105 raised to 125 qualifies. The two card flags
    // exclude each other, and the refresh card wins.
    out.refreshCardAward = w >= 120 && draw < 0.2f;
    out.upgradeCardGift = !out.refreshCardAward && c == 0 && m == 1 && out.firstCooking;

    if (cookLevel >= 3) {
        AchieveProgress::updatevegetable(cfg, d, mission, cookLevel);
        // Cook levels 3 and 4 give tier 1, level 5 gives tier 2.
        out.dishTier = cookLevel == 5 ? 2 : 1;
    }
    out.newBest = recordBest(d, c, m, w, cookLevel);
    unlockAfterCooking(cfg, d, c, m, &out.unlocked);
    // Taken after updatevegetable and before afterCookingResult, so the comparison lists only
    // achievements that the latter moves from status 0 to 1.
    std::vector<int> before;
    for (const auto& a : d.achieves) before.push_back(a.status);
    AchieveProgress::afterCookingResult(cfg, d, c);
    for (size_t k = 0; k < d.achieves.size() && k < before.size(); ++k)
        if (before[k] == 0 && d.achieves[k].status == 1) out.achievesReached.push_back(int(k));

    // The rows follow the table's items, with 0 where the record's lists are shorter. They must be
    // filled before consumeFreshness, or they would show the freshness left over.
    for (size_t j = 0; j < food.items.size(); ++j)
        out.rows.push_back({food.items[j], j < menu->fresh.size() ? menu->fresh[j] : 0,
                            j < menu->stars.size() ? menu->stars[j] : 0});
    consumeFreshness(d, c, m);
    return out;
}

std::optional<CookOutcome> CookingProgress::finish(const CookRun& run, Random& random) {
    return finish(config_, record_.data, record_.mission, run, random);
}

void CookingProgress::consumeFreshness(PlayerData::Data& d, int c, int m) {
    auto* menu = dish(d, c, m, "CookingProgress::consumeFreshness");
    if (!menu) return;
    // 80 becomes 30, while 50 or less becomes 0, so freshness never goes negative.
    for (int& f : menu->fresh) f = f > 50 ? f - 50 : 0;
}

std::vector<int> CookingProgress::rainStep(PlayerData::Data& d, int c, int m) {
    std::vector<int> gained;
    auto* menu = dish(d, c, m, "CookingProgress::rainStep");
    if (!menu) return gained;
    for (size_t j = 0; j < menu->fresh.size(); ++j) {
        int star = j < menu->stars.size() ? menu->stars[j] : 0;
        // Freshness 99 still rises to 100 and then stops. An item without a stars entry counts as
        // having no star and gains nothing.
        if (star >= 1 && menu->fresh[j] <= 99) {
            menu->fresh[j] += 1;
            gained.push_back(int(j));
        }
    }
    return gained;
}

bool CookingProgress::canBuyUpgrade(const Config& cfg, const PlayerData::Data& d, int k, bool withCard) {
    if (!hasNextLevel(cfg, d, k)) return false;
    if (withCard) return propCount(d, PlayerData::kUpgradeCard) >= 1;
    // The price is stored under the level being bought: going from level 2 to 3 reads entry 3. The
    // hasNextLevel check above keeps that index inside the list.
    const auto& price = cfg.cookerUpgradeLevels[upgradeLevel(cfg, d, k) + 1];
    return propCount(d, PlayerData::kMarrow) >= price.needMarrow && d.gold >= price.needgold;
}

bool CookingProgress::anyUpgradeBuyable(const Config& cfg, const PlayerData::Data& d) {
    for (int k = 0; k < int(cfg.cookerUpgrade.size()); ++k)
        if (canBuyUpgrade(cfg, d, k, true) || canBuyUpgrade(cfg, d, k, false)) return true;
    return false;
}

CookingProgress::Buy CookingProgress::buyUpgrade(const Config& cfg, PlayerData::Data& d, int k, bool withCard) {
    // A cooker missing from the tables or the record also ends here as TopLevel.
    if (!hasNextLevel(cfg, d, k)) return Buy::TopLevel;
    int next = upgradeLevel(cfg, d, k) + 1;
    // Everything is checked before anything is taken, so a refusal costs no card, marrow or gold.
    if (!canBuyUpgrade(cfg, d, k, withCard)) return Buy::LackOfResources;
    if (withCard) {
        Progress::addProps(d, PlayerData::kUpgradeCard, -1);
    } else {
        const auto& price = cfg.cookerUpgradeLevels[next];
        Progress::addProps(d, PlayerData::kMarrow, -price.needMarrow);
        d.gold -= price.needgold;
    }
    // Stores the clamped level plus one rather than incrementing the old value, so a stored level
    // of -3 becomes 1.
    d.upgrades[k].level = next;
    d.saveNum = satAdd(d.saveNum, 1);
    return Buy::Done;
}

void CookingProgress::finishStory(PlayerData::Data& d, int idx) {
    if (idx < 0 || idx >= int(d.plot.size())) {
        Log::error("CookingProgress: the record has no story " + std::to_string(idx));
        return;
    }
    d.plot[idx] = true;
    // The counter rises on each accepted call, even when the story was already marked as read.
    d.saveNum = satAdd(d.saveNum, 1);
}

std::vector<int> CookingProgress::rainStep(int c, int m) { return rainStep(record_.data, c, m); }
void CookingProgress::finishStory(int idx) { finishStory(record_.data, idx); }
CookingProgress::Buy CookingProgress::buyUpgrade(int k, bool withCard) {
    const Buy result = buyUpgrade(config_, record_.data, k, withCard);
    // Runs only after a completed purchase, when the record already holds the new level.
    if (result == Buy::Done) AchieveProgress::updateGrowth(config_, record_.data, AchieveProgress::Growth::Upgrade);
    return result;
}

}  // namespace tarvo
