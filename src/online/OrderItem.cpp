/*
 * Builds a leaderboard row as a small tree of named parts and fills it with one player's entry. A
 * new row makes its parts and a copied row takes them from its base class; both then look them up
 * by name, so that init can write to them. The static helpers need no row, which lets UIOrder use
 * them for its podium and bottom line.
 */
#include "online/OrderItem.h"

#include "platform/Layout.h"

#include <cmath>
#include <cstdio>

namespace tarvo {

OrderItem::OrderItem() : Cloneable("row") {
    setSize({kWidth, kHeight});
    Panel& bg = make<Panel>("bg", Vec2{kWidth, kHeight - 0.06f}, Theme::paper, 0.2f);
    bg.dropShadow = false;
    Label& n = make<Label>("num", "", 0.26f, Theme::woodDark);
    n.setPosition({-2.58f, 0});
    n.bold = true;
    constexpr Vec2 kMedal{-1.78f, 0};
    constexpr float kMedalSize = 0.42f;
    addLevelCaption(*this, kMedal, kMedalSize);
    Image& l = make<Image>("level", "", Vec2{kMedalSize, kMedalSize});
    l.setPosition(kMedal);
    Label& nm = make<Label>("name", "", 0.26f, Theme::ink);
    nm.align = Align::Left;
    nm.setSize({2.8f, 0.4f});
    nm.setPosition({-0.1f, 0});
    Label& s = make<Label>("score", "", 0.26f, Theme::tomatoDark);
    s.align = Align::Right;
    s.setSize({1.4f, 0.4f});
    s.setPosition({2.05f, 0});
    s.bold = true;
    findParts();
}

// The part pointers are not copied from the other row. Without findParts they would stay unset and
// init on a clone would write through them.
OrderItem::OrderItem(const OrderItem& other) : Cloneable(other) { findParts(); }

void OrderItem::findParts() {
    num = findAs<Label>("num");
    level = findAs<Image>("level");
    name = findAs<Label>("name");
    score = findAs<Label>("score");
}

void OrderItem::init(int num_text, std::string level_icon, std::string name_text, double score_text) {
    num->text = std::to_string(num_text);
    level->picture = std::move(level_icon);
    name->text = std::move(name_text);
    score->text = formatNumber(score_text);
}

Label& OrderItem::addLevelCaption(Node& parent, Vec2 medalCentre, float medalWidth) {
    constexpr float kGap = 0.03f;
    constexpr Vec2 kBox{0.4f, 0.3f};
    Label& c = parent.make<Label>("levelCaption", "Lv", TextSize::note, Theme::inkSoft);
    c.align = Align::Right;  // against the medal, whatever the font makes of "Lv"
    c.setSize(kBox);
    // For a row's medal, -1.78 - 0.21 - 0.03 - 0.2 centres the box at -2.22; its right edge is
    // then -2.02, the gap short of the medal's left edge at -1.99.
    c.setPosition({medalCentre.x - medalWidth / 2 - kGap - kBox.x / 2, medalCentre.y});
    return c;
}

std::string OrderItem::formatNumber(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // 10.0000001 prints as 10.000000. Cutting zeros stops at the dot, so the zero of 10 survives,
    // and the dot goes last.
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace tarvo
