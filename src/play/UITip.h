#pragma once
// The tip dialog (UIMgr::uiTip): shown during a level run when the player asks for a hint with
// none left. It offers a rewarded video (the shop's video gift) or the shop.
// Paths: uiTip/card/video, uiTip/card/shop, uiTip/card/close; label uiTip/card/tipNum.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UITip final : public Screen {
public:
    explicit UITip(GameContext& ctx);
    Label* txtTipNum = nullptr;
    Node* activePart = nullptr;

    void onBtnClickVideo();
    void onBtnClickShop();
    void onBtnClickClose();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
