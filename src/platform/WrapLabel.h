#pragma once
// A label whose text breaks into lines at word boundaries to fit its box width (tips, hints,
// achievement rows).
// Its text stays one string, so the dump and tests read it like any label.

#include "platform/Widgets.h"

#include <string>
#include <vector>

namespace tarvo {

class WrapLabel final : public Cloneable<WrapLabel, Label> {
public:
    WrapLabel(std::string name, std::string text, Vec2 box, float fontSize = 0.26f, Color color = Theme::ink);
    float lineGap = 1.25f;  // line distance in font heights

protected:
    void draw(Canvas& canvas) const override;
    Vec2 textExtent(Canvas& canvas, float fontSize) const override;

private:
    // The text broken into lines no wider than the box at that font size.
    std::vector<std::string> wrap(Canvas& canvas, float fontSize) const;
};

}  // namespace tarvo
