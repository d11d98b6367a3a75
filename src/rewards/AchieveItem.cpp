/*
 * Turns an achievement's status into what its row shows, over parts that AchieveRow::build()
 * makes. The parts are reached through pointers found by name, so bind() has to follow the
 * building, and a copy binds again to its own children. init() leaves the progress label alone, so
 * a change of status needs setProgress() as well.
 */
#include "rewards/AchieveItem.h"

#include "rewards/AchieveRow.h"

#include <algorithm>

namespace tarvo {

AchieveItem::AchieveItem() : Cloneable("row") {
    AchieveRow::build(*this, bgs[0], icons[0], 0.72f, "condition");
    // On the title's line, just left of the claim control.
    auto& p = make<Label>("progress", "", 0.21f, Theme::inkSoft);
    p.bold = true;
    p.align = Align::Right;
    p.setSize({1.2f, 0.4f});
    // The box is centred at 0.9 and 1.2 wide, so its right edge is at 1.5, short of the claim
    // control's left edge at 1.625.
    p.setPosition({kSize.x / 2 - 1.75f - 0.6f, 0.2f});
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
    progress = findAs<Label>("progress");
}

void AchieveItem::setProgress(int have, int need, int reach) {
    if (reach > 1 || need <= 0) {
        progress->text.clear();
        return;
    }
    // Capped at the goal: 20 of 15 reads "15/15".
    progress->text = std::to_string(std::min(have, need)) + "/" + std::to_string(need);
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
