#pragma once
// The pop-up recipe in one place: a backdrop that dims what lies beneath, a card with a wooden
// border, a bold title at the card's top (plain or on a coloured ribbon), the tip count, the
// seasonal decoration and the corner "X". The constructor builds the backdrop and the card; each
// call adds one piece under the card and returns it, so the screen keeps what it updates.
//
//   DialogCard dialog(*this, {5.6f, 4.4f});            // backdrop, card at the centre
//   dialog.title("Leave this level?");
//   txtTipNum = &dialog.tipCount(0.3f);                 // 💡 x0 at y = 0.3
//   activePart = &dialog.tree();                        // 🎄 in the top-right corner, hidden
//   Panel& card = dialog.card();                        // the screen's own widgets go here
//
// Names of the pieces are fixed ("backdrop", "card", "title", "ribbon", "activePart", "close"),
// so script paths read the same on every pop-up: "uiQuitTip/card/title".

#include "platform/Layout.h"
#include "platform/Widgets.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

// A translucent backdrop over all of `parent` (a screen, whose size is the view's, or a node of
// the animation queue that covers the view).
Panel& addBackdrop(Node& parent, uint8_t alpha = 120);

class DialogCard {
public:
    static constexpr uint8_t kDim = 120;        // the backdrop of a question
    static constexpr uint8_t kDimResult = 140;  // the darker backdrop of a level's result
    static constexpr float kBorder = 0.05f;
    static constexpr float kBorderThick = 0.08f;
    static constexpr float kRadius = 0.25f;
    static constexpr float kRadiusSoft = 0.35f;  // the reward cards of the animation queue

    struct Look {
        Vec2 position{0, 0};
        Color fill = Theme::paper;
        uint8_t dim = kDim;
        float border = kBorder;
        bool backdrop = true;  // a card on a base screen goes without one
        float radius = kRadius;
    };

    DialogCard(Node& screen, Vec2 size, Look look);
    DialogCard(Node& screen, Vec2 size) : DialogCard(screen, size, Look{}) {}

    Panel* backdrop() const { return backdrop_; }
    Panel& card() const { return *card_; }
    // The card's box in its own coordinates, for anchors: anchor(dialog.box(), Anchor::Bottom).
    Rect box() const { return boxOf(card_->size()); }
    float top() const { return card_->size().y / 2; }

    // A bold title `inset` below the card's top.
    Label& title(std::string text, float fontSize = TextSize::title, float inset = Spacing::titleInset,
                 Color color = Theme::ink);
    // A bold title on a ribbon across the card's top; returns the title.
    Label& ribbon(std::string text, Color fill, Color textColor = Theme::cream);
    // The bulb and the count of tips ("x3") side by side at height y; returns the count.
    Label& tipCount(float y, std::string iconName = "icon", std::string countName = "tipNum");
    // The seasonal tree in the card's top-right corner, hidden until the screen shows it in season (SeasonalDecoration).
    Image& tree(float size = 0.6f);
    // A seasonal garland under the title, hidden until the screen shows it in season (SeasonalDecoration); returns its holder.
    Node& garland(std::string text = "❄  ✨  ❄");
    // The square "X" in the card's top-right corner.
    Button& closeX(std::function<void()> onClick);

private:
    // The ribbon keeps clear of the corner "X" (both ends, so the title stays centred).
    void fitRibbon();
    Panel* backdrop_ = nullptr;
    Panel* card_;
    Panel* ribbon_ = nullptr;
    Label* ribbonTitle_ = nullptr;
    Button* close_ = nullptr;
    float titleBottom_;  // the y under the title (or ribbon) where a garland goes
};

}  // namespace tarvo
