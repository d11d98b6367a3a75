#pragma once
// One row of the Growth tab: the achievement's title and goal, and either its claim control
// (muted until it is reached) or the received mark. `num` holds the row's index for the claim;
// `progress` shows how far the goal is ("7/15") while it is not received.

#include "platform/Widgets.h"
#include "rewards/AchieveRow.h"

#include <array>
#include <string>

namespace tarvo {

class AchieveItem final : public Cloneable<AchieveItem, Node> {
public:
    static constexpr Vec2 kSize = AchieveRow::kSize;
    AchieveItem();
    AchieveItem(const AchieveItem& o);

    std::array<std::string, 2> bgs{"ui.achieve.row.0", "ui.achieve.row.1"};
    std::array<std::string, 2> icons{"emoji:🎯", "emoji:🏆"};
    std::array<std::string, 2> receiveBgs{"emoji:🔒", "emoji:🎁"};
    Image* bg;
    Image* icon;
    Label* desc;
    Label* condition;
    Label* num;
    Button* receive;  // its picture is the receiveBg
    Node* complete;
    Label* progress;

    // The measure against the goal, "have/need" (have shown at most need); none once received.
    void setProgress(int have, int need, int reach);
    // reach is the achievement's status (0 in progress, 1 reached, 2 received).
    void init(const std::string& title, const std::string& content, int reach, int curNum);

private:
    void bind();
};

}  // namespace tarvo
