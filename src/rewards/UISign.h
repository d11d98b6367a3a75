#pragma once
// The daily sign-in pop-up: a calendar of the seven steps of the cycle with the pending step
// highlighted, the pending gift's goods, and the sign button. Whether the button may sign is
// decided once per run, when the pop-up first opens (the rules are SignGifts').
// Script names: uiSign/card/sign, /close, /content/row<i> (goods of the pending gift in entry
// order), /days/day<i> (calendar tiles 0..6), /caption.

#include "platform/Clock.h"
#include "progress/SignGifts.h"
#include "platform/Screen.h"

#include <memory>
#include <vector>

namespace tarvo {

struct GameContext;

class Random;
class SignItem;

class UISign final : public Screen {
public:
    explicit UISign(GameContext& ctx);
    ~UISign() override;

    Node* content;
    Button* btnSign;
    Node* activePart;

    void refreshGifts();
    void signShow();
    void onBtnClickSign();
    void onBtnClickClose();
    void clearChild();

    // The decision of this run (valid once the pop-up has opened).
    bool decided() const { return decided_; }
    SignGifts::Day day() const { return day_; }
    LocalTime today() const { return today_; }

protected:
    void onShow() override;

private:
    void firstStart();
    void showCalendar();

    Random& random_;
    Clock& clock_;
    std::unique_ptr<SignItem> template_;
    std::vector<SignItem*> childs;
    std::vector<Panel*> days_;
    std::vector<Label*> dayMarks_;
    Label* caption_;
    bool decided_ = false;
    SignGifts::Day day_ = SignGifts::Day::Never;
    LocalTime today_{};

private:
    GameContext& ctx_;
};

}  // namespace tarvo
