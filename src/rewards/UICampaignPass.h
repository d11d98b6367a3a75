#pragma once
// The pass screen of a campaign level: the level's festive dish, and the button that counts the
// level and returns to the campaign entrance over the main screen.
// Script names: uiCampaignPass/card/item, /close.

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class Clock;

class UICampaignPass final : public Screen {
public:
    explicit UICampaignPass(GameContext& ctx);
    Image* item;
    Node* activePart;
    void onBtnClickClose();

protected:
    void onShow() override;

private:
    Clock& clock_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
