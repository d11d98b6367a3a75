#pragma once
// The prop-unlock pop-up: the newly unlocked prop's picture and its description.
// Script names: uiPropUnlock/card/desc, uiPropUnlock/card/close.

#include "platform/Screen.h"

#include <string>
#include <vector>

namespace tarvo {

class UIPropUnlock final : public Screen {
public:
    UIPropUnlock();
    Image* prop;
    Label* desc;
    std::vector<Label*> descLines;  // the lines of `desc`, one label each

    void set(const std::string& spr, const std::vector<std::string>& str);
    void onBtnClickClose();
};

}  // namespace tarvo
