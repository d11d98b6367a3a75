#pragma once
// The rules of the campaign event: how many levels it has, the days left before its end, which
// action the entrance offers, the level drawn for a play, what finishing a campaign level and
// collecting the final reward do to the save record. The entrance and the pass screen only
// present them.

#include "platform/Clock.h"
#include "progress/PlayerData.h"

#include <array>
#include <vector>

namespace tarvo {

class Config;
class Random;
class SaveRecord;

// The rules take the record they work on; an instance, built by the root object on the game's
// record, carries them out there for the screens (ctx_.campaign).
class CampaignProgress {
public:
    CampaignProgress(const Config& config, SaveRecord& record) : config_(config), record_(record) {}
    CampaignProgress(const CampaignProgress&) = delete;
    CampaignProgress& operator=(const CampaignProgress&) = delete;

    static constexpr int kRewardUnits = 5;  // final reward: 5 bundles (Progress::kBundle, marrow included)

    // The action the entrance offers.
    enum class Action {
        Play,             // play the next level
        PlayDisabled,     // today's level is done and there are days enough for the rest
        Resign,           // today's level is done, too few days are left: catch up by a video
        Receive,          // every level done: collect the final reward
        ReceiveDisabled,  // collected
    };

    // The number of campaign levels N (one picture and one dressing each).
    static int levelCount(const Config& cfg);
    // The record's activeLevel within 0..N; a value outside (an old or damaged record) is
    // clamped and logged.
    static int level(const Config& cfg, PlayerData::Data& d);
    // Whole days from `today` to the end date: the floor of the span (negative after the end).
    static int getActiveRemainDay(const Config& cfg, LocalTime today);
    static Action buttonActive(const Config& cfg, PlayerData::Data& d, LocalTime now);

    // Entering a campaign level: campaign mode, the normal selection and mission kept aside.
    static void enter(PlayerData::Data& d, const PlayerData::MissionData& mission, PlayerData::MissionData& copy);
    // The menu item a campaign level plays: a country, a dish of it, a menu item of that dish.
    static std::array<int, 3> drawLevel(const Config& cfg, Random& random);
    // A campaign level's pass is closed: the selection restored, the level counted, stamped `now`.
    static void completeLevel(const Config& cfg, PlayerData::Data& d, PlayerData::MissionData& mission,
                              const PlayerData::MissionData& copy, LocalTime now);
    // The final reward: 5 prop bundles (props 0..3 gain 5, 5, 10, 10) and 5 marrow, once. Returns
    // the five reward items for the tip, or nothing when it was collected before.
    static std::vector<RewardItem> receive(const Config& cfg, PlayerData::Data& d);

    // The same on the game's record and missions.
    int level();
    Action buttonActive(LocalTime now);
    void enter();
    void completeLevel(LocalTime now);
    std::vector<RewardItem> receive();

private:
    const Config& config_;
    SaveRecord& record_;
};

}  // namespace tarvo
