#include "screens/RewardAnis.h"

#include "screens/GetTipAni.h"
#include "screens/GiftAni.h"

namespace tarvo {

namespace {
// The routines belong to the queue's node, which stays in the scene for the whole game.
Routine showFor(AniQueue* queue, Node* shown, double seconds) {
    shown->show();
    co_await waitSeconds(seconds);
    shown->hide();
    queue->completedAni();
}

Routine nothingToShow(AniQueue* queue) {
    co_await nextFrame();
    queue->completedAni();
}
}  // namespace

AniQueue::Ani RewardAnis::getAni(std::vector<RewardItem> items) {
    AniQueue* q = &queue_;
    GetTipAni* tip = &tip_;
    return [q, tip, items = std::move(items)] {
        bool any = false;
        for (const auto& it : items) any = any || it.num > 0;
        if (!any) {
            q->startRoutine(nothingToShow(q));
            return;
        }
        tip->setGetItems(items, false);
        tip->hide();  // a fresh on-show builds the rows
        q->startRoutine(showFor(q, tip, GetTipAni::kShowSeconds));
    };
}

AniQueue::Ani RewardAnis::levelUpAni(std::vector<RewardItem> items) {
    AniQueue* q = &queue_;
    GetTipAni* tip = &tip_;
    return [q, tip, items = std::move(items)] {
        tip->setGetItems(items, true);
        tip->hide();
        q->startRoutine(showFor(q, tip, GetTipAni::kShowSeconds));
    };
}

AniQueue::Ani RewardAnis::giftAni(int num) {
    AniQueue* q = &queue_;
    GiftAni* gift = &gift_;
    return [q, gift, num] {
        gift->setPropNum(num);
        q->startRoutine(showFor(q, gift, GiftAni::kShowSeconds));
    };
}

AniQueue::Ani RewardAnis::entryFor(RewardAni ani) {
    switch (ani.kind) {
        case RewardAni::Kind::Gift: return giftAni(ani.num);
        case RewardAni::Kind::LevelUp: return levelUpAni(std::move(ani.items));
        case RewardAni::Kind::Get: break;
    }
    return getAni(std::move(ani.items));
}

}  // namespace tarvo
