/*
 * Passes messages and reward presentations to the callbacks the root object wires, and skips a
 * presentation when pushAni is unset. A notice given before start() waits in pendingNotice_, and
 * the first start() hands it over; later calls to start() do nothing.
 */
#include "progress/PlayerData.h"

#include "platform/Log.h"

#include <utility>

namespace tarvo {

bool PlayerData::isOneDay(LocalTime t1, LocalTime t2) {
    Log::debug("isOneDay");
    return dayOf(t1) == dayOf(t2);
}

void PlayerData::start() {
    if (started_) return;
    started_ = true;
    // The waiting text is cleared even when tellPlayer is unset, so the callback has to be wired
    // before start().
    if (!pendingNotice_.empty()) {
        if (tellPlayer) tellPlayer(pendingNotice_);
        pendingNotice_.clear();
    }
}

void PlayerData::notify(std::string text) {
    if (started_ && tellPlayer) {
        tellPlayer(text);
        return;
    }
    // Before the screens run: shown when the owner starts (one message, the latest cause kept).
    pendingNotice_ = std::move(text);
}

void PlayerData::giftAni(int num) {
    if (pushAni) pushAni(RewardAni{RewardAni::Kind::Gift, num, {}});
}

void PlayerData::levelUpAni(std::vector<RewardItem> items) {
    if (pushAni) pushAni(RewardAni{RewardAni::Kind::LevelUp, 0, std::move(items)});
}

void PlayerData::getAni(std::vector<RewardItem> items) {
    if (pushAni) pushAni(RewardAni{RewardAni::Kind::Get, 0, std::move(items)});
}

}  // namespace tarvo
