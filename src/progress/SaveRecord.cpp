#include "progress/SaveRecord.h"

#include <utility>

namespace tarvo {

namespace {
// What the read-only views show. Only this file can point them; nothing keeps a writable pointer
// to the record in a place the rest of the game could reach.
const PlayerData::Data* shownData = nullptr;
const PlayerData::MissionData* shownMission = nullptr;
const PlayerData::MissionData* shownMissionCopy = nullptr;
}  // namespace

const PlayerData::Data* const& PlayerData::data = shownData;
const PlayerData::MissionData* const& PlayerData::mission = shownMission;
const PlayerData::MissionData* const& PlayerData::missionCopy = shownMissionCopy;

SaveRecord::SaveRecord() : SaveRecord(PlayerData::Data{}) {}

SaveRecord::SaveRecord(PlayerData::Data record)
    : data(std::move(record)),
      shownData_(shownData),
      shownMission_(shownMission),
      shownMissionCopy_(shownMissionCopy) {
    shownData = &data;
    shownMission = &mission;
    shownMissionCopy = &missionCopy;
}

SaveRecord::~SaveRecord() {
    shownData = shownData_;
    shownMission = shownMission_;
    shownMissionCopy = shownMissionCopy_;
}

}  // namespace tarvo
