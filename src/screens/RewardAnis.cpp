#include "screens/RewardAnis.h"

#include "screens/GetTipAni.h"
#include "screens/GiftAni.h"

namespace tarvo {

namespace {
// The routines belong to the queue's node, which stays in the scene for the whole game. They are
// members of a stateless object that lives as long as the program: clang 14 with the fuzzing
// sanitizers cannot compile a coroutine that is a free or static function ("Cannot represent a
// difference across sections").
struct RewardRoutines {
    Routine showFor(AniQueue* queue, RewardPopup* shown, double seconds) const;
    Routine nothingToShow(AniQueue* queue) const;
};
constexpr RewardRoutines routines;

Routine RewardRoutines::showFor(AniQueue* queue, RewardPopup* shown, double seconds) const {
    shown->arm();
    shown->show();
    co_await waitSecondsOr(seconds, shown->hurried());  // a tap hurries it
    shown->hide();
    queue->completedAni();
}

Routine RewardRoutines::nothingToShow(AniQueue* queue) const {
    co_await nextFrame();
    queue->completedAni();
}
}  // namespace

AniQueue::Ani RewardAnis::getAni(std::vector<RewardItem> items) {
    AniQueue* q = &queue_;
    GetTipAni* tip = &tip_;
    return [q, tip, items = std::move(items), gold = goldPicture_, coin = coinSound_] {
        bool any = false, paysGold = false;
        for (const auto& it : items) {
            any = any || it.num > 0;
            paysGold = paysGold || (it.num > 0 && !gold.empty() && it.img == gold);
        }
        if (!any) {
            q->startRoutine(routines.nothingToShow(q));
            return;
        }
        if (paysGold && coin) coin();
        tip->setGetItems(items, false);
        tip->hide();  // a fresh on-show builds the rows
        q->startRoutine(routines.showFor(q, tip, GetTipAni::kShowSeconds));
    };
}

AniQueue::Ani RewardAnis::levelUpAni(std::vector<RewardItem> items) {
    AniQueue* q = &queue_;
    GetTipAni* tip = &tip_;
    return [q, tip, items = std::move(items)] {
        tip->setGetItems(items, true);
        tip->hide();
        q->startRoutine(routines.showFor(q, tip, GetTipAni::kShowSeconds));
    };
}

AniQueue::Ani RewardAnis::giftAni(int num, double seconds) {
    if (seconds <= 0) seconds = GiftAni::kShowSeconds;
    AniQueue* q = &queue_;
    GiftAni* gift = &gift_;
    return [q, gift, num, seconds] {
        gift->setPropNum(num);
        q->startRoutine(routines.showFor(q, gift, seconds));
    };
}

AniQueue::Ani RewardAnis::entryFor(RewardAni ani) {
    switch (ani.kind) {
        case RewardAni::Kind::Gift: return giftAni(ani.num, ani.seconds);
        case RewardAni::Kind::LevelUp: return levelUpAni(std::move(ani.items));
        case RewardAni::Kind::Get: break;
    }
    return getAni(std::move(ani.items));
}

}  // namespace tarvo
