#pragma once
// One row of the cooking result's ingredient list: the ingredient's picture and the freshness
// and stars that were scored.

#include "platform/Widgets.h"

#include <string>

namespace tarvo {

class WrapLabel;

class CookFoodsItem final : public Cloneable<CookFoodsItem, Node> {
public:
    explicit CookFoodsItem(std::string name);
    CookFoodsItem(const CookFoodsItem& o);
    Image* img;
    WrapLabel* desc;
    void init(const std::string& bg, const std::string& text);

private:
    void bind();
};

}  // namespace tarvo
