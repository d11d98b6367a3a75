#pragma once
// The cooking award: a rare refresh card for an outstanding cooking. When it was opened on a
// dish's first cooking, closing it opens the upgrade-card gift of the tutorial dish.
// Script names: uiCookAward/card/cardNum, /close.

#include "platform/Screen.h"

namespace tarvo {

class UICookAward final : public Screen {
public:
    UICookAward();
    Label* cardNum;
    bool first = false;

    void setNum(int num);
    void setFirst() { first = true; }
    void onBtnClickClose();
};

// The upgrade-card gift: each showing grants one upgrade card.
// Script names: uiUpgradeCard/card/close.
class UIUpgradeCard final : public Screen {
public:
    UIUpgradeCard();
    void onBtnClickClose();

protected:
    void onShow() override;
};

}  // namespace tarvo
