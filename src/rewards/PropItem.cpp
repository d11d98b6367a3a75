#include "rewards/PropItem.h"

#include "platform/Layout.h"

namespace tarvo {

namespace {
// A backpack row: the prop in its frame at the left (a lock over it until it is unlocked), the
// name over up to three lines of description, the count at the right. The text column starts
// clear of the frame.
constexpr Vec2 kRowSize{6.3f, PropItem::kHeight};
constexpr float kRowRadius = 0.25f;
constexpr float kPropX = -2.55f;
constexpr float kFrameSize = 1.0f;
constexpr float kPictureSize = 0.72f;
constexpr Vec2 kLock{-2.19f, -0.32f};
constexpr float kLockSize = 0.36f;
constexpr float kTextX = -1.85f;
constexpr float kNameY = 0.38f;
constexpr float kNameFont = 0.27f;
constexpr float kLinesY = 0.1f;
constexpr float kLinePitch = 0.23f;
constexpr Vec2 kCount{2.6f, 0.35f};

// A left-aligned label whose text begins at x (a label's left edge is its box's).
Label& leftLabel(Node& parent, std::string name, float size, Color color, Vec2 at) {
    Label& l = parent.make<Label>(std::move(name), "", size, color);
    l.align = Align::Left;
    l.setSize({0, size});
    l.setPosition(at);
    return l;
}
}  // namespace

PropItem::PropItem(std::string name) : Cloneable(std::move(name)) {
    setSize(kRowSize);
    Panel& card = make<Panel>("card", kRowSize, Theme::cream, kRowRadius);
    card.border = Theme::wood.withAlpha(140);
    card.make<Image>("propFrame", "", Vec2{kFrameSize, kFrameSize}).setPosition({kPropX, 0});
    card.make<Image>("imgPrev", "", Vec2{kPictureSize, kPictureSize}).setPosition({kPropX, 0});
    Node& lock = card.make<Node>("unLock");
    lock.setPosition(kLock);
    lock.make<Image>("mark", "ui.lock", Vec2{kLockSize, kLockSize});
    leftLabel(card, "propName", kNameFont, Theme::ink, {kTextX, kNameY}).bold = true;
    Label& d = card.make<Label>("desc", "", 0.01f, Theme::ink.withAlpha(0));  // the whole text for scripts
    d.setPosition({kTextX, 0});
    for (int i = 0; i < kLines; ++i)
        leftLabel(card, "line" + std::to_string(i), TextSize::note, Theme::inkSoft,
                  {kTextX, kLinesY - kLinePitch * float(i)});
    Label& c = card.make<Label>("num", "", TextSize::label, Theme::tomatoDark);
    c.bold = true;
    c.setPosition(kCount);
    bindChildren();
}

PropItem::PropItem(const PropItem& o) : Cloneable(o) { bindChildren(); }

void PropItem::bindChildren() {
    propFrame = findAs<Image>("card/propFrame");
    imgPrev = findAs<Image>("card/imgPrev");
    propName = findAs<Label>("card/propName");
    desc = findAs<Label>("card/desc");
    descLines.clear();
    for (int i = 0; i < kLines; ++i) descLines.push_back(findAs<Label>("card/line" + std::to_string(i)));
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
