#include "rewards/UIPropUnlock.h"

#include "platform/UIEffectPlayer.h"
#include "platform/UIMgr.h"

namespace tarvo {

UIPropUnlock::UIPropUnlock() : Screen("uiPropUnlock", Kind::Popup) {
    addBackdrop();
    Panel& card = addPanel(*this, "card", {0, 0.3f}, {5.8f, 5.2f}, Theme::cream);
    card.border = Theme::wood;
    addLabel(card, "title", "New prop unlocked!", {0, 2.0f}, 0.4f).bold = true;
    Panel& glow = addPanel(card, "glow", {0, 0.75f}, {1.7f, 1.7f}, Theme::butter.withAlpha(150));
    glow.radius = 0.85f;
    glow.dropShadow = false;
    prop = &addImage(card, "prop", "", {0, 0.75f}, {1.3f, 1.3f});
    card.make<UIEffectPlayer>("sparkle", Vec2{2.2f, 2.0f}).setPosition({0, 0.75f});
    desc = &addLabel(card, "desc", "", {0, -0.3f}, 0.01f);
    desc->color = Theme::ink.withAlpha(0);  // the whole text for scripts; the lines below draw it
    for (int i = 0; i < 3; ++i)
        descLines.push_back(&addLabel(card, "line" + std::to_string(i), "", {0, -0.45f - 0.42f * float(i)}, 0.26f));
    addButton(card, "close", "Great", {0, -2.0f}, {2.2f, 0.7f}, [this] { onBtnClickClose(); }, Theme::leaf);
}

void UIPropUnlock::set(const std::string& spr, const std::vector<std::string>& str) {
    prop->picture = spr;
    desc->text.clear();
    for (const auto& s : str) desc->text += s + "\n";
    for (size_t i = 0; i < descLines.size(); ++i) descLines[i]->text = i < str.size() ? str[i] : std::string();
}

void UIPropUnlock::onBtnClickClose() { UIMgr::ins->popUi(); }

}  // namespace tarvo
