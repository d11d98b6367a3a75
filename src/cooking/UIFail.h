#pragma once
// The fail screen, shown when the time bar runs out: music and sound switches, a retry through
// the attempt notice and the way back to the dish. It sounds the fail clip as it opens.
// Script names: uiFail/card/music, /sound, /retry, /menu.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UIFail final : public Screen {
public:
    explicit UIFail(GameContext& ctx);
    Toggle* toggleMusic;
    Toggle* toggleSound;

    void onBtnClickMusic();
    void onBtnClickEffect();
    void onBtnClickRetry();
    void onBtnClickMenu();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
