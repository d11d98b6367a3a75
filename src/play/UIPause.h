#pragma once
// The pause pop-up (UIMgr::uiPause): continue, retry, back to the menus, the shop and three
// settings switches. Paths: uiPause/card/continue, /retry, /menu, /shop, /music, /sound, /shake;
// label uiPause/card/tipNum.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UIPause final : public Screen {
public:
    explicit UIPause(GameContext& ctx);

    Label* txtTipNum = nullptr;
    Toggle* toggleMusic = nullptr;
    Toggle* toggleSound = nullptr;
    Toggle* toggleShake = nullptr;
    Node* activePart = nullptr;

    void onBtnClickContinue();
    void onBtnClickReset();
    void onBtnClickMenu();
    void onBtnClickMusic();
    void onBtnClickEffect();
    void onBtnCLickShake();
    void onBtnClickShop();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    void refresh();

private:
    GameContext& ctx_;
};

}  // namespace tarvo
