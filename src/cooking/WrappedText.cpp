#include "cooking/WrappedText.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace tarvo {

WrappedText::WrappedText(std::string name, std::string text_, float width, float fontSize_, Color color_)
    : Cloneable(std::move(name), std::move(text_), fontSize_, color_) {
    setSize({width, fontSize_});
}

std::vector<std::string> WrappedText::wrap(Canvas& c, float fs) const {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string para;
    while (std::getline(paragraphs, para)) {
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            std::string tryLine = line.empty() ? word : line + " " + word;
            if (!line.empty() && c.textWidth(tryLine, fs, bold) > size().x) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

Vec2 WrappedText::textExtent(Canvas& c, float fs) const {
    float widest = 0;
    const auto lines = wrap(c, fs);
    for (const auto& l : lines) widest = std::max(widest, c.textWidth(l, fs, bold));
    return {widest, fs * lineGap * float(lines.size() - 1) + fs};
}

void WrappedText::draw(Canvas& c) const {
    if (text.empty()) return;
    // A larger text size wraps into more lines; the block grows as far as its panel has room.
    const float fs = shownSize(c);
    const auto lines = wrap(c, fs);
    const float step = fs * lineGap;
    float y = step * float(lines.size() - 1) / 2;
    for (const auto& l : lines) {
        if (!l.empty()) c.text(l, {anchorX(), y}, fs, color, align, bold);
        y -= step;
    }
}

}  // namespace tarvo
