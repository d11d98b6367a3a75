/*
 * Builds one achievement row and dresses it from a status number. Children are made once for the
 * template; a clone looks its own up again through bind, and init then sets texts, pictures and
 * the claim control.
 */
#include "rewards/VeachieveItem.h"

#include "rewards/AchieveRow.h"

namespace tarvo {

namespace {
const char* goalText(int status) {
    switch (status) {
        case 0: return "Cook it Good for silver";
        case 1: return "Silver medal to claim";
        case 2: return "Cook it Excellent for gold";
        case 3: return "Gold medal to claim";
        default: return "Gold medal earned";
    }
}
}  // namespace

VeachieveItem::VeachieveItem() : Cloneable("row") {
    make<Button>("open", "", kSize, Theme::paper.withAlpha(0));  // the row itself, beneath the rest
    AchieveRow::build(*this, bgs[0], icons[0], 0.8f, "goal");
    bind();
}

VeachieveItem::VeachieveItem(const VeachieveItem& o)
    : Cloneable(o), bgs(o.bgs), icons(o.icons), receiveBgs(o.receiveBgs) {
    // The copied pictures are plain strings, but the child pointers must be looked up anew, or the
    // clone would write into the row it was copied from.
    bind();
}

void VeachieveItem::bind() {
    open = findAs<Button>("open");
    bg = findAs<Image>("bg");
    icon = findAs<Image>("icon");
    desc = findAs<Label>("desc");
    goal = findAs<Label>("goal");
    num = findAs<Label>("num");
    receive = findAs<Button>("receive");
    complete = Node::find("complete");
}

void VeachieveItem::init(const std::string& text, int status, int curNum) {
    desc->text = text;
    num->text = std::to_string(curNum);
    goal->text = goalText(status);
    // Statuses pair up per medal already held: 0 and 1 give tier 0, 2 and 3 tier 1, 4 tier 2.
    // Status 3 thus still shows silver while gold waits to be claimed.
    const int tier = status <= 1 ? 0 : status <= 3 ? 1 : 2;
    bg->picture = bgs[size_t(tier)];
    icon->picture = icons[size_t(tier)];
    const bool claimable = status == 1 || status == 3;
    AchieveRow::styleClaim(*receive, claimable ? receiveBgs[1] : receiveBgs[0], claimable);
    receive->setVisible(status < 4);
    complete->setVisible(status >= 4);
}

}  // namespace tarvo
