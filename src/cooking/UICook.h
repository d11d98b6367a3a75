#pragma once
// The cooking screen: a timing game before a dish is scored. Three gauges (fire, seasoning,
// time) step through 1..5 every 0.2 s; each button freezes or restarts its gauge. The marrow
// switch adds the marrow boost to the result (holding a marrow is enough, none is spent).
// "Cook!" freezes everything, plays the cooking animation and then replaces this screen with
// the cooking result. The stopped values and the switch are kept in the fields below for the
// result screen.
//
// Script names: uiCook/card/fire, /seasoning, /time (the gauge buttons), /marrow (the switch),
// /begin, /close; uiCook/card/gauge<i>/seg<k> (the segments), uiCook/card/marrowCount.

#include "platform/Screen.h"

#include <array>
#include <vector>

namespace tarvo {

struct GameContext;

class Random;

class UICook final : public Screen {
public:
    static constexpr double kStepSeconds = 0.2;

    // The gauges and the marrow switch of the dish being cooked; the result screen is handed them
    // when the cooking ends.
    int fireLevel = 1;
    int seasoningLevel = 1;
    int timeLevel = 1;
    bool marrow = false;

    explicit UICook(GameContext& ctx);

    struct cooklevelImg {
        std::vector<Image*> images;
    };
    std::array<cooklevelImg, 3> cooklevelImgs;
    Button* marrow_bg;
    std::array<std::string, 2> marrow_bgs{"ui.cook.marrow.off", "ui.cook.marrow.on"};
    Node* activePart;
    float tipTime = 0;
    bool fireChange = true;
    bool seasoningChange = true;
    bool timeChange = true;

    void imgChange(int item, int level);
    void onFireClick();
    void onSeasoningClick();
    void onTimeClick();
    void onMarrowClick();
    void onBtnBeginClick();
    void onBtnClickClose();

protected:
    void onShow() override;
    void update(double dt) override;

private:
    void afterFlip(int gauge);
    void refreshButtons();
    Random& random_;
    std::array<Button*, 3> buttons_{};
    std::array<Image*, 3> targets_{};
    Label* dishName_;
    Label* marrowCount_;
    Image* flame_;
    double t_ = 0;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
