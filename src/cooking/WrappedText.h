#pragma once
// A label whose text may run over several lines: it breaks at "\n" and wraps words to its
// width, lines centred around its position. Scripts and the dump read its whole text as for
// any label.

#include "platform/Widgets.h"

#include <string>
#include <vector>

namespace tarvo {

class WrappedText final : public Cloneable<WrappedText, Label> {
public:
    WrappedText(std::string name, std::string text, float width, float fontSize = 0.28f, Color color = Theme::ink);
    float lineGap = 1.35f;  // line height as a multiple of the font size

protected:
    void draw(Canvas& canvas) const override;
    Vec2 textExtent(Canvas& canvas, float fontSize) const override;

private:
    // The text broken at "\n" and into lines no wider than the box at that font size.
    std::vector<std::string> wrap(Canvas& canvas, float fontSize) const;
};

}  // namespace tarvo
