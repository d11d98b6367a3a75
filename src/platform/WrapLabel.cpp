/*
 * Breaks a label's text into lines and draws them as one block. Measuring and drawing both go
 * through wrap() at the font size they are given, so the measured extent belongs to the same lines
 * that are drawn at that size. Nothing is cached: a changed text or box width shows at the next
 * draw.
 */
#include "platform/WrapLabel.h"

#include "platform/Canvas.h"

#include <sstream>
#include <vector>

namespace tarvo {

WrapLabel::WrapLabel(std::string name, std::string text_, Vec2 box, float fontSize_, Color color_)
    : Cloneable(std::move(name), std::move(text_), fontSize_, color_) {
    setSize(box);
}

std::vector<std::string> WrapLabel::wrap(Canvas& c, float fs) const {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            std::string candidate = line.empty() ? word : line + " " + word;
            // Only a line that already holds a word is broken, so a single word wider than the box
            // stays whole and sticks out.
            if (!line.empty() && c.textWidth(candidate, fs, bold) > size().x) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
        }
        lines.push_back(line);  // an empty paragraph is an empty line
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Empty lines at the end are gone by now; those at the start or between paragraphs keep their
    // height.
    return lines;
}

WrapLabel& wrappedText(Node& parent, std::string name, std::string text, float width, float fontSize, Color color) {
    WrapLabel& label = parent.make<WrapLabel>(std::move(name), std::move(text), Vec2{width, fontSize}, fontSize, color);
    label.lineGap = 1.35f;
    return label;
}

Vec2 WrapLabel::textExtent(Canvas& c, float fs) const { return linesExtent(c, wrap(c, fs), fs, lineGap); }

void WrapLabel::draw(Canvas& c) const {
    if (text.empty()) return;
    // A larger text size wraps into more lines; the block grows as far as its panel has room.
    const float fs = shownSize(c);
    drawLines(c, wrap(c, fs), fs, lineGap);
}

}  // namespace tarvo
