#pragma once
// The keys of the desktop game, listed on one card: F1 or "?" opens it over any screen, its
// "Got it" (or Escape, Enter, the corner X) closes it.
// Script names: uiKeys/card/close, uiKeys/card/ok, uiKeys/card/row0/key ... (the key caps),
// uiKeys/card/row0/what (what each does).

#include "platform/Screen.h"

namespace tarvo {

struct GameContext;

class UIKeys final : public Screen {
public:
    explicit UIKeys(GameContext& ctx);
    // Opens the card, or closes it when it is already open.
    void toggle();
    void onBtnClickClose();

    // Whether a key is the one that opens the card (F1, "?").
    static bool opens(const InputEvent& e);

private:
    GameContext& ctx_;
};

}  // namespace tarvo
