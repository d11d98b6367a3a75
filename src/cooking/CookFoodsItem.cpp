/*
 * Builds a row of plate, picture and wrapped caption; init() fills it through pointers that bind()
 * looks up by child name.
 */
#include "cooking/CookFoodsItem.h"

#include "platform/WrapLabel.h"

namespace tarvo {

namespace {
constexpr Vec2 kRow{1.2f, 1.55f};
}

CookFoodsItem::CookFoodsItem(std::string name) : Cloneable(std::move(name)) {
    setSize(kRow);
    Panel& plate = make<Panel>("plate", Vec2{0.9f, 0.9f}, Color::rgb(0xFFFFFF), 0.45f);
    plate.setPosition({0, 0.3f});
    plate.border = Theme::wood.withAlpha(120);
    make<Image>("img", "", Vec2{0.72f, 0.72f}).setPosition({0, 0.3f});
    WrapLabel& t = wrappedText(*this, "desc", "", 1.3f, 0.16f, Theme::inkSoft);
    t.setPosition({0, -0.42f});
    t.lineGap = 1.25f;
    bind();
}

// img and desc are not copied here: bind() looks them up again in the new row, where the old
// pointers would still lead to the source's children.
CookFoodsItem::CookFoodsItem(const CookFoodsItem& o) : Cloneable(o) { bind(); }

void CookFoodsItem::bind() {
    img = findAs<Image>("img");
    desc = findAs<WrapLabel>("desc");
}

void CookFoodsItem::init(const std::string& bg, const std::string& text) {
    img->picture = bg;
    desc->text = text;
}

}  // namespace tarvo
