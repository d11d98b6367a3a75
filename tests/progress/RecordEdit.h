#pragma once
// Tests arrange the game's record and missions directly (a given number of gold, a mission on a
// dish); the game itself changes them only through the operations of progress/.

#include "progress/PlayerData.h"

#include <cassert>

namespace tarvo {

struct RecordEdit {
    static PlayerData::Data& data() {
        assert(PlayerData::live_ && "no record: build a game or a PlayerData first");
        return *PlayerData::live_;
    }
    static PlayerData::MissionData& mission() {
        assert(PlayerData::liveMission_ && "no mission: build a game or a PlayerData first");
        return *PlayerData::liveMission_;
    }
    static PlayerData::MissionData& missionCopy() {
        assert(PlayerData::liveMissionCopy_ && "no mission: build a game or a PlayerData first");
        return *PlayerData::liveMissionCopy_;
    }
};

}  // namespace tarvo
