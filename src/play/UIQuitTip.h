#pragma once
// The level-change confirmation (UIMgr::uiQuitTip), asked before the player leaves the current
// level for the previous or next one. Yes and no close the dialog first, then report the answer.
// Paths: uiQuitTip/card/yes, uiQuitTip/card/no, uiQuitTip/card/shop.

#include "platform/Screen.h"

#include <functional>

namespace tarvo {

struct GameContext;

class UIQuitTip final : public Screen {
public:
    using Callback = std::function<void(bool success)>;
    explicit UIQuitTip(GameContext& ctx);
    Label* txtTipNum = nullptr;
    Callback cb;
    Node* activePart = nullptr;

    void init(Callback callback) { cb = std::move(callback); }
    void onBtnClickYes();
    void onBtnClickNo();
    void onBtnClickShop();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
