#pragma once
// The message pop-up: one line of text over whatever is visible, closed after 2 s. Callers set
// the text, then pushUi(uiError, false).

#include "platform/Screen.h"

#include <string>

namespace tarvo {

class UIError final : public Screen {
public:
    static constexpr double kShowSeconds = 2.0;

    UIError();
    Label* error;
    std::string errorText;
    void setErrorText(std::string err) { errorText = std::move(err); }

protected:
    void onShow() override;
    void update(double dt) override;

private:
    Routine closeLater();
};

}  // namespace tarvo
