#pragma once
// The prop-unlock pop-up: the newly unlocked prop's picture and its description.
// Script names: uiPropUnlock/card/desc, uiPropUnlock/card/close.

#include "platform/Screen.h"

#include <string>
#include <vector>

namespace tarvo {

struct GameContext;

class UIPropUnlock final : public Screen {
public:
    explicit UIPropUnlock(GameContext& ctx);
    Image* prop;
    Label* desc;
    std::vector<Label*> descLines;  // the lines of `desc`, one label each

    void set(const std::string& spr, const std::vector<std::string>& str);
    void onBtnClickClose();

private:
    GameContext& ctx_;
};

}  // namespace tarvo
