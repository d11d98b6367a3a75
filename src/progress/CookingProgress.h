#pragma once
// What cooking, rain and the cooker upgrades do to the save record, as small named operations
// on it, so that the cooking screens never write its fields one by one. Every operation checks
// its indices: an index an old record or a script brings in that lies outside the tables is
// refused (or clamped where the game can go on) with a log line, never used.

#include "progress/CookScore.h"
#include "progress/PlayerData.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

class Config;
class Random;
class SaveRecord;

// What the cooking screen hands to the result: the values the three gauges stopped on and
// whether the marrow boost was used.
struct CookRun {
    std::array<int, 3> levels{1, 1, 1};  // fire, seasoning, time
    bool marrow = false;
};

// Everything one cooking result did, for the result screen to show.
struct CookOutcome {
    // One menu item of the dish as it went into the cooking (freshness before it was used up).
    struct Row {
        int foodItem = -1;  // the item's food-item picture index in the tables
        int fresh = 0;
        int stars = 0;
    };
    CookScore score;
    std::vector<Row> rows;
    // The rewards for the tip: props 0..3 drawn from the pantry (entry k counts item k), then
    // the register's gold in entry 4.
    std::vector<RewardItem> awards;
    bool firstCooking = false;    // the dish had never been cooked (score 0) before
    bool newBest = false;         // the score beat the stored best and was recorded
    bool refreshCardAward = false;  // the rare cooking award (score 120 or more, one draw in five)
    bool upgradeCardGift = false;   // the first cooking of the tutorial dish (country 0, dish 1)
    int dishTier = 0;             // the dish achievement tier the cook level earns (0 none, 1 silver, 2 gold)
    std::vector<std::pair<int, int>> unlocked;  // dishes (country, menu) this cooking opened
    std::vector<int> achievesReached;         // growth achievements made claimable by it
};

// The rules take the record they work on (tested on a record of the test); an instance, built by
// the root object on the game's record, carries them out there for the screens (ctx_.cooking).
class CookingProgress {
public:
    CookingProgress(const Config& config, SaveRecord& record) : config_(config), record_(record) {}
    CookingProgress(const CookingProgress&) = delete;
    CookingProgress& operator=(const CookingProgress&) = delete;

    // The dish (c, m) of the record, or null with a log line naming the caller.
    static PlayerData::Menu* dish(PlayerData::Data& d, int c, int m, const char* who);
    static const PlayerData::Menu* dish(const PlayerData::Data& d, int c, int m, const char* who);

    // The level of cooker k, clamped into its configured levels (logged when it had to be).
    static int upgradeLevel(const Config& cfg, const PlayerData::Data& d, int k);
    // The effect of cooker k at its (clamped) level; 0 for a cooker that is not configured.
    static int upgradeEffect(const Config& cfg, const PlayerData::Data& d, int k);
    // Whether cooker k can rise one more level.
    static bool hasNextLevel(const Config& cfg, const PlayerData::Data& d, int k);
    // The player level's bonus factor (the level is clamped into the table).
    static float levelBonus(const Config& cfg, const PlayerData::Data& d);

    static int propCount(const PlayerData::Data& d, int item);

    // A cooking score w with cook level `level` for dish (c, m): when it beats the stored best,
    // the dish keeps w and the level, the total score rises by the difference and the save
    // counter by one. True when it did.
    static bool recordBest(PlayerData::Data& d, int c, int m, int w, int level);
    // The result of cooking the mission's dish, as one transaction: draws the pantry's props
    // and pays the register's gold, scores the dish (CookScore), records a new best (counted
    // progress), marks the dish achievement and the growth achievements the result reaches,
    // opens the next dish and uses up the items' freshness. The random draws come in this order:
    // one per pantry prop, then the cooking award's. Nothing (nothing changed, logged) when the
    // mission names no dish of the tables or of the record.
    static std::optional<CookOutcome> finish(const Config& cfg, PlayerData::Data& d,
                                             const PlayerData::MissionData& mission, const CookRun& run,
                                             Random& random);
    // The same on the game's record and mission.
    std::optional<CookOutcome> finish(const CookRun& run, Random& random);

    // After cooking dish (c, m): the next dish of the country opens, and after dish 5 the next
    // country's first dish. Nothing past the last dish.
    static void unlockAfterCooking(const Config& cfg, PlayerData::Data& d, int c, int m,
                                   std::vector<std::pair<int, int>>* unlocked = nullptr);
    // Each menu item loses 50 freshness (down to 0).
    static void consumeFreshness(PlayerData::Data& d, int c, int m);
    // One step of rain: every item with a star and freshness 99 or less gains 1. Returns the
    // indices of the items that gained (empty when none did).
    static std::vector<int> rainStep(PlayerData::Data& d, int c, int m);

    // Story `idx` has been read to its end (counted progress); refused with a log line when the
    // record has no such story.
    static void finishStory(PlayerData::Data& d, int idx);

    // Buying the next level of cooker k: with the card one upgrade card is spent, otherwise its
    // price in marrow and gold. False (nothing changes) without a next level or enough goods.
    enum class Buy { Done, TopLevel, LackOfResources };
    static Buy buyUpgrade(const Config& cfg, PlayerData::Data& d, int k, bool withCard);
    // Whether buyUpgrade would sell cooker k its next level, with the card or with goods.
    static bool canBuyUpgrade(const Config& cfg, const PlayerData::Data& d, int k, bool withCard);
    // Whether some cooker's next level can be bought now, either way.
    static bool anyUpgradeBuyable(const Config& cfg, const PlayerData::Data& d);

    // The same operations on the game's record.
    std::vector<int> rainStep(int c, int m);
    void finishStory(int idx);
    // A cooker bought on the game's record also moves the upgrade growth achievement.
    Buy buyUpgrade(int k, bool withCard);

private:
    const Config& config_;
    SaveRecord& record_;
};

}  // namespace tarvo
