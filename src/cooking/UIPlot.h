#pragma once
// The story pop-up: a picture and pages of text tapped through one by one. The pages address
// the player through placeholders ({{player}}, {{he}}, {{his}}, {{him}}, {{gril}}, {{friend}})
// filled from the name and gender chosen on the naming screen. A story counts as read once its
// last page has been passed. Story 0 opens the naming screen over itself and waits for a name.
//
// Script names: uiPlot/card/text (the page), uiPlot/card/next (the continue control).

#include "platform/Screen.h"

#include <string>

namespace tarvo {

struct GameContext;

class WrapLabel;

class UIPlot final : public Screen {
public:
    explicit UIPlot(GameContext& ctx);
    Image* bg;
    WrapLabel* text;
    Button* desc;
    bool descShow = false;
    int plotIdx = 0;
    int descIdx = 1;

    // Opens story idx (refused with a log line when there is no such story).
    void plot(int idx);
    static std::string getplot(std::string str);
    void onClickDesc();

protected:
    void update(double dt) override;

private:
    Label* pageNo_;

private:
    GameContext& ctx_;
};

}  // namespace tarvo
