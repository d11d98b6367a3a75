/*
 * Passes growth of the star and crown totals on to the platform leaderboards and opens their view.
 * start() has to run first, with a record loaded, because it sets the totals that the TryReport
 * calls compare against. Those calls do nothing until the record exceeds the remembered total.
 */
#include "online/PlatformScoreService.h"

#include "platform/Log.h"
#include "platform/PlatformLeaderboard.h"
#include "progress/PlayerData.h"

namespace tarvo {

namespace {
const char* yesNo(bool b) { return b ? "True" : "False"; }
}  // namespace

PlatformScoreService::PlatformScoreService(PlatformLeaderboard& platform, std::string starBoardId,
                                           std::string crownBoardId)
    : platform_(platform), starId_(std::move(starBoardId)), crownId_(std::move(crownBoardId)) {}

void PlatformScoreService::start() {
    platform_.activate();
    curStarNum = PlayerData::data->starNum;
    curCrownNum = PlayerData::data->crownNum;
    if (!platform_.signedIn())
        platform_.authenticate([](bool ok) { Log::info(std::string("authenticated ") + yesNo(ok)); });
}

void PlatformScoreService::TryReportStarNum() {
    // Started at 40, a record of 43 sends 43, the whole total and not the gain of 3; a second call
    // at 43 sends nothing. The total is remembered before the platform replies, so a refused
    // report is not repeated until the next growth.
    if (curStarNum >= PlayerData::data->starNum) return;
    curStarNum = PlayerData::data->starNum;
    StoreStarNum(curStarNum);
    Log::info("store star num: " + std::to_string(curStarNum));
}

void PlatformScoreService::TryReportCrownNum() {
    if (curCrownNum >= PlayerData::data->crownNum) return;
    curCrownNum = PlayerData::data->crownNum;
    StoreCrownNum(curCrownNum);
    Log::info("store crown num: " + std::to_string(curCrownNum));
}

void PlatformScoreService::StoreStarNum(long num) {
    platform_.reportScore(num, starId_, [](bool ok) { Log::info(std::string("report star num ") + yesNo(ok)); });
}

void PlatformScoreService::StoreCrownNum(long num) {
    platform_.reportScore(num, crownId_, [](bool ok) { Log::info(std::string("report crown num ") + yesNo(ok)); });
}

void PlatformScoreService::ShowOrder() {
    if (platform_.signedIn()) {
        platform_.showLeaderboardUI();
        return;
    }
    // Captures the platform, not this, so the reply needs only the platform object to be alive.
    PlatformLeaderboard* p = &platform_;
    platform_.authenticate([p](bool ok) {
        if (ok) p->showLeaderboardUI();
        else Log::info("authenticated failed");
    });
}

}  // namespace tarvo
