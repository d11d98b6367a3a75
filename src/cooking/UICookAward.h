#pragma once
// The cooking award: a rare refresh card for an outstanding cooking. When it was opened on a
// dish's first cooking, closing it opens the upgrade-card gift of the tutorial dish.
// Script names: uiCookAward/card/cardNum, /close.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UICookAward final : public Screen {
public:
    explicit UICookAward(GameContext& ctx);
    Label* cardNum;
    bool first = false;

    void setNum(int num);
    void setFirst() { first = true; }
    void onBtnClickClose();

private:
    GameContext& ctx_;
};

// The upgrade-card gift: each showing grants one upgrade card.
// Script names: uiUpgradeCard/card/close.
class UIUpgradeCard final : public Screen {
public:
    explicit UIUpgradeCard(GameContext& ctx);
    void onBtnClickClose();

protected:
    void onShow() override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
