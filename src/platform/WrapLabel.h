#pragma once
// A label whose text breaks into lines at "\n" and at word boundaries to fit its box width (tips,
// hints, achievement rows, descriptions, story pages).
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
    // The text broken at "\n" and into lines no wider than the box at that font size.
    std::vector<std::string> wrap(Canvas& canvas, float fontSize) const;
};

// A paragraph one width wide (its box one line high), lines 1.35 font heights apart: the
// descriptions of pop-ups and the story's pages.
WrapLabel& wrappedText(Node& parent, std::string name, std::string text, float width, float fontSize, Color color);

}  // namespace tarvo
