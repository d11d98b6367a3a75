#pragma once
// The progress rules of the achievements: the measure of every growth type, the re-evaluation
// that makes an achievement claimable, the dish tiers earned by cooking, and what a claim does to
// the save record. They work on the record and the tables alone, so they run whether or not the
// achievements screen is open; the screen only presents them and plays the banners.
//
// Growth status: 0 in progress, 1 reached (claimable), 2 received.
// Dish status:   0 nothing, 1 silver claimable, 2 silver received, 3 gold claimable, 4 gold received.

#include "progress/PlayerData.h"

#include <optional>
#include <string_view>

namespace tarvo {

class Config;
class SaveRecord;

// The rules take the record they work on; an instance, built by the root object on the game's
// record, carries them out there for the screens (ctx_.achieve).
class AchieveProgress {
public:
    AchieveProgress(const Config& config, SaveRecord& record) : config_(config), record_(record) {}
    AchieveProgress(const AchieveProgress&) = delete;
    AchieveProgress& operator=(const AchieveProgress&) = delete;

    static constexpr int kGrowthGold = 200;  // paid by a claimed growth achievement
    static constexpr int kDishMarrow = 1;    // paid by a claimed dish tier

    // What a growth achievement counts (its `type` in the tables, named in the comments).
    enum class Growth {
        FoodItems,           // "fooditems": menu items with 3 stars
        Foods,               // "foods": dishes cooked
        FoodQuality,         // "foodquality": dishes cooked at level 5
        Score,               // "score": the total cooking score
        Level,               // "level": the player level
        Upgrade,             // "upgrade": the cooker levels together
        HrdLevel,            // "hrdlevel": dishes with a cooking score
        ItyHrdLevel,         // "ityhrdlevel", "jpnhrdlevel", "francehrdlevel": the country's
        JpnHrdLevel,         //   dishes whose every item has 3 stars
        FranceHrdLevel,
        ItyHrdStarLevel,     // "ityhrdstarlevel", "jpnhrdstarlevel", "francehrdstarlevel": the
        JpnHrdStarLevel,     //   country's dishes with a cooking score
        FranceHrdStarLevel,
    };
    static constexpr int kGrowthTypes = 13;
    // The growth of a type text of the tables; nothing for a text no growth has.
    static std::optional<Growth> growthOf(std::string_view type);
    static const char* nameOf(Growth g);
    // The all-3-star and the cooked-dish growth of country 0..2; nothing for another country.
    static std::optional<Growth> threeStarsOf(int country);
    static std::optional<Growth> cookedOf(int country);

    // The counter a growth measures.
    static int measure(const Config& cfg, const PlayerData::Data& d, Growth type);
    // Dishes of country i whose every menu item has 3 stars (an empty dish counts).
    static int getHrdLevelCondition(const PlayerData::Data& d, int i);
    // Dishes of country i with a cooking score above 0.
    static int getHrdStarLevelCondition(const PlayerData::Data& d, int i);

    // Every achievement of `type` still in progress whose measure has reached its condition
    // becomes claimable. No reward, no save counter; a status is never lowered.
    static void updateGrowth(const Config& cfg, PlayerData::Data& d, Growth type);
    // Records the tier a cooking result of cook level `level` (3..5) earns for the mission's dish.
    static void updatevegetable(const Config& cfg, PlayerData::Data& d, const PlayerData::MissionData& mission,
                                int level);

    // The growths a finished level run can change (its stars are already written): FoodItems and
    // the country's all-3-star growth. And those a cooking result can change (its score and cook
    // level already written): Score, HrdLevel, Foods, FoodQuality and the country's cooked-dish
    // growth.
    static void afterLevelRun(const Config& cfg, PlayerData::Data& d, int country);
    static void afterCookingResult(const Config& cfg, PlayerData::Data& d, int country);

    // The same on the game's record and mission.
    void updateGrowth(Growth type);
    void updatevegetable(int level);

    // Growth achievements received so far (status 2); the star rating's step allowance is this / 5.
    static int receivedCount(const PlayerData::Data& d);
    // Whether any growth achievement or dish tier waits to be claimed.
    static bool anyClaimable(const PlayerData::Data& d);

    // A growth claim: begin when its banner is shown (false, and nothing changes, unless entry k
    // is claimable; raises saveNum), complete when the banner ends (status 2, +200 gold).
    static bool beginGrowthClaim(PlayerData::Data& d, int k);
    static void completeGrowthClaim(PlayerData::Data& d, int k);
    static RewardItem growthReward(const Config& cfg);

    // A dish claim: the tier entry d can be claimed at (0 none, 1 silver, 2 gold); begin when the
    // banner is shown (raises saveNum), complete when it ends (status moves on, +1 marrow).
    static int dishClaimTier(const PlayerData::Data& d, int dish);
    static bool beginDishClaim(PlayerData::Data& d, int dish);
    static void completeDishClaim(PlayerData::Data& d, int dish, int tier);
    static RewardItem dishReward(const Config& cfg);

    // The claims on the game's record.
    bool beginGrowthClaim(int k);
    void completeGrowthClaim(int k);
    bool beginDishClaim(int dish);
    void completeDishClaim(int dish, int tier);

private:
    const Config& config_;
    SaveRecord& record_;
};

}  // namespace tarvo
