#include "rewards/VeachieveItem.h"

#include "platform/Layout.h"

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
    setSize(kSize);
    auto& o = make<Button>("open", "", kSize, Theme::paper.withAlpha(0));
    (void)o;
    make<Image>("bg", bgs[0], kSize);
    make<Image>("icon", icons[0], Vec2{0.8f, 0.8f}).setPosition({-kSize.x / 2 + 0.55f, 0});
    auto& d = make<Label>("desc", "", 0.27f, Theme::ink);
    d.bold = true;
    d.align = Align::Left;
    d.setSize({3.6f, 0.4f});
    d.setPosition({-kSize.x / 2 + 1.05f + 1.8f, 0.2f});
    auto& g = make<Label>("goal", "", 0.19f, Theme::inkSoft);
    g.align = Align::Left;
    g.setSize({3.6f, 0.4f});
    g.setPosition({-kSize.x / 2 + 1.05f + 1.8f, -0.2f});
    make<Label>("num", "", 0.1f).hide();
    auto& r = applyStyle(make<Button>("receive", "Claim", Vec2{1.45f, 0.62f}), ButtonStyle::Primary);
    r.fontSize = 0.22f;
    r.setPosition({kSize.x / 2 - 0.9f, 0});
    auto& done = make<Node>("complete");
    done.setPosition({kSize.x / 2 - 0.9f, 0});
    done.make<Image>("stamp", "emoji:✅", Vec2{0.42f, 0.42f}).setPosition({-0.42f, 0});
    auto& dl = done.make<Label>("text", "Done", 0.22f, Theme::leafDark);
    dl.bold = true;
    dl.setPosition({0.2f, 0});
    bind();
}

VeachieveItem::VeachieveItem(const VeachieveItem& o)
    : Cloneable(o), bgs(o.bgs), icons(o.icons), receiveBgs(o.receiveBgs) {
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
    const int tier = status <= 1 ? 0 : status <= 3 ? 1 : 2;
    bg->picture = bgs[size_t(tier)];
    icon->picture = icons[size_t(tier)];
    const bool claimable = status == 1 || status == 3;
    receive->picture = claimable ? receiveBgs[1] : receiveBgs[0];
    applyStyle(*receive, claimable ? ButtonStyle::Primary : ButtonStyle::Waiting);
    receive->setVisible(status < 4);
    complete->setVisible(status >= 4);
}

}  // namespace tarvo
