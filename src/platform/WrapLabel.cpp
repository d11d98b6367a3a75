#include "platform/WrapLabel.h"

#include "platform/Canvas.h"

#include <sstream>
#include <vector>

namespace tarvo {

WrapLabel::WrapLabel(std::string name, std::string text_, Vec2 box, float fontSize_, Color color_)
    : Cloneable(std::move(name), std::move(text_), fontSize_, color_) {
    setSize(box);
}

void WrapLabel::draw(Canvas& c) const {
    if (text.empty()) return;
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && c.textWidth(candidate, fontSize, bold) > size().x) {
            lines.push_back(line);
            line = word;
        } else {
            line = std::move(candidate);
        }
    }
    if (!line.empty()) lines.push_back(line);
    const float step = fontSize * lineGap;
    float y = step * float(lines.size() - 1) / 2;
    const float x = align == Align::Left ? -size().x / 2 : align == Align::Right ? size().x / 2 : 0;
    for (const auto& l : lines) {
        c.text(l, {x, y}, fontSize, color, align, bold);
        y -= step;
    }
}

}  // namespace tarvo
