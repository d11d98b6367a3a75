#include "platform/DialogCard.h"

#include <algorithm>

namespace tarvo {

namespace {
constexpr float kRibbonTextInset = 0.75f;  // the title keeps this far from the ribbon's ends (the tree)
constexpr float kBackdropOverscan = 1.2f;  // reaches past the view's edges when the card shakes
constexpr float kRibbonHeight = 1.0f;
constexpr float kRibbonSideInset = 0.6f;   // the ribbon stops this far in from each side
constexpr float kRibbonTopInset = 0.4f;    // the ribbon's centre below the card's top
constexpr float kRibbonRadius = 0.2f;
constexpr float kRibbonCloseGap = 0.1f;    // between the ribbon's end and the corner "X"
constexpr float kGarlandGap = 0.45f;       // from the title's centre down to the garland's
constexpr float kGarlandUnderRibbon = 0.75f;
constexpr float kTipIconSize = 0.5f;
constexpr float kTipIconX = -0.45f;
constexpr float kTipCountX = 0.25f;
constexpr float kTipCountFont = 0.34f;
constexpr Vec2 kCornerInset{0.5f, 0.4f};   // the tree's centre in from the top-right corner
constexpr float kCloseMargin = 0.175f;
}  // namespace

Panel& addBackdrop(Node& parent, uint8_t alpha) {
    Panel& p = parent.make<Panel>("backdrop", parent.size() * kBackdropOverscan, Color::rgb(0x3A2110, alpha), 0.f);
    p.dropShadow = false;
    p.dimLayer = true;
    return p;
}

DialogCard::DialogCard(Node& screen, Vec2 size, Look look) {
    if (look.backdrop) backdrop_ = &addBackdrop(screen, look.dim);
    card_ = &screen.make<Panel>("card", size, look.fill, look.radius);
    card_->setPosition(look.position);
    card_->border = Theme::wood;
    card_->borderWidth = look.border;
    titleBottom_ = top() - Spacing::titleInset - kGarlandGap;
}

Label& DialogCard::title(std::string text, float fontSize, float inset, Color color) {
    Label& l = card_->make<Label>("title", std::move(text), fontSize, color);
    l.setPosition(anchor(box(), Anchor::Top, {0, -inset}));
    l.bold = true;
    titleBottom_ = l.position().y - kGarlandGap;
    return l;
}

Label& DialogCard::ribbon(std::string text, Color fill, Color textColor) {
    Panel& r = card_->make<Panel>("ribbon", Vec2{card_->size().x - 2 * kRibbonSideInset, kRibbonHeight}, fill,
                                  kRibbonRadius);
    r.setPosition(anchor(box(), Anchor::Top, {0, -kRibbonTopInset}));
    Label& l = r.make<Label>("title", std::move(text), TextSize::title, textColor);
    l.bold = true;
    ribbon_ = &r;
    ribbonTitle_ = &l;
    fitRibbon();
    titleBottom_ = r.position().y - kGarlandUnderRibbon;
    return l;
}

void DialogCard::fitRibbon() {
    if (!ribbon_) return;
    if (close_) {
        const float closeLeft = close_->position().x - close_->size().x / 2;
        const float width = 2 * (closeLeft - kRibbonCloseGap);
        if (width < ribbon_->size().x) ribbon_->setSize({width, ribbon_->size().y});
    }
    // A long title gets a smaller font so that it stays on the ribbon, clear of the corner tree
    // (bold glyphs of this font average under 0.62 of the size; the code points are counted).
    size_t glyphs = 0;
    for (unsigned char ch : ribbonTitle_->text) glyphs += (ch & 0xC0) != 0x80;
    const float room = ribbon_->size().x - 2 * kRibbonTextInset;
    ribbonTitle_->fontSize = std::min(TextSize::title, room / (0.62f * float(std::max<size_t>(glyphs, 1))));
}

Label& DialogCard::tipCount(float y, std::string iconName, std::string countName) {
    Image& icon = card_->make<Image>(std::move(iconName), "emoji:💡", Vec2{kTipIconSize, kTipIconSize});
    icon.setPosition({kTipIconX, y});
    Label& count = card_->make<Label>(std::move(countName), "x0", kTipCountFont);
    count.setPosition({kTipCountX, y});
    return count;
}

Image& DialogCard::tree(float size) {
    Image& t = card_->make<Image>("activePart", "emoji:🎄", Vec2{size, size});
    t.setPosition(anchor(box(), Anchor::TopRight, -kCornerInset));
    t.hide();
    return t;
}

Node& DialogCard::garland(std::string text) {
    Node& holder = card_->make<Node>("activePart");
    Label& l = holder.make<Label>("garland", std::move(text), TextSize::body, Theme::leafDark);
    l.setPosition({0, titleBottom_});
    holder.hide();
    return holder;
}

Button& DialogCard::closeX(std::function<void()> onClick) {
    Button& b = card_->make<Button>("close", "X", ButtonSize::closeX);
    applyStyle(b, ButtonStyle::Close);
    b.setPosition(inside(box(), Anchor::TopRight, ButtonSize::closeX, {kCloseMargin, kCloseMargin}));
    b.onClick = std::move(onClick);
    close_ = &b;
    fitRibbon();
    return b;
}

}  // namespace tarvo
