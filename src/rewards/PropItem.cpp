#include "rewards/PropItem.h"

namespace tarvo {

namespace {
constexpr Vec2 kRowSize{6.3f, 1.3f};
}

PropItem::PropItem(std::string name) : Cloneable(std::move(name)) {
    setSize(kRowSize);
    Panel& card = make<Panel>("card", kRowSize, Theme::cream, 0.25f);
    card.border = Theme::wood.withAlpha(140);
    card.make<Image>("propFrame", "", Vec2{1.05f, 1.05f}).setPosition({-2.5f, 0});
    card.make<Image>("imgPrev", "", Vec2{0.75f, 0.75f}).setPosition({-2.5f, 0});
    Node& lock = card.make<Node>("unLock");
    lock.setPosition({-2.1f, -0.35f});
    lock.make<Image>("mark", "ui.lock", Vec2{0.42f, 0.42f});
    Label& n = card.make<Label>("propName", "", 0.27f, Theme::ink);
    n.bold = true;
    n.align = Align::Left;
    n.setPosition({-1.75f, 0.38f});
    Label& d = card.make<Label>("desc", "", 0.01f, Theme::ink.withAlpha(0));
    d.setPosition({-1.75f, 0});
    for (int i = 0; i < 2; ++i) {
        Label& l = card.make<Label>("line" + std::to_string(i), "", 0.17f, Theme::inkSoft);
        l.align = Align::Left;
        l.setPosition({-1.75f, 0.02f - 0.28f * float(i)});
    }
    Label& c = card.make<Label>("num", "", 0.3f, Theme::tomatoDark);
    c.bold = true;
    c.setPosition({2.6f, 0.35f});
    bindChildren();
}

PropItem::PropItem(const PropItem& o) : Cloneable(o) { bindChildren(); }

void PropItem::bindChildren() {
    propFrame = findAs<Image>("card/propFrame");
    imgPrev = findAs<Image>("card/imgPrev");
    propName = findAs<Label>("card/propName");
    desc = findAs<Label>("card/desc");
    descLines = {findAs<Label>("card/line0"), findAs<Label>("card/line1")};
    num = findAs<Label>("card/num");
    unLock = find("card/unLock");
}

void PropItem::init(const std::string& bg, int number, const std::vector<std::string>& des, const std::string& name,
                    const std::string& frame, bool propUnlock) {
    propFrame->picture = frame;
    imgPrev->picture = bg;
    propName->text = name;
    desc->text.clear();
    for (const auto& line : des) desc->text += line + "\n";
    for (size_t i = 0; i < descLines.size(); ++i) descLines[i]->text = i < des.size() ? des[i] : std::string();
    num->text = "×" + std::to_string(number);
    unLock->setVisible(!propUnlock);
}

}  // namespace tarvo
