#pragma once
// The player's progress as the screens and the game controller change it: the current level
// found once in the tables and the record, the rules that open a dish, and the operations on
// the save record (gold, hints, props, stars and freshness, the play tutorial, the switches).
// Operations that count as progress raise the save counter (saveNum) by one, so the next
// server save uploads the record: collecting a prop from the board, ending the play tutorial,
// storing the star and crown totals after a run, giving the tutorial salt. The others (gold, hints, props given, bought
// or used, switches) reach the device copy within a second and the server with the next upload.
//
// A Progress works on the game's record it is handed when built (a SaveRecord; the start-up sync
// may replace its contents, so nothing of it is kept between calls). The screens reach it through
// their context (ctx_.progress). Counts never wrap: additions stop at INT_MAX.

#include "progress/PlayerData.h"

#include <array>
#include <string>
#include <vector>

namespace tarvo {

class Clock;
class Config;
class Random;
class SaveRecord;
struct CfgFood;
struct CfgShopOffer;

class Progress {
public:
    // `owner` shows what the operations pay (the level-up) and reports the new grade.
    Progress(const Config& config, SaveRecord& record, PlayerData& owner, Clock& clock);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The current level (PlayerData::mission) looked up once. Each part is present only when
    // the indices lie inside the tables or the record; none is kept across frames.
    struct Level {
        int country = 0, menu = 0, item = 0;
        const CfgFood* dish = nullptr;       // the dish in the tables
        int foodItem = -1;                   // the item's food-item picture index in the tables
        const PlayerData::Menu* record = nullptr;  // the dish's entry in the save record

        // The item's entries in the record, or 0 / null when the record has none.
        int stars() const;
        int fresh() const;
        const int* attemptsUsed() const;
        // Whether the record holds stars and freshness for the item.
        bool itemRecorded() const;
    };
    Level current() const;

    // --- Which dishes are open ---
    // Level progression (next/previous level, the first level without a star): the first dish
    // of a country is always open, any other once every item of the dish before has a star.
    bool dishPlayable(int country, int menu) const;
    // The country screen's tiles, stricter: the dish before must also have been cooked (a
    // score above 0), and a country after the first opens once the five first dishes of the
    // country before it are passed.
    bool dishOpenOnCountryScreen(int country, int menu) const;
    // Keeps the country screen's verdict in the dish's entry of the record (its `locked` flag).
    void setDishLocked(int country, int menu, bool locked);
    // Every item of the dish has a star (a dish with no items counts as passed).
    static bool dishPassed(const PlayerData::Menu& menu);
    // Whether the first five dishes of the country (all, when it has fewer) are passed.
    bool countryCompleted(int country) const;
    // Stars of an item in the record (0 when the record has no entry for it).
    int starsOf(int country, int menu, int item) const;

    // --- Operations ---
    int gold() const;
    void addGold(int amount);
    // Takes `amount` gold when the player has that much; false (and nothing taken) otherwise.
    bool spendGold(int amount);
    int tips() const;
    void addTips(int n);
    // Uses one hint when there is one.
    bool spendTip();
    int propCount(int item) const;
    // Props given or bought (not counted progress): the one way props are given, by the screens
    // and by every rule of progress/ (bundles: addBundles; a purchase: the shop's operations
    // below). The rule on a record refuses, with a log line, an item the record does not hold.
    void addProps(int item, int n);
    static void addProps(PlayerData::Data& d, int item, int n);
    // Uses one prop when there is one.
    bool useProp(int item);
    // A prop lying on the board is collected: its count rises by one (counted progress).
    void collectProp(int item);
    // Unlocks a prop; false when it was unlocked already or is no prop of the record.
    bool unlockProp(int item);
    // The first drag of a block ends the play tutorial (guide[0], counted progress); true when
    // it ended now, false when it had ended before.
    bool endPlayTutorial();
    // The result of a finished run of the current level: its stars rise to `stars` (never fall)
    // and its freshness becomes `fresh`. The first three-star result of an item re-evaluates the
    // star achievements. False (with a log line) when the record has no entry for the item.
    bool storeItemResult(int stars, int fresh);
    // Stores the star and crown totals (only ever raised; a new star total runs the player-level
    // check) and counts the run as progress.
    void storeStarAndCrown();
    // The main screen while the play tutorial has not ended: the tutorial's one salt (counted
    // progress).
    void giveTutorialSalt();
    // The player's name (and, when they first name themselves, gender: 0 male, 1 female).
    void setName(const std::string& name);
    void setName(const std::string& name, int gender);
    // The campaign event is being played (true) or normal play (false).
    void setCampaignActive(bool active);
    // --- The shop ---
    // What one purchase did, for the shop to present: refused (with the player's message), or
    // done with the prop bundles it gave (the gift pop-up shows them) and the items of the reward
    // tip. Each purchase is one operation: the price check, the payment, the goods, the marrow
    // chance and the gold-purchase count in one place (not counted progress).
    struct Purchase {
        bool done = false;
        std::string refusal;
        int bundles = 0;
        std::vector<RewardItem> items;
    };
    // The gold pack at its price (goldPackPrice): one marrow with the catalogue's chance, and
    // the next price one step higher.
    Purchase buyGoldPack(Random& random);
    int goldPackPrice() const;
    // The video gift after a rewarded video: its bundles and the marrow chance.
    Purchase payVideoGift(Random& random);
    // A paid pack of the catalogue (its index in the shop's packs), once the store confirmed it.
    Purchase payPack(int pack);
    // Prop bundles given: each adds 1 sugar, 1 salt, 2 water and 2 ice (none for a count <= 0).
    // The player level, the campaign's final reward and the shop pay in bundles; the first two
    // add one marrow per bundle beside them (kBundle[4]), which the gift pop-ups list.
    static constexpr int kBundleProps = 4;
    static constexpr std::array<int, 5> kBundle = {1, 1, 2, 2, 1};
    void addBundles(int bundles);
    static void addBundles(PlayerData::Data& d, int bundles);
    // The dish's one-time gift of the excellent pass screen; false when it was fetched before
    // (or the record has no such dish).
    bool fetchDishGift();
    // The tutorial flag `index` of the record (guide) is set.
    void setGuide(size_t index);
    // The level (country, menu, item) becomes the one selected last (preSel...).
    void selectLevel(int country, int menu, int item);
    // Leaving a campaign level: the selection and the mission go back to the normal-play level
    // kept aside when the campaign level started.
    void restoreSelectionAfterCampaign();
    // The same on the given record and missions (copy: the one kept aside).
    static void restoreSelection(PlayerData::Data& d, PlayerData::MissionData& mission,
                                 const PlayerData::MissionData& copy);
    // The mission's level: the country, the dish (menu) and the item played next.
    void chooseCountry(int country);
    void chooseDish(int country, int menu);
    void chooseDish(int menu);
    void chooseLevel(int country, int menu, int item);
    // The mission goes to the dish selected last (preSel...).
    void chooseSelectedDish();
    // The gifts offered for the next sign-in.
    void setSignGifts(const std::vector<PlayerData::gift>& gifts);
    void setMusicOn(bool on);
    void setEffectOn(bool on);
    void setShakeOn(bool on);

    // --- The level being played (PlayerData::mission; not saved) ---
    // A level of the tables starts: the mission takes its indices and its level number, and the
    // level becomes the one selected last.
    void startLevel(int country, int menu, int item, int level);
    // The mission moves on to the first item of the next dish.
    void chooseNextDish();
    // One of today's attempts at the current item is used; false (nothing changes) when the
    // record has no counter for it or `limit` attempts were used.
    bool spendAttempt(int limit);
    // A campaign run of the current item gives its attempt back.
    void giveBackAttempt();

    // --- The player level and the refresh cards ---
    // The player level follows the star total (up or down, within the level table); a level
    // reached for the first time pays its gold, marrow and bundles, shows the new badge and the
    // list of what it paid, moves the level achievement and reports the grade. The owner's start
    // and every new star total run it.
    void updatePlayerLevel();
    // One second of the refresh-card timer: below the cap, one card per hour since the stamp.
    void refreshCardStep();
    // Called once per frame with the frame time in seconds, once the owner has started.
    void update(double dt);

private:
    std::vector<RewardItem> bundleItems(int bundles, Random& random);
    // The record's entry of the level's dish, writable (null when the record has none).
    PlayerData::Menu* writableDish(const Level& l);
    const Config& config_;
    SaveRecord& record_;
    PlayerData& owner_;
    Clock& clock_;
    double refreshTimer_ = 0;
};

}  // namespace tarvo
