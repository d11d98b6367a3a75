/*
 * Builds a reward row of picture and count on a cream plate, meant to be cloned. The copy
 * constructor finds the clone's own children, so init changes that row alone.
 */
#include "screens/GetItem.h"

namespace tarvo {

GetItem::GetItem() : Cloneable("row") {
    setSize({4.2f, 0.9f});
    auto& bg = make<Panel>("bg", Vec2{4.2f, 0.85f}, Theme::cream, 0.3f);
    bg.dropShadow = false;
    item = &make<Image>("item", "", Vec2{0.75f, 0.75f});
    item->setPosition({-1.4f, 0});
    number = &make<Label>("number", "0", 0.38f, Theme::ink);
    number->bold = true;
    number->align = Align::Left;
    number->setSize({2.2f, 0.5f});
    // The left-aligned text starts at 0.3 - 1.1 = -0.8, just clear of the picture, which ends at
    // -1.025.
    number->setPosition({0.3f, 0});
}

// A clone points at its own children.
GetItem::GetItem(const GetItem& o) : Cloneable(o) {
    item = findAs<Image>("item");
    number = findAs<Label>("number");
}

void GetItem::init(const std::string& img, int num) {
    item->picture = img;
    number->text = std::to_string(num);
}

}  // namespace tarvo
