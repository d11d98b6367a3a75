#pragma once
// The reward presentations as animation-queue entries: the standard reward tip (2 s, or one
// frame when nothing has a count above 0), the level-up tip (2 s) and the prop gift (3 s). Each
// entry calls completedAni() exactly once, so two presentations never overlap. A tap on the
// showing presentation ends it at once (RewardPopup); the next one starts a frame later. A reward
// tip that pays gold rings the coin (the sound hook the root wires).

#include "progress/PlayerData.h"
#include "platform/AniQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

class GetTipAni;
class GiftAni;

class RewardAnis {
public:
    // goldPicture: the gold's picture name in reward items (Config::gold); coinSound plays the coin.
    RewardAnis(AniQueue& queue, GetTipAni& tip, GiftAni& gift, std::string goldPicture = {},
               std::function<void()> coinSound = {})
        : queue_(queue), tip_(tip), gift_(gift), goldPicture_(std::move(goldPicture)), coinSound_(std::move(coinSound)) {}

    AniQueue::Ani getAni(std::vector<RewardItem> items);
    AniQueue::Ani levelUpAni(std::vector<RewardItem> items);
    AniQueue::Ani giftAni(int num, double seconds = 0);  // 0: the pop-up's usual 3 s
    // The entry for one of the save record's reward presentations.
    AniQueue::Ani entryFor(RewardAni ani);
    // Appends that entry to the queue.
    void push(RewardAni ani) { queue_.pushQueue(entryFor(std::move(ani))); }

private:
    AniQueue& queue_;
    GetTipAni& tip_;
    GiftAni& gift_;
    std::string goldPicture_;
    std::function<void()> coinSound_;
};

}  // namespace tarvo
