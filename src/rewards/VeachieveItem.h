#pragma once
// One row of the Dish tab: the dish's name, its medal and the tier to earn or claim, and either
// its claim control or the final mark. `num` holds the dish's flat index; `open` (the row
// itself) leads to the dish.

#include "platform/Widgets.h"
#include "rewards/AchieveRow.h"

#include <array>
#include <string>

namespace tarvo {

class VeachieveItem final : public Cloneable<VeachieveItem, Node> {
public:
    static constexpr Vec2 kSize = AchieveRow::kSize;
    VeachieveItem();
    VeachieveItem(const VeachieveItem& o);

    std::array<std::string, 3> bgs{"ui.achieve.dish.bg.0", "ui.achieve.dish.bg.1", "ui.achieve.dish.bg.2"};
    std::array<std::string, 3> icons{"ui.medal.none", "ui.medal.silver", "ui.medal.gold"};
    std::array<std::string, 2> receiveBgs{"emoji:🔒", "emoji:🦴"};
    Button* open;
    Image* bg;
    Image* icon;
    Label* desc;
    Label* goal;
    Label* num;
    Button* receive;
    Node* complete;

    // status is the dish achievement's (0 nothing .. 4 gold received).
    void init(const std::string& text, int status, int curNum);

private:
    void bind();
};

}  // namespace tarvo
