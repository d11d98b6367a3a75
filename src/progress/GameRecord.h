#pragma once
// The save record and everything that works on it, as the root object owns them: the writable
// record, its owner, the sync and the operations, built in that order on the tables, the store and
// the clock, and destroyed in the reverse. Only the root holds it; the screens receive the owner
// and the operations through their context, never the record.

#include "progress/AchieveProgress.h"
#include "progress/CampaignProgress.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "progress/RecordSync.h"
#include "progress/SaveRecord.h"
#include "progress/SignGifts.h"

namespace tarvo {

struct GameRecord {
    GameRecord(const Config& config, PrefsStore& prefs, Clock& clock)
        : sync(record, config, prefs, clock, owner),
          progress(config, record, owner, clock),
          cooking(config, record),
          achieve(config, record),
          campaign(config, record),
          signGifts(config, record) {}
    GameRecord(const GameRecord&) = delete;
    GameRecord& operator=(const GameRecord&) = delete;

    SaveRecord record;
    PlayerData owner;
    RecordSync sync;
    Progress progress;
    CookingProgress cooking;
    AchieveProgress achieve;
    CampaignProgress campaign;
    SignGifts signGifts;
};

}  // namespace tarvo
