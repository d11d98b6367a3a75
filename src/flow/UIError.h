#pragma once
// The message pop-up: one line of text over whatever is visible, gone after 2 s. Callers say
// ui.toast(text) (UIMgr), which sets the text and pushes it without hiding what lies beneath.
//
// It is a toast: it takes no taps (they reach the screens beneath as if it were not there), it
// stays drawn above the other pop-ups, and its timer removes only its own stack entries. A
// second message while it shows replaces the text and starts the 2 s again.

#include "platform/Screen.h"


#include <string>

namespace tarvo {

class UIMgr;

class UIError final : public Screen {
public:
    static constexpr double kShowSeconds = 2.0;

    explicit UIError(UIMgr& ui);
    Label* error;
    std::string errorText;
    void setErrorText(std::string err) { errorText = std::move(err); }

protected:
    void onShow() override;
    void update(double dt) override;

private:
    int entries() const;
    UIMgr& ui_;
    double shown_ = 0;  // seconds since the last message came in
    int entries_ = 0;   // own stack entries seen last frame
};

}  // namespace tarvo
