/*
 * Announces a newly unlocked prop with its picture and up to three lines of text. The constructor
 * makes empty widgets, and set fills them, so it has to be called with the new prop's data for
 * each unlock.
 */
#include "rewards/UIPropUnlock.h"

#include "flow/GameContext.h"
#include "platform/DialogCard.h"
#include "platform/UIEffectPlayer.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.8f, 5.2f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kTitleSize = 0.4f;
constexpr float kPropY = 0.75f;
constexpr float kGlowSize = 1.7f;
constexpr float kPropSize = 1.3f;
constexpr Vec2 kSparkleSize{2.2f, 2.0f};
constexpr float kDescY = -0.3f;
constexpr float kLinesY = -0.45f;
constexpr float kLinePitch = 0.42f;
constexpr int kLines = 3;
constexpr float kCloseY = -2.0f;
}  // namespace

UIPropUnlock::UIPropUnlock(GameContext& ctx) : Screen("uiPropUnlock", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream});
    Panel& card = dialog.card();
    dialog.title("New prop unlocked!", kTitleSize);
    Panel& glow = addPanel(card, "glow", {0, kPropY}, {kGlowSize, kGlowSize}, Theme::butter.withAlpha(150));
    glow.radius = kGlowSize / 2;
    glow.dropShadow = false;
    prop = &addImage(card, "prop", "", {0, kPropY}, {kPropSize, kPropSize});
    card.make<UIEffectPlayer>("sparkle", kSparkleSize).setPosition({0, kPropY});
    desc = &addLabel(card, "desc", "", {0, kDescY}, 0.01f);
    desc->color = Theme::ink.withAlpha(0);  // the whole text for scripts; the lines below draw it
    // The line labels are created once and reused; their centres lie at -0.45, -0.87 and -1.29.
    for (int i = 0; i < kLines; ++i)
        descLines.push_back(
            &addLabel(card, "line" + std::to_string(i), "", {0, kLinesY - kLinePitch * float(i)}, TextSize::body));
    primaryControl(addButton(card, "close", "Great", {0, kCloseY}, ButtonSize::half, ButtonStyle::Primary, [this] { onBtnClickClose(); }));
}

// The hidden label gets every string, each followed by a line break, while the visible labels take
// the first three. Strings "a" and "b" give "a", "b" and an empty third label, which wipes text
// left from an earlier prop.
void UIPropUnlock::set(const std::string& spr, const std::vector<std::string>& str) {
    prop->picture = spr;
    desc->text.clear();
    for (const auto& s : str) desc->text += s + "\n";
    for (size_t i = 0; i < descLines.size(); ++i) descLines[i]->text = i < str.size() ? str[i] : std::string();
}

void UIPropUnlock::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
