#include "rewards/AchieveItem.h"

#include "platform/Layout.h"

namespace tarvo {

AchieveItem::AchieveItem() : Cloneable("row") {
    setSize(kSize);
    make<Image>("bg", bgs[0], kSize);
    make<Image>("icon", icons[0], Vec2{0.72f, 0.72f}).setPosition({-kSize.x / 2 + 0.55f, 0});
    auto& d = make<Label>("desc", "", 0.27f, Theme::ink);
    d.bold = true;
    d.align = Align::Left;
    d.setSize({3.6f, 0.4f});
    d.setPosition({-kSize.x / 2 + 1.05f + 1.8f, 0.2f});
    auto& c = make<Label>("condition", "", 0.19f, Theme::inkSoft);
    c.align = Align::Left;
    c.setSize({3.6f, 0.4f});
    c.setPosition({-kSize.x / 2 + 1.05f + 1.8f, -0.2f});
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
    receive->picture = reach <= 0 ? receiveBgs[0] : receiveBgs[1];
    applyStyle(*receive, reach <= 0 ? ButtonStyle::Waiting : ButtonStyle::Primary);
    receive->show();
    complete->hide();
}

}  // namespace tarvo
