#pragma once
// The game's save record and the level being played, writable. The root object owns the one the
// game plays; it hands it, in their constructors, to the operations of progress/ (Progress,
// CookingProgress, AchieveProgress, CampaignProgress, SignGifts, the sync) and to nothing else,
// so the screens, which receive those operations, can change the record only through them.
//
// While a SaveRecord lives, PlayerData's read-only views (PlayerData::data, ::mission,
// ::missionCopy) show it; the views before come back when it ends. A test or a tool without a
// game makes one of its own the same way.

#include "progress/PlayerData.h"

namespace tarvo {

class SaveRecord {
public:
    SaveRecord();
    explicit SaveRecord(PlayerData::Data record);
    ~SaveRecord();
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;

    PlayerData::Data data;
    PlayerData::MissionData mission;
    PlayerData::MissionData missionCopy;

private:
    // What the views showed before this record.
    const PlayerData::Data* shownData_;
    const PlayerData::MissionData* shownMission_;
    const PlayerData::MissionData* shownMissionCopy_;
};

}  // namespace tarvo
