#pragma once
// What cooking, rain and the cooker upgrades do to the save record, as small named operations
// on it, so that the cooking screens never write its fields one by one. Every operation checks
// its indices: an index an old record or a script brings in that lies outside the tables is
// refused (or clamped where the game can go on) with a log line, never used.

#include "progress/PlayerData.h"

#include <vector>

namespace tarvo {

class Config;

class CookingProgress {
public:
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

    // Adds n to the count of prop item `item` (refused with a log line when there is no such item);
    // counts stop at INT_MAX.
    static void addProp(PlayerData::Data& d, int item, int n);
    static int propCount(const PlayerData::Data& d, int item);

    // A cooking score w with cook level `level` for dish (c, m): when it beats the stored best,
    // the dish keeps w and the level, the total score rises by the difference and the save
    // counter by one. True when it did.
    static bool recordBest(PlayerData::Data& d, int c, int m, int w, int level);
    // After cooking dish (c, m): the next dish of the country opens, and after dish 5 the next
    // country's first dish. Nothing past the last dish.
    static void unlockAfterCooking(const Config& cfg, PlayerData::Data& d, int c, int m);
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
};

}  // namespace tarvo
