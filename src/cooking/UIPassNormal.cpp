/*
 * Shows a small card with one line of text and a single button, which closes the card and switches
 * the main screen.
 */
#include "cooking/UIPassNormal.h"

#include "platform/DialogCard.h"
#include "flow/GameContext.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{5.6f, 3.6f};
constexpr Vec2 kCardPos{0, 0.3f};
constexpr float kTextY = 0.3f;
constexpr float kMenuY = -0.8f;
}  // namespace

UIPassNormal::UIPassNormal(GameContext& ctx) : Screen("uiPassNormal", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream, .dim = DialogCard::kDimResult});
    Panel& card = dialog.card();
    dialog.ribbon("Level passed", Theme::tomato);
    addLabel(card, "text", "On to the next dish!", {0, kTextY}, TextSize::body, Theme::inkSoft);
    Button& menu = addButton(card, "menu", "Menu", {0, kMenuY}, ButtonSize::half, ButtonStyle::Primary,
                             [this] { onBtnClickMenu(); });
    // The one button takes both roles, so confirming and going back run the same handler.
    primaryControl(menu);
    backControl(menu);
}

void UIPassNormal::onBtnClickMenu() {
    // The card takes itself off before the main screen changes beneath it.
    ctx_.ui.popUi(this);
    ctx_.ui.switchMainUi(ctx_.ui.uiCountryMenus);
}

}  // namespace tarvo
