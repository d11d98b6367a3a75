/*
 * Builds a small tile with a picture above a count, which init fills in for one good.
 */
#include "rewards/SignItem.h"

#include "progress/Config.h"

namespace tarvo {

SignItem::SignItem() : Cloneable("row") {
    setSize(kSize);
    auto& bg = make<Panel>("bg", Vec2{kSize.x - 0.1f, kSize.y - 0.08f}, Theme::paper, 0.22f);
    bg.border = Theme::wood.withAlpha(150);
    bg.dropShadow = false;
    img = &make<Image>("img", "", Vec2{0.62f, 0.62f});
    img->setPosition({0, 0.18f});
    num = &make<Label>("num", "", 0.26f, Theme::woodDark);
    num->bold = true;
    num->setPosition({0, -0.36f});
}

// The pointers are looked up by name in the copy, so that init on a clone changes its own labels,
// not the original's.
SignItem::SignItem(const SignItem& o) : Cloneable(o) {
    num = findAs<Label>("num");
    img = findAs<Image>("img");
}

void SignItem::init(int number, const std::string& type, int item, const Config& config) {
    num->text = "×" + std::to_string(number);
    // A prop index outside the configured items leaves the picture name empty.
    if (type == "prop")
        img->picture = item >= 0 && size_t(item) < config.propItems.size() ? config.propItems[size_t(item)].sprite : "";
    else
        img->picture = config.gold;
}

}  // namespace tarvo
