#include "rewards/AchieveItem.h"

#include "rewards/AchieveRow.h"

namespace tarvo {

AchieveItem::AchieveItem() : Cloneable("row") {
    AchieveRow::build(*this, bgs[0], icons[0], 0.72f, "condition");
    bind();
}

AchieveItem::AchieveItem(const AchieveItem& o) : Cloneable(o), bgs(o.bgs), icons(o.icons), receiveBgs(o.receiveBgs) {
    bind();
}

void AchieveItem::bind() {
    bg = findAs<Image>("bg");
    icon = findAs<Image>("icon");
    desc = findAs<Label>("desc");
    condition = findAs<Label>("condition");
    num = findAs<Label>("num");
    receive = findAs<Button>("receive");
    complete = Node::find("complete");
}

void AchieveItem::init(const std::string& title, const std::string& content, int reach, int curNum) {
    desc->text = title;
    condition->text = content;
    num->text = std::to_string(curNum);
    if (reach > 1) {
        bg->picture = bgs[1];
        icon->picture = icons[1];
        receive->hide();
        complete->show();
        return;
    }
    bg->picture = bgs[0];
    icon->picture = icons[0];
    AchieveRow::styleClaim(*receive, reach <= 0 ? receiveBgs[0] : receiveBgs[1], reach > 0);
    receive->show();
    complete->hide();
}

}  // namespace tarvo
