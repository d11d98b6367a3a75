#pragma once
// The empty screen: pushed over everything while something must play out without input (the
// rain on the dish screen). It draws nothing and swallows every press.

#include "platform/Screen.h"

namespace tarvo {

class UINone final : public Screen {
public:
    UINone() : Screen("uiNone", Kind::Overlay) {
        Node& shield = make<Node>("shield");
        shield.setSize({viewSize().x * 1.2f, viewSize().y * 1.2f});
        shield.setBlocksInput(true);
    }
};

}  // namespace tarvo
