#pragma once
// The daily-attempt notice shown before an ordinary level: the level's food, the attempts left
// today (3 a day per menu item), "Play" (uses an attempt) and the refresh card (spent instead
// of an attempt, usable when none is left).
//
// Script names: uiNotice/card/play, uiNotice/card/refresh, uiNotice/card/close, uiNotice/card/text.

#include "play/PlayScreens.h"
#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UINotice final : public Screen, public AttemptNotice {
public:
    static constexpr int kDailyLimit = 3;
    // Set when the notice was opened from a paused level run; cleared only by closing it.
    bool gaming = false;

    explicit UINotice(GameContext& ctx);
    Label* text;
    Button* play;
    Button* refresh;
    Image* foodItem;
    Label* cards;

    void onBtnClickPlay();
    void onBtnClickRefreshCard();
    void startGame();
    void setGaming(bool g) override { gaming = g; }
    void onBtnClickClose();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    void refreshView();

private:
    GameContext& ctx_;
    bool hasCards_ = true;  // the refresh button's look follows whether a card is held
};

}  // namespace tarvo
