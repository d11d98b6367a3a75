#pragma once
// One row of a screen table: a named field of a ScreenStack with the kind of screen it holds
// (base, pop-up, overlay) and the screen built into it. Declaring the field in the stack's class
// is what puts it into the table, in declared order; a field reads like the screen pointer it
// holds (`ui.pushUi(ui.uiShop, true)`, `ui.uiNone->show()`), and it holds a screen once the
// stack has started.

#include "platform/Screen.h"

#include <vector>

namespace tarvo {

class ScreenField {
public:
    ScreenField(std::vector<ScreenField*>& table, const char* name, Screen::Kind kind)
        : name_(name), kind_(kind) {
        table.push_back(this);
    }
    ScreenField(const ScreenField&) = delete;
    ScreenField& operator=(const ScreenField&) = delete;

    const char* name() const { return name_; }
    Screen::Kind kind() const { return kind_; }
    Screen* get() const { return screen_; }
    operator Screen*() const { return screen_; }
    Screen* operator->() const { return screen_; }

private:
    friend class ScreenStack;
    const char* name_;
    Screen::Kind kind_;
    Screen* screen_ = nullptr;
};

}  // namespace tarvo
