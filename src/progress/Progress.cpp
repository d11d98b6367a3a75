/*
 * Applies the game's rules to the save record and the unsaved mission: which dishes are open, what
 * a finished level stores, what a purchase pays and when the player level rises. The mission holds
 * the current country, menu and item; current() looks them up in the catalogue and the record, and
 * writableDish turns the result into a writable entry. storeItemResult has to run before
 * storeStarAndCrown, which sums the stored stars and may set off the level-up payments.
 * collectProp, endPlayTutorial, storeStarAndCrown and giveTutorialSalt advance saveNum directly.
 */
#include "progress/Progress.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/AchieveProgress.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/SaveRecord.h"
#include "progress/Saturating.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>

namespace tarvo {

Progress::Progress(const Config& config, SaveRecord& record, PlayerData& owner, Clock& clock)
    : config_(config), record_(record), owner_(owner), clock_(clock) {}

Progress::~Progress() = default;

// --- The current level ---

int Progress::Level::stars() const {
    // A missing entry reads as 0, the same as an item without stars; itemRecorded() tells the two
    // apart.
    if (!record || item < 0 || size_t(item) >= record->stars.size()) return 0;
    return record->stars[size_t(item)];
}

int Progress::Level::fresh() const {
    if (!record || item < 0 || size_t(item) >= record->fresh.size()) return 0;
    return record->fresh[size_t(item)];
}

// Returns a pointer so that null can mean "no entry" while 0 means "no attempts yet". It points
// into the record and goes stale when the list is resized or the record replaced.
const int* Progress::Level::attemptsUsed() const {
    if (!record || item < 0 || size_t(item) >= record->gamePlayed.size()) return nullptr;
    return &record->gamePlayed[size_t(item)];
}

// Checks both lists because storeItemResult writes to both. gamePlayed is not covered;
// attemptsUsed() checks that one.
bool Progress::Level::itemRecorded() const {
    return record && item >= 0 && size_t(item) < record->stars.size() && size_t(item) < record->fresh.size();
}

// The indexes are copies, but l.record points into the live record, so take a fresh Level for each
// operation instead of keeping one. Indexes outside the record leave l.record null, and an item
// outside the catalogue leaves foodItem at its default.
Progress::Level Progress::current() const {
    Level l;
    const auto& m = record_.mission;
    l.country = m.country;
    l.menu = m.menu;
    l.item = m.menuItem;
    l.dish = config_.dish(l.country, l.menu);
    if (const int* pic = config_.item(l.country, l.menu, l.item)) l.foodItem = *pic;
    if (const auto& d = record_.data; l.country >= 0 && size_t(l.country) < d.countries.size()) {
        auto& menus = d.countries[size_t(l.country)].menus;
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

// The first dish is open in any country; a later one needs the dish just before it passed. Menu 3,
// for example, looks at menu 2 alone, not at 0 and 1.
bool Progress::dishPlayable(int country, int menu) const {
    if (menu == 0) return true;
    const auto& d = record_.data;
    if (country < 0 || size_t(country) >= d.countries.size()) return false;
    const auto& menus = d.countries[size_t(country)].menus;
    if (menu - 1 < 0 || size_t(menu - 1) >= menus.size()) return false;
    return dishPassed(menus[size_t(menu - 1)]);
}

bool Progress::countryCompleted(int country) const {
    const auto& d = record_.data;
    // A country outside the catalogue counts as completed, so it blocks nothing that follows it.
    if (country < 0 || size_t(country) >= config_.countries.size()) return true;
    // At most the first five dishes count: with eight foods, menus 0 to 4 decide and the last
    // three may still be unplayed.
    int upTo = std::min(int(config_.countries[size_t(country)].foods.size()), 5);
    if (size_t(country) >= d.countries.size()) return upTo == 0;
    const auto& menus = d.countries[size_t(country)].menus;
    for (int m = 0; m < upTo; ++m)
        if (size_t(m) >= menus.size() || !dishPassed(menus[size_t(m)])) return false;
    return true;
}

// Stricter than dishPlayable: the country before must be completed too, and the dish before needs
// a score above 0 besides its stars.
bool Progress::dishOpenOnCountryScreen(int country, int menu) const {
    if (country >= 1 && !countryCompleted(country - 1)) return false;
    if (menu < 1) return true;
    const auto& d = record_.data;
    if (country < 0 || size_t(country) >= d.countries.size()) return false;
    const auto& menus = d.countries[size_t(country)].menus;
    if (size_t(menu - 1) >= menus.size()) return false;
    const auto& before = menus[size_t(menu - 1)];
    return dishPassed(before) && before.score > 0;
}

// Sets the stored flag only. dishPlayable and dishOpenOnCountryScreen work from stars and score
// and do not read it.
void Progress::setDishLocked(int country, int menu, bool locked) {
    auto& d = record_.data;
    if (country < 0 || size_t(country) >= d.countries.size()) return;
    auto& menus = d.countries[size_t(country)].menus;
    if (menu >= 0 && size_t(menu) < menus.size()) menus[size_t(menu)].locked = locked;
}

int Progress::starsOf(int country, int menu, int item) const {
    const auto& d = record_.data;
    if (country < 0 || size_t(country) >= d.countries.size()) return 0;
    const auto& menus = d.countries[size_t(country)].menus;
    if (menu < 0 || size_t(menu) >= menus.size()) return 0;
    const auto& stars = menus[size_t(menu)].stars;
    if (item < 0 || size_t(item) >= stars.size()) return 0;
    return stars[size_t(item)];
}

// --- Operations ---

int Progress::gold() const { return record_.data.gold; }

void Progress::addGold(int amount) {
    addCount(record_.data.gold, amount);
}

bool Progress::spendGold(int amount) {
    auto& d = record_.data;
    // A negative amount is refused because subtracting it would add gold. Nothing is taken in
    // part: with 50 gold, spending 60 returns false and leaves 50.
    if (amount < 0 || d.gold < amount) return false;
    d.gold -= amount;
    return true;
}

int Progress::tips() const { return record_.data.tips; }

void Progress::addTips(int n) {
    addCount(record_.data.tips, n);
}

bool Progress::spendTip() {
    auto& d = record_.data;
    if (d.tips <= 0) return false;
    d.tips -= 1;
    return true;
}

int Progress::propCount(int item) const {
    const auto& d = record_.data;
    if (item < 0 || size_t(item) >= d.props.size()) return 0;
    return d.props[size_t(item)].number;
}

void Progress::addProps(int item, int n) { addProps(record_.data, item, n); }

// Takes the record as a parameter, so it can work on one other than the game's own. It does not
// create missing entries; an unknown item is logged and nothing is added.
void Progress::addProps(PlayerData::Data& d, int item, int n) {
    if (item < 0 || item >= int(d.props.size())) {
        Log::error("Progress: the record has no prop item " + std::to_string(item));
        return;
    }
    addCount(d.props[size_t(item)].number, n);
}

bool Progress::useProp(int item) {
    auto& d = record_.data;
    if (item < 0 || size_t(item) >= d.props.size() || d.props[size_t(item)].number <= 0) return false;
    d.props[size_t(item)].number -= 1;
    return true;
}

void Progress::collectProp(int item) {
    addProps(item, 1);
    record_.data.saveNum = satAdd(record_.data.saveNum, 1);
}

// True only when this call did the unlocking; a prop that is already unlocked or missing gives
// false.
bool Progress::unlockProp(int item) {
    auto& d = record_.data;
    if (item < 0 || size_t(item) >= d.props.size() || d.props[size_t(item)].unlock) return false;
    d.props[size_t(item)].unlock = true;
    return true;
}

bool Progress::endPlayTutorial() {
    auto& d = record_.data;
    if (d.guide.empty() || d.guide[0]) return false;
    d.guide[0] = true;
    d.saveNum = satAdd(d.saveNum, 1);
    return true;
}

// Keeps the best stars but the latest fresh value. After a 3-star run, a 1-star run leaves the
// stars at 3 and still replaces fresh.
bool Progress::storeItemResult(int stars, int fresh) {
    const Level l = current();
    if (!l.itemRecorded()) {
        Log::error("the save record has no entry for menu item " + std::to_string(l.country) + "/" +
                   std::to_string(l.menu) + "/" + std::to_string(l.item));
        return false;
    }
    // itemRecorded() has already shown that the dish exists, so the pointer cannot be null here.
    auto& entry = *writableDish(l);
    int& old = entry.stars[size_t(l.item)];
    Log::debug("oldstar=" + std::to_string(old));
    Log::debug("star=" + std::to_string(stars));
    // The stars are written before the achievements look at them, so a goal this run reaches is
    // claimable at once.
    const bool firstThree = stars == 3 && old != 3;
    // old refers to the entry itself, so firstThree must be worked out before this write;
    // afterwards the earlier value is gone.
    old = std::max(old, stars);
    entry.fresh[size_t(l.item)] = fresh;
    if (firstThree) AchieveProgress::afterLevelRun(config_, record_.data, l.country);
    return true;
}

// Recounts from the whole record instead of adding the last run, so repeated calls do not count a
// star twice. starNum and crownNum only move up here.
void Progress::storeStarAndCrown() {
    auto& d = record_.data;
    int sum = 0, crowns = 0;
    for (const auto& c : d.countries) {
        for (const auto& menu : c.menus) {
            int t = 0;
            for (int s : menu.stars) t += s;
            sum += t;
            // A crown needs three stars on each item: a dish with 5 items needs a total of 15.
            if (t == 3 * int(menu.stars.size())) ++crowns;
        }
    }
    if (d.starNum < sum) {
        d.starNum = sum;
        // Runs after starNum is stored, because the level is worked out from it.
        updatePlayerLevel();
    }
    if (d.crownNum < crowns) d.crownNum = crowns;
    d.saveNum = satAdd(d.saveNum, 1);
}

void Progress::giveTutorialSalt() {
    auto& d = record_.data;
    // Sets the count to 1 instead of adding, so a repeated call does not pile up salt.
    if (d.props.size() > PlayerData::kSalt) d.props[PlayerData::kSalt].number = 1;
    d.saveNum = satAdd(d.saveNum, 1);
}

void Progress::setName(const std::string& name) {
    record_.data.name = name;
}

void Progress::setName(const std::string& name, int gender) {
    auto& d = record_.data;
    d.name = name;
    d.gender = gender;
}

void Progress::setCampaignActive(bool active) {
    record_.data.active = active;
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

void Progress::addBundles(int bundles) { addBundles(record_.data, bundles); }

void Progress::addBundles(PlayerData::Data& d, int bundles) {
    // All or nothing: a props list too short for the whole bundle gets none of it.
    if (bundles <= 0 || d.props.size() < size_t(kBundleProps)) return;
    // Widened to 64 bits before multiplying, so a large bundle count cannot overflow before
    // addCount receives it.
    for (int i = 0; i < kBundleProps; ++i) addCount(d.props[size_t(i)].number, int64_t(bundles) * kBundle[size_t(i)]);
}

// The bundles' items for the reward tip, and one marrow with the catalogue's chance (paid here).
std::vector<RewardItem> Progress::bundleItems(int bundles, Random& random) {
    std::vector<RewardItem> items;
    for (int i = 0; i < kBundleProps; ++i) items.push_back({propSprite(config_, i), bundles * kBundle[size_t(i)]});
    // A blank slot for the marrow, which keeps the list the same length whether or not it is won.
    // items[4] below relies on kBundleProps being 4. The bundles themselves are not paid here; the
    // caller has to call addBundles.
    items.push_back({});
    if (random.rangeF(0, 1) < config_.shop.marrowChance) {
        addProps(PlayerData::kMarrow, 1);
        items[4] = {propSprite(config_, PlayerData::kMarrow), 1};
    }
    return items;
}

int Progress::goldPackPrice() const {
    const CfgShop& cat = config_.shop;
    const int bought = record_.data.goldPurchase;
    // The price rises by one step for each pack bought. With a base of 100 and a step of 20, say,
    // three earlier purchases make the next pack cost 160.
    return satAdd(cat.goldPackPrice, int64_t(cat.goldPackPriceStep) * bought);
}

Progress::Purchase Progress::buyGoldPack(Random& random) {
    auto& d = record_.data;
    // Read once, before goldPurchase goes up; asking again after that would give the next pack's
    // price.
    const int price = goldPackPrice();
    // Checked before bundleItems, which may pay a marrow, so a refused purchase leaves the record
    // unchanged.
    if (d.gold < price) return refused("Lack of resources");
    const int bundles = config_.shop.goldPack.bundles;
    Purchase p = given(bundles, bundleItems(bundles, random));
    addBundles(bundles);
    spendGold(price);
    addCount(d.goldPurchase, 1);
    return p;
}

Progress::Purchase Progress::payVideoGift(Random& random) {
    const int bundles = config_.shop.videoGift.bundles;
    Purchase p = given(bundles, bundleItems(bundles, random));
    addBundles(bundles);
    return p;
}

// Pays out the pack's contents and takes nothing in return; charging is up to the caller.
Progress::Purchase Progress::payPack(int pack) {
    auto& d = record_.data;
    const auto& packs = config_.shop.packs;
    if (pack < 0 || size_t(pack) >= packs.size()) {
        Log::error("Progress::payPack: no pack " + std::to_string(pack));
        return refused("");
    }
    const CfgShopOffer& o = packs[size_t(pack)];
    addBundles(o.bundles);
    // kRefreshCard is the highest of the three indexes (4, 5 and 6), so this one check covers them
    // all.
    if (int(d.props.size()) > PlayerData::kRefreshCard) {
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

// True once per dish. It only marks the gift as fetched; paying it is the caller's part.
bool Progress::fetchDishGift() {
    PlayerData::Menu* dish = writableDish(current());
    if (!dish || dish->giftFetched) return false;
    dish->giftFetched = true;
    return true;
}

void Progress::setGuide(size_t index) {
    if (auto& d = record_.data; index < d.guide.size()) d.guide[index] = true;
}

// Writes the selection kept in the save record. The choose... methods below write the mission,
// which is not saved; startLevel sets both.
void Progress::selectLevel(int country, int menu, int item) {
    auto& d = record_.data;
    d.preSelCountry = country;
    d.preSelMenu = menu;
    d.preSelMenuItem = item;
}

void Progress::chooseCountry(int country) {
    record_.mission.country = country;
}

// Leaves menuItem as it was, so it may still hold the previous dish's item; chooseLevel sets all
// three.
void Progress::chooseDish(int country, int menu) {
    record_.mission.country = country;
    record_.mission.menu = menu;
}

void Progress::chooseDish(int menu) {
    record_.mission.menu = menu;
}

void Progress::chooseLevel(int country, int menu, int item) {
    chooseDish(country, menu);
    record_.mission.menuItem = item;
}

void Progress::chooseSelectedDish() {
    chooseDish(record_.data.preSelCountry, record_.data.preSelMenu);
}

void Progress::setSignGifts(const std::vector<PlayerData::gift>& gifts) {
    // Assigning a plain vector also ends the null state, so an empty one is saved as an empty
    // array, not as null.
    record_.data.gifts = gifts;
}

void Progress::restoreSelectionAfterCampaign() {
    restoreSelection(record_.data, record_.mission, record_.missionCopy);
}

// Puts back both the saved selection and the mission from their copies. mission.level is not
// restored; startLevel sets it.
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
    record_.data.musicOn = on;
}

void Progress::setEffectOn(bool on) {
    record_.data.effectOn = on;
}

void Progress::setShakeOn(bool on) {
    record_.data.shakeOn = on;
}

void Progress::startLevel(int country, int menu, int item, int level) {
    auto& m = record_.mission;
    m.country = country;
    m.menu = menu;
    m.menuItem = item;
    selectLevel(country, menu, item);
    m.level = level;
}

void Progress::chooseNextDish() {
    // There is no check against the last dish. Past the end, current() finds no record and the
    // level operations refuse.
    record_.mission.menu += 1;
    record_.mission.menuItem = 0;
}

bool Progress::spendAttempt(int limit) {
    const Level l = current();
    const int* used = l.attemptsUsed();
    // With a limit of 3, a count of 2 becomes 3 and returns true; the next call returns false and
    // changes nothing.
    if (!used || *used >= limit) return false;
    int& count = writableDish(l)->gamePlayed[size_t(l.item)];
    count = satAdd(count, 1);
    return true;
}

// Works on whatever level the mission names now, so call it before the mission moves on from the
// level whose attempt was spent.
void Progress::giveBackAttempt() {
    const Level l = current();
    if (!l.attemptsUsed()) return;
    int& count = writableDish(l)->gamePlayed[size_t(l.item)];
    count = satAdd(count, -1);
}

PlayerData::Menu* Progress::writableDish(const Level& l) {
    // A non-null record shows that current() found country and menu in range, so the indexing
    // needs no second check as long as the lists have not changed since.
    if (!l.record) return nullptr;
    return &record_.data.countries[size_t(l.country)].menus[size_t(l.menu)];
}

// --- The player level and the refresh cards ---

void Progress::updatePlayerLevel() {
    // Moves one level per call and recurses until the stars fit. Payment happens as the calls
    // return, so a rise of several levels pays once for each step, each time at the level finally
    // reached.
    PlayerData::Data& d = record_.data;
    const auto& levels = config_.playerLevels;
    const int count = static_cast<int>(levels.size());
    assert(count >= 1 && "the player level table is empty");
    // A record from elsewhere may carry a level the table does not have.
    if (d.playerLevel < 1 || d.playerLevel > count) {
        Log::warn("PlayerData: playerLevel " + std::to_string(d.playerLevel) + " is outside the level table");
        d.playerLevel = std::clamp(d.playerLevel, 1, count);
    }
    const int L = d.playerLevel;
    // Read before the recursion changes playerLevel, so the test further down can tell a rise from
    // a fall or no change.
    const int remembered = levels[L - 1].level;
    // Rows count from 0 and levels from 1, so levels[L] is the row of the next level and levels[L
    // - 1] that of the current one.
    if (L < count && d.starNum >= levels[L].starNeed) {
        d.playerLevel = L + 1;
        updatePlayerLevel();
    } else if (L > 1 && d.starNum < levels[L - 1].starNeed) {
        d.playerLevel = L - 1;
        updatePlayerLevel();
    }
    // A drop in level ends here: nothing is paid, and nothing is taken back.
    if (remembered >= d.playerLevel) return;

    const int P = d.playerLevel;
    // Reaching level 2 gives 2 * 100 + 200 = 400 gold, 2 marrow and 2 bundles.
    const int goldGain = P * 100 + 200;
    addCount(d.gold, goldGain);
    if (d.props.size() > PlayerData::kMarrow) addCount(d.props[PlayerData::kMarrow].number, P);
    // The props are paid here with the rest, and shown once: the new badge, then one list of
    // everything paid (the props, the marrow and the gold), no separate prop gift before it.
    addBundles(d, P);
    std::vector<RewardItem> items;
    // Runs through the marrow, so kBundle needs an entry for it, and that entry must be 1 to match
    // the P marrow paid above.
    for (int i = 0; i <= PlayerData::kMarrow; ++i) items.push_back({propSprite(config_, i), kBundle[size_t(i)] * P});
    items.push_back({config_.gold, goldGain});
    owner_.levelUpAni({});
    owner_.getAni(items);
    AchieveProgress::updateGrowth(config_, d, AchieveProgress::Growth::Level);
    if (owner_.gradeReporter) owner_.gradeReporter->updateGrade();
}

void Progress::refreshCardStep() {
    PlayerData::Data& d = record_.data;
    if (d.props.size() <= PlayerData::kRefreshCard) return;
    int& cards = d.props[PlayerData::kRefreshCard].number;
    const LocalTime now = clock_.now();
    // At five or more cards the stamp is cleared, so the hour starts only once the count has
    // dropped below five, not while the stock was full.
    if (cards > PlayerData::kMaxRegeneratedCards - 1) {
        d.propStoreTime.reset();
    } else if (!d.propStoreTime || d.propStoreTime->empty()) {
        d.propStoreTime = formatDateTime(now);
    } else {
        const auto stamp = parseDateTime(*d.propStoreTime);
        if (!stamp) {
            // An unreadable stamp starts a new hour instead of giving a card.
            d.propStoreTime = formatDateTime(now);
        } else if (now - *stamp >= std::chrono::hours(1)) {
            cards += 1;
            // The hour restarts from now, not from the old stamp, so ten hours away give one card,
            // not ten.
            d.propStoreTime = formatDateTime(now);
        }
    }
}

void Progress::update(double dt) {
    // Time before start() is not counted towards the first step.
    if (!owner_.started()) return;
    refreshTimer_ += dt;
    if (refreshTimer_ >= 1.0) {
        // Reset to 0 instead of subtracting a second, so one long frame runs a single step. Cards
        // lose nothing by it, since they go by the stored stamp.
        refreshTimer_ = 0;
        refreshCardStep();
    }
}

}  // namespace tarvo
