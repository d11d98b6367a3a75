#pragma once
// The pause pop-up (UIMgr::uiPause): continue, retry, back to the menus, the shop, three
// settings switches and the music and sound volumes (applied at once, kept on the device when the
// card closes), and the text size (100, 125 or 150 %, a tap steps to the next; kept on the device).
// Paths: uiPause/card/continue, /retry, /menu, /shop, /music, /sound, /shake, /musicVolume,
// /soundVolume, /textSize; label uiPause/card/tipNum.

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
    Slider* musicVolume = nullptr;
    Slider* soundVolume = nullptr;
    Button* btnTextSize = nullptr;
    Node* activePart = nullptr;

    void onBtnClickContinue();
    void onBtnClickReset();
    void onBtnClickMenu();
    void onBtnClickMusic();
    void onBtnClickEffect();
    void onBtnCLickShake();
    void onBtnClickShop();
    void onBtnClickTextSize();

protected:
    void onShow() override;
    void onHide() override;
    void update(double dt) override;

private:
    void refresh();

private:
    GameContext& ctx_;
};

}  // namespace tarvo
