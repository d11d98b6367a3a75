/*
 * Decides when achievements become claimable and applies their rewards to the save record. After a
 * change in the record, updateGrowth measures a growth type and opens the entries that reached
 * their condition, while updatevegetable raises the tier of the cooked dish. A claim then runs in
 * two steps: begin checks it and raises saveNum, complete moves the status on and pays. The static
 * functions hold the rules and take the record as an argument; the instance methods forward to
 * them with the record and mission held in record_.
 */
#include "progress/AchieveProgress.h"

#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/Saturating.h"
#include "progress/SaveRecord.h"

#include <algorithm>

namespace tarvo {

namespace {

using Data = PlayerData::Data;

template <class F>
int countMenus(const Data& d, F pred) {
    int n = 0;
    for (const PlayerData::Country& c : d.countries)
        for (const PlayerData::Menu& m : c.menus) n += pred(m) ? 1 : 0;
    return n;
}

// A country index outside the record counts as 0, so a record with fewer countries than the growth
// types name is still measured.
template <class F>
int countMenusOf(const Data& d, int i, F pred) {
    if (i < 0 || i >= static_cast<int>(d.countries.size())) return 0;
    int n = 0;
    for (const PlayerData::Menu& m : d.countries[i].menus) n += pred(m) ? 1 : 0;
    return n;
}

}  // namespace

// One item at 2 stars or fewer rules the dish out: stars 3, 3, 2 do not count, 3, 3, 3 do. A dish
// with no items passes, as the loop finds nothing to reject.
int AchieveProgress::getHrdLevelCondition(const Data& d, int i) {
    return countMenusOf(d, i, [](const PlayerData::Menu& m) {
        for (int s : m.stars)
            if (s <= 2) return false;
        return true;
    });
}

int AchieveProgress::getHrdStarLevelCondition(const Data& d, int i) {
    return countMenusOf(d, i, [](const PlayerData::Menu& m) { return m.score > 0; });
}

namespace {
// The order must match the Growth enum, since growthOf turns the index into a Growth and nameOf
// does the reverse. A list that is too short still compiles and leaves null pointers at its end.
constexpr const char* kGrowthNames[AchieveProgress::kGrowthTypes] = {
    "fooditems",      "foods",          "foodquality",     "score",           "level",
    "upgrade",        "hrdlevel",       "ityhrdlevel",     "jpnhrdlevel",     "francehrdlevel",
    "ityhrdstarlevel", "jpnhrdstarlevel", "francehrdstarlevel"};
}  // namespace

std::optional<AchieveProgress::Growth> AchieveProgress::growthOf(std::string_view type) {
    for (int i = 0; i < kGrowthTypes; ++i)
        if (type == kGrowthNames[i]) return Growth(i);
    return std::nullopt;
}

const char* AchieveProgress::nameOf(Growth g) { return kGrowthNames[int(g)]; }

// Relies on the three enumerators standing together in country order: ItyHrdLevel is 7, so country
// 1 gives 8, JpnHrdLevel. cookedOf does the same from ItyHrdStarLevel, 10.
std::optional<AchieveProgress::Growth> AchieveProgress::threeStarsOf(int country) {
    if (country < 0 || country >= 3) return std::nullopt;
    return Growth(int(Growth::ItyHrdLevel) + country);
}

std::optional<AchieveProgress::Growth> AchieveProgress::cookedOf(int country) {
    if (country < 0 || country >= 3) return std::nullopt;
    return Growth(int(Growth::ItyHrdStarLevel) + country);
}

int AchieveProgress::measure(const Config&, const Data& d, Growth type) {
    switch (type) {
        case Growth::FoodItems: {
            // Counts single items, not dishes: a dish with stars 3, 3, 1 adds 2.
            int n = 0;
            for (const PlayerData::Country& c : d.countries)
                for (const PlayerData::Menu& m : c.menus)
                    for (int s : m.stars) n += s == 3 ? 1 : 0;
            return n;
        }
        case Growth::Foods: return countMenus(d, [](const PlayerData::Menu& m) { return m.cooklevel > 0; });
        case Growth::FoodQuality: return countMenus(d, [](const PlayerData::Menu& m) { return m.cooklevel == 5; });
        case Growth::Score: return d.score;
        case Growth::Level: return d.playerLevel;
        case Growth::Upgrade: {
            int n = 0;
            // Summed through satAdd, as a plain int sum that overflowed would be undefined.
            for (const PlayerData::Upgrade& u : d.upgrades) n = satAdd(n, u.level);
            return n;
        }
        case Growth::HrdLevel: return countMenus(d, [](const PlayerData::Menu& m) { return m.score > 0; });
        case Growth::ItyHrdLevel: return getHrdLevelCondition(d, 0);
        case Growth::JpnHrdLevel: return getHrdLevelCondition(d, 1);
        case Growth::FranceHrdLevel: return getHrdLevelCondition(d, 2);
        case Growth::ItyHrdStarLevel: return getHrdStarLevelCondition(d, 0);
        case Growth::JpnHrdStarLevel: return getHrdStarLevelCondition(d, 1);
        case Growth::FranceHrdStarLevel: return getHrdStarLevelCondition(d, 2);
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point out a new growth missing here.
    return 0;
}

void AchieveProgress::updateGrowth(const Config& cfg, Data& d, Growth type) {
    const int m = measure(cfg, d, type);
    // Table entry k describes record entry k. If the two lists differ in length, only the shared
    // part is looked at.
    const size_t n = std::min(cfg.achieves.size(), d.achieves.size());
    for (size_t k = 0; k < n; ++k) {
        // Only status 0 is touched, so calling this again changes nothing already reached or
        // received. A type text that growthOf does not know yields an empty optional, which equals
        // no growth. With a measure of 10, entries with conditions 5 and 10 both open in one pass,
        // and one with 20 stays at 0.
        if (d.achieves[k].status == 0 && growthOf(cfg.achieves[k].type) == type && m >= cfg.achieves[k].condition)
            d.achieves[k].status = 1;
    }
}

void AchieveProgress::updatevegetable(const Config& cfg, Data& d, const PlayerData::MissionData& mission, int level) {
    const int idx = cfg.flatDishIndex(mission.country, mission.menu);
    if (idx < 0 || idx >= static_cast<int>(d.dishAchieves.size())) {
        Log::warn("updatevegetable: no dish achievement for country " + std::to_string(mission.country) + " menu " +
                  std::to_string(mission.menu));
        return;
    }
    PlayerData::DishAchieve& a = d.dishAchieves[idx];
    // Cook level 5 earns tier 2, anything else tier 1. The stored tier only rises, so a weaker
    // result later does not take gold away.
    const int tier = level == 5 ? 2 : 1;
    if (a.level < tier) a.level = tier;
    // Silver is always opened first. A first result at level 5 stores tier 2 but sets status 1;
    // gold follows when completeDishClaim finds that tier. If silver was already received (status
    // 2), a level 5 result opens gold here with status 3. In the other cases the status stays.
    if (a.level >= 1 && a.status == 0) {
        a.status = 1;
    } else if (a.level >= 2 && a.status == 2) {
        a.status = 3;
    }
}

// Level and Upgrade are in neither this list nor the one for cooking results, so code that changes
// those values has to call updateGrowth for them itself. A country outside 0..2 skips only the
// country's own growth.
void AchieveProgress::afterLevelRun(const Config& cfg, Data& d, int country) {
    updateGrowth(cfg, d, Growth::FoodItems);
    if (auto g = threeStarsOf(country)) updateGrowth(cfg, d, *g);
}

void AchieveProgress::afterCookingResult(const Config& cfg, Data& d, int country) {
    for (Growth g : {Growth::Score, Growth::HrdLevel, Growth::Foods, Growth::FoodQuality}) updateGrowth(cfg, d, g);
    if (auto g = cookedOf(country)) updateGrowth(cfg, d, *g);
}

void AchieveProgress::updateGrowth(Growth type) { updateGrowth(config_, record_.data, type); }

void AchieveProgress::updatevegetable(int level) { updatevegetable(config_, record_.data, record_.mission, level); }

int AchieveProgress::receivedCount(const Data& d) {
    int n = 0;
    for (const PlayerData::PlayerAchieve& a : d.achieves) n += a.status == 2 ? 1 : 0;
    return n;
}

bool AchieveProgress::anyClaimable(const Data& d) {
    for (const PlayerData::PlayerAchieve& a : d.achieves)
        if (a.status == 1) return true;
    // Uses dishClaimTier, the same test as beginDishClaim, so this answer and what can be claimed
    // agree.
    for (int dish = 0; dish < static_cast<int>(d.dishAchieves.size()); ++dish)
        if (dishClaimTier(d, dish) != 0) return true;
    return false;
}

// The status stays 1 here and moves to 2 only in completeGrowthClaim.
bool AchieveProgress::beginGrowthClaim(Data& d, int k) {
    if (k < 0 || k >= static_cast<int>(d.achieves.size()) || d.achieves[k].status != 1) return false;
    d.saveNum = satAdd(d.saveNum, 1);
    return true;
}

void AchieveProgress::completeGrowthClaim(Data& d, int k) {
    Log::debug("i=" + std::to_string(k));
    // Only the index is checked, not the status, and the gold is added on each call. Call it once
    // for each begin that returned true.
    if (k < 0 || k >= static_cast<int>(d.achieves.size())) return;
    d.achieves[k].status = 2;
    addCount(d.gold, kGrowthGold);
}

RewardItem AchieveProgress::growthReward(const Config& cfg) { return {cfg.gold, kGrowthGold}; }

int AchieveProgress::dishClaimTier(const Data& d, int dish) {
    if (dish < 0 || dish >= static_cast<int>(d.dishAchieves.size())) return 0;
    const int s = d.dishAchieves[dish].status;
    // Status 1 gives tier 1 and status 3 gives tier 2. Statuses 0, 2 and 4 have nothing waiting
    // and give 0.
    return s == 1 ? 1 : s == 3 ? 2 : 0;
}

bool AchieveProgress::beginDishClaim(Data& d, int dish) {
    if (dishClaimTier(d, dish) == 0) return false;
    d.saveNum = satAdd(d.saveNum, 1);
    return true;
}

void AchieveProgress::completeDishClaim(Data& d, int dish, int tier) {
    if (dish < 0 || dish >= static_cast<int>(d.dishAchieves.size()) || tier < 1 || tier > 2) return;
    PlayerData::DishAchieve& a = d.dishAchieves[dish];
    // Claiming silver on a dish whose tier is already 2 goes straight to 3, gold claimable; with
    // tier 1 it goes to 2 and waits for a level 5 result. Claiming gold ends at 4.
    a.status = tier == 1 ? (a.level == 2 ? 3 : 2) : 4;
    if (static_cast<int>(d.props.size()) > PlayerData::kMarrow) addCount(d.props[PlayerData::kMarrow].number, kDishMarrow);
}

// If the prop table has no marrow entry, the picture is empty but the amount is still given.
RewardItem AchieveProgress::dishReward(const Config& cfg) {
    return {cfg.propItems.size() > PlayerData::kMarrow ? cfg.propItems[PlayerData::kMarrow].sprite : Picture{},
            kDishMarrow};
}

bool AchieveProgress::beginGrowthClaim(int k) { return beginGrowthClaim(record_.data, k); }
void AchieveProgress::completeGrowthClaim(int k) { completeGrowthClaim(record_.data, k); }
bool AchieveProgress::beginDishClaim(int dish) { return beginDishClaim(record_.data, dish); }
void AchieveProgress::completeDishClaim(int dish, int tier) { completeDishClaim(record_.data, dish, tier); }

}  // namespace tarvo
