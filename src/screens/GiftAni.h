#pragma once
// The prop-gift pop-up: the counts of the four play power-ups a prop gift adds.

#include "platform/Widgets.h"
#include "screens/RewardPopup.h"

#include <array>

namespace tarvo {

class Config;

class GiftAni final : public RewardPopup {
public:
    static constexpr double kShowSeconds = 3.0;
    explicit GiftAni(const Config& config);
    std::array<Label*, 4> propNum;
    void setPropNum(int num);
};

}  // namespace tarvo
