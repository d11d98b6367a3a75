#pragma once
// The reward tip: a list of received goods, or in its level-up form the old and the new player
// level's icons. Queue entries choose what it shows (setGetItems), show it, and hide it again.

#include "progress/PlayerData.h"
#include "screens/GetItem.h"
#include "screens/RewardPopup.h"

#include <vector>

namespace tarvo {

class Config;

class GetTipAni final : public RewardPopup {
public:
    using getItem = RewardItem;
    static constexpr double kShowSeconds = 2.0;

    explicit GetTipAni(const Config& config);
    GetItem* rowTemplate;  // not in the scene
    Node* content;
    std::vector<getItem> getItems;
    Node* getreward;
    Node* leveUpObj;
    Image* before;
    Image* after;

    void setGetItems(std::vector<getItem> items, bool levelUp);
    const std::vector<GetItem*>& rows() const { return childs; }

protected:
    void onShow() override;

private:
    std::unique_ptr<GetItem> template_;
    bool levelUpAni = false;
    std::vector<GetItem*> childs;
    Panel* card_;
    const Config& config_;
};

}  // namespace tarvo
