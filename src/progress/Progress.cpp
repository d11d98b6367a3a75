#include "progress/Progress.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/AchieveProgress.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/Saturating.h"

#include <algorithm>
#include <climits>

namespace tarvo {

Progress::~Progress() = default;

// --- The current level ---

int Progress::Level::stars() const {
    if (!record || item < 0 || size_t(item) >= record->stars.size()) return 0;
    return record->stars[size_t(item)];
}

int Progress::Level::fresh() const {
    if (!record || item < 0 || size_t(item) >= record->fresh.size()) return 0;
    return record->fresh[size_t(item)];
}

const int* Progress::Level::attemptsUsed() const {
    if (!record || item < 0 || size_t(item) >= record->gamePlayed.size()) return nullptr;
    return &record->gamePlayed[size_t(item)];
}

bool Progress::Level::itemRecorded() const {
    return record && item >= 0 && size_t(item) < record->stars.size() && size_t(item) < record->fresh.size();
}

Progress::Level Progress::current() const {
    Level l;
    const auto* m = PlayerData::liveMission_;
    if (!m) return l;
    l.country = m->country;
    l.menu = m->menu;
    l.item = m->menuItem;
    l.dish = config_.dish(l.country, l.menu);
    if (const int* pic = config_.item(l.country, l.menu, l.item)) l.foodItem = *pic;
    if (auto* d = PlayerData::live_; d && l.country >= 0 && size_t(l.country) < d->countries.size()) {
        auto& menus = d->countries[size_t(l.country)].menus;
        if (l.menu >= 0 && size_t(l.menu) < menus.size()) l.record = &menus[size_t(l.menu)];
    }
    return l;
}

// --- Which dishes are open ---

bool Progress::dishPassed(const PlayerData::Menu& menu) {
    for (int s : menu.stars)
        if (s <= 0) return false;
    return true;
}

bool Progress::dishPlayable(int country, int menu) const {
    if (menu == 0) return true;
    const auto* d = PlayerData::live_;
    if (!d || country < 0 || size_t(country) >= d->countries.size()) return false;
    const auto& menus = d->countries[size_t(country)].menus;
    if (menu - 1 < 0 || size_t(menu - 1) >= menus.size()) return false;
    return dishPassed(menus[size_t(menu - 1)]);
}

bool Progress::countryCompleted(int country) const {
    const auto* d = PlayerData::live_;
    if (!d || country < 0 || size_t(country) >= config_.countries.size()) return true;
    int upTo = std::min(int(config_.countries[size_t(country)].foods.size()), 5);
    if (size_t(country) >= d->countries.size()) return upTo == 0;
    const auto& menus = d->countries[size_t(country)].menus;
    for (int m = 0; m < upTo; ++m)
        if (size_t(m) >= menus.size() || !dishPassed(menus[size_t(m)])) return false;
    return true;
}

bool Progress::dishOpenOnCountryScreen(int country, int menu) const {
    if (country >= 1 && !countryCompleted(country - 1)) return false;
    if (menu < 1) return true;
    const auto* d = PlayerData::live_;
    if (!d || country < 0 || size_t(country) >= d->countries.size()) return false;
    const auto& menus = d->countries[size_t(country)].menus;
    if (size_t(menu - 1) >= menus.size()) return false;
    const auto& before = menus[size_t(menu - 1)];
    return dishPassed(before) && before.score > 0;
}

void Progress::setDishLocked(int country, int menu, bool locked) {
    auto* d = PlayerData::live_;
    if (!d || country < 0 || size_t(country) >= d->countries.size()) return;
    auto& menus = d->countries[size_t(country)].menus;
    if (menu >= 0 && size_t(menu) < menus.size()) menus[size_t(menu)].locked = locked;
}

int Progress::starsOf(int country, int menu, int item) const {
    const auto* d = PlayerData::live_;
    if (!d || country < 0 || size_t(country) >= d->countries.size()) return 0;
    const auto& menus = d->countries[size_t(country)].menus;
    if (menu < 0 || size_t(menu) >= menus.size()) return 0;
    const auto& stars = menus[size_t(menu)].stars;
    if (item < 0 || size_t(item) >= stars.size()) return 0;
    return stars[size_t(item)];
}

// --- Operations ---

int Progress::gold() const { return PlayerData::live_ ? PlayerData::live_->gold : 0; }

void Progress::addGold(int amount) {
    if (auto* d = PlayerData::live_) addCount(d->gold, amount);
}

bool Progress::spendGold(int amount) {
    auto* d = PlayerData::live_;
    if (!d || amount < 0 || d->gold < amount) return false;
    d->gold -= amount;
    return true;
}

int Progress::tips() const { return PlayerData::live_ ? PlayerData::live_->tips : 0; }

void Progress::addTips(int n) {
    if (auto* d = PlayerData::live_) addCount(d->tips, n);
}

bool Progress::spendTip() {
    auto* d = PlayerData::live_;
    if (!d || d->tips <= 0) return false;
    d->tips -= 1;
    return true;
}

int Progress::propCount(int item) const {
    const auto* d = PlayerData::live_;
    if (!d || item < 0 || size_t(item) >= d->props.size()) return 0;
    return d->props[size_t(item)].number;
}

void Progress::addProps(int item, int n) {
    // One rule for a prop count, with its refusal of an item the record does not hold.
    if (auto* d = PlayerData::live_) CookingProgress::addProp(*d, item, n);
}

bool Progress::useProp(int item) {
    auto* d = PlayerData::live_;
    if (!d || item < 0 || size_t(item) >= d->props.size() || d->props[size_t(item)].number <= 0) return false;
    d->props[size_t(item)].number -= 1;
    return true;
}

void Progress::collectProp(int item) {
    auto* d = PlayerData::live_;
    if (!d) return;
    addProps(item, 1);
    d->saveNum = satAdd(d->saveNum, 1);
}

bool Progress::unlockProp(int item) {
    auto* d = PlayerData::live_;
    if (!d || item < 0 || size_t(item) >= d->props.size() || d->props[size_t(item)].unlock) return false;
    d->props[size_t(item)].unlock = true;
    return true;
}

bool Progress::endPlayTutorial() {
    auto* d = PlayerData::live_;
    if (!d || d->guide.empty() || d->guide[0]) return false;
    d->guide[0] = true;
    d->saveNum = satAdd(d->saveNum, 1);
    return true;
}

bool Progress::storeItemResult(int stars, int fresh) {
    const Level l = current();
    if (!l.itemRecorded()) {
        Log::error("the save record has no entry for menu item " + std::to_string(l.country) + "/" +
                   std::to_string(l.menu) + "/" + std::to_string(l.item));
        return false;
    }
    auto& entry = *writableDish(l);
    int& old = entry.stars[size_t(l.item)];
    Log::debug("oldstar=" + std::to_string(old));
    Log::debug("star=" + std::to_string(stars));
    // The stars are written before the achievements look at them, so a goal this run reaches is
    // claimable at once.
    const bool firstThree = stars == 3 && old != 3;
    old = std::max(old, stars);
    entry.fresh[size_t(l.item)] = fresh;
    if (firstThree && PlayerData::live_) AchieveProgress::afterLevelRun(config_, *PlayerData::live_, l.country);
    return true;
}

void Progress::storeStarAndCrown() {
    auto* d = PlayerData::live_;
    if (!d) return;
    int sum = 0, crowns = 0;
    for (const auto& c : d->countries) {
        for (const auto& menu : c.menus) {
            int t = 0;
            for (int s : menu.stars) t += s;
            sum += t;
            if (t == 3 * int(menu.stars.size())) ++crowns;
        }
    }
    if (d->starNum < sum) {
        d->starNum = sum;
        if (PlayerData::ins) PlayerData::ins->UpdateLevel();
    }
    if (d->crownNum < crowns) d->crownNum = crowns;
    d->saveNum = satAdd(d->saveNum, 1);
}

void Progress::giveTutorialSalt() {
    auto* d = PlayerData::live_;
    if (!d) return;
    if (d->props.size() > PlayerData::kSalt) d->props[PlayerData::kSalt].number = 1;
    d->saveNum = satAdd(d->saveNum, 1);
}

void Progress::setName(const std::string& name) {
    if (auto* d = PlayerData::live_) d->name = name;
}

void Progress::setName(const std::string& name, int gender) {
    auto* d = PlayerData::live_;
    if (!d) return;
    d->name = name;
    d->gender = gender;
}

void Progress::setCampaignActive(bool active) {
    if (auto* d = PlayerData::live_) d->active = active;
}

namespace {
Progress::Purchase refused(std::string why) {
    Progress::Purchase p;
    p.refusal = std::move(why);
    return p;
}

Progress::Purchase given(int bundles, std::vector<RewardItem> items) {
    Progress::Purchase p;
    p.done = true;
    p.bundles = bundles;
    p.items = std::move(items);
    return p;
}

std::string propSprite(const Config& config, int prop) {
    const auto& p = config.propItems;
    return prop >= 0 && prop < int(p.size()) ? p[size_t(prop)].sprite : std::string();
}
}  // namespace

void Progress::addBundles(int bundles) {
    if (PlayerData::live_) PlayerData::addBundles(*PlayerData::live_, bundles);
}

// The bundles' items for the reward tip, and one marrow with the catalogue's chance (paid here).
std::vector<RewardItem> Progress::bundleItems(int bundles, Random& random) {
    static constexpr int kPerBundle[4] = {1, 1, 2, 2};
    std::vector<RewardItem> items;
    for (int i = 0; i < 4; ++i) items.push_back({propSprite(config_, i), bundles * kPerBundle[i]});
    items.push_back({});
    if (random.rangeF(0, 1) < config_.shop.marrowChance) {
        addProps(PlayerData::kMarrow, 1);
        items[4] = {propSprite(config_, PlayerData::kMarrow), 1};
    }
    return items;
}

int Progress::goldPackPrice() const {
    const CfgShop& cat = config_.shop;
    const int bought = PlayerData::live_ ? PlayerData::live_->goldPurchase : 0;
    return satAdd(cat.goldPackPrice, int64_t(cat.goldPackPriceStep) * bought);
}

Progress::Purchase Progress::buyGoldPack(Random& random) {
    auto* d = PlayerData::live_;
    const int price = goldPackPrice();
    if (!d || d->gold < price) return refused("Lack of resources");
    const int bundles = config_.shop.goldPack.bundles;
    Purchase p = given(bundles, bundleItems(bundles, random));
    addBundles(bundles);
    spendGold(price);
    addCount(d->goldPurchase, 1);
    return p;
}

Progress::Purchase Progress::payVideoGift(Random& random) {
    const int bundles = config_.shop.videoGift.bundles;
    Purchase p = given(bundles, bundleItems(bundles, random));
    addBundles(bundles);
    return p;
}

Progress::Purchase Progress::payPack(int pack) {
    auto* d = PlayerData::live_;
    const auto& packs = config_.shop.packs;
    if (!d || pack < 0 || size_t(pack) >= packs.size()) {
        Log::error("Progress::payPack: no pack " + std::to_string(pack));
        return refused("");
    }
    const CfgShopOffer& o = packs[size_t(pack)];
    addBundles(o.bundles);
    if (int(d->props.size()) > PlayerData::kRefreshCard) {
        addProps(PlayerData::kUpgradeCard, o.upgradeCards);
        addProps(PlayerData::kRefreshCard, o.refreshCards);
        addProps(PlayerData::kMarrow, o.marrow);
    }
    addGold(o.gold);
    return given(o.bundles, {{propSprite(config_, PlayerData::kUpgradeCard), o.upgradeCards},
                             {propSprite(config_, PlayerData::kRefreshCard), o.refreshCards},
                             {propSprite(config_, PlayerData::kMarrow), o.marrow},
                             {config_.gold, o.gold}});
}

bool Progress::fetchDishGift() {
    PlayerData::Menu* dish = writableDish(current());
    if (!dish || dish->giftFetched) return false;
    dish->giftFetched = true;
    return true;
}

void Progress::setGuide(size_t index) {
    if (auto* d = PlayerData::live_; d && index < d->guide.size()) d->guide[index] = true;
}

void Progress::selectLevel(int country, int menu, int item) {
    auto* d = PlayerData::live_;
    if (!d) return;
    d->preSelCountry = country;
    d->preSelMenu = menu;
    d->preSelMenuItem = item;
}

void Progress::chooseCountry(int country) {
    if (PlayerData::liveMission_) PlayerData::liveMission_->country = country;
}

void Progress::chooseDish(int country, int menu) {
    if (!PlayerData::liveMission_) return;
    PlayerData::liveMission_->country = country;
    PlayerData::liveMission_->menu = menu;
}

void Progress::chooseDish(int menu) {
    if (PlayerData::liveMission_) PlayerData::liveMission_->menu = menu;
}

void Progress::chooseLevel(int country, int menu, int item) {
    if (!PlayerData::liveMission_) return;
    chooseDish(country, menu);
    PlayerData::liveMission_->menuItem = item;
}

void Progress::chooseSelectedDish() {
    if (PlayerData::live_) chooseDish(PlayerData::live_->preSelCountry, PlayerData::live_->preSelMenu);
}

void Progress::setSignGifts(const std::vector<PlayerData::gift>& gifts) {
    if (PlayerData::live_) PlayerData::live_->gifts = gifts;
}

void Progress::restoreSelectionAfterCampaign() {
    auto* d = PlayerData::live_;
    if (!d) return;
    if (PlayerData::liveMission_ && PlayerData::liveMissionCopy_) {
        restoreSelection(*d, *PlayerData::liveMission_, *PlayerData::liveMissionCopy_);
        return;
    }
    d->preSelCountry = d->preSelCountryCopy;
    d->preSelMenu = d->preSelMenuCopy;
    d->preSelMenuItem = d->preSelMenuItemCopy;
}

void Progress::restoreSelection(PlayerData::Data& d, PlayerData::MissionData& mission,
                                const PlayerData::MissionData& copy) {
    d.preSelCountry = d.preSelCountryCopy;
    d.preSelMenu = d.preSelMenuCopy;
    d.preSelMenuItem = d.preSelMenuItemCopy;
    mission.country = copy.country;
    mission.menu = copy.menu;
    mission.menuItem = copy.menuItem;
}

void Progress::setMusicOn(bool on) {
    if (auto* d = PlayerData::live_) d->musicOn = on;
}

void Progress::setEffectOn(bool on) {
    if (auto* d = PlayerData::live_) d->effectOn = on;
}

void Progress::setShakeOn(bool on) {
    if (auto* d = PlayerData::live_) d->shakeOn = on;
}

void Progress::startLevel(int country, int menu, int item, int level) {
    auto* m = PlayerData::liveMission_;
    if (!m) return;
    m->country = country;
    m->menu = menu;
    m->menuItem = item;
    selectLevel(country, menu, item);
    m->level = level;
}

void Progress::chooseNextDish() {
    if (auto* m = PlayerData::liveMission_) {
        m->menu += 1;
        m->menuItem = 0;
    }
}

bool Progress::spendAttempt(int limit) {
    const Level l = current();
    const int* used = l.attemptsUsed();
    if (!used || *used >= limit) return false;
    int& count = writableDish(l)->gamePlayed[size_t(l.item)];
    count = satAdd(count, 1);
    return true;
}

void Progress::giveBackAttempt() {
    const Level l = current();
    if (!l.attemptsUsed()) return;
    int& count = writableDish(l)->gamePlayed[size_t(l.item)];
    count = satAdd(count, -1);
}

PlayerData::Menu* Progress::writableDish(const Level& l) {
    if (!l.record) return nullptr;
    return &PlayerData::live_->countries[size_t(l.country)].menus[size_t(l.menu)];
}

}  // namespace tarvo
