#pragma once
// The campaign entrance: one slot per campaign level that fills with its dish once done, the
// days left, the final reward, and one of three actions chosen every frame (play today's level,
// catch up by a rewarded video, collect the final reward). The rules are CampaignProgress's.
// Script names: uiActive/card/play, /resign, /receive, /close, /slots/slot<k> (its picture),
// /days, /progress, /hint.

#include "platform/Screen.h"

#include <array>
#include <string>
#include <vector>

namespace tarvo {

struct GameContext;

class Clock;
class Random;

class UIActiveEntrance final : public Screen {
public:
    explicit UIActiveEntrance(GameContext& ctx);

    std::vector<Image*> images;              // one slot per campaign level
    std::vector<std::string> foodItemCompleted;  // the picture of a done slot
    std::vector<std::string> foodItemPending;    // the picture of a slot still to play
    std::array<Button*, 3> button{};            // 0 play, 1 catch-up, 2 collect
    Node* activePart;

    void buttonActive();
    void clearAllBtn();
    void onBtnClickEnter();
    void onBtnClickResign();
    void onBtnClickReceive();
    void onBtnClickClose();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    void refreshSlots();
    Random& random_;
    Clock& clock_;
    Label* days_;
    Label* progress_;
    Label* hint_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
