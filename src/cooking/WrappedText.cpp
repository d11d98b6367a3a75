/*
 * Breaks the text into lines on each draw, measuring with the canvas, then draws them as a block
 * centred on the node.
 */
#include "cooking/WrappedText.h"

#include <sstream>
#include <vector>

namespace tarvo {

WrappedText::WrappedText(std::string name, std::string text_, float width, float fontSize_, Color color_)
    : Cloneable(std::move(name), std::move(text_), fontSize_, color_) {
    setSize({width, fontSize_});
}

void WrappedText::draw(Canvas& c) const {
    if (text.empty()) return;
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string para;
    while (std::getline(paragraphs, para)) {
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            std::string tryLine = line.empty() ? word : line + " " + word;
            // A word wider than the label is not split; it gets a line of its own.
            if (!line.empty() && c.textWidth(tryLine, fontSize, bold) > size().x) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
        }
        // An empty paragraph adds an empty line, which keeps its height as a gap.
        lines.push_back(line);
    }
    float step = fontSize * lineGap;
    // Three lines with a step of 0.4 start at 0.4, then 0 and -0.4.
    float y = step * float(lines.size() - 1) / 2;
    float x = align == Align::Left ? -size().x / 2 : align == Align::Right ? size().x / 2 : 0;
    for (const auto& l : lines) {
        if (!l.empty()) c.text(l, {x, y}, fontSize, color, align, bold);
        y -= step;
    }
}

}  // namespace tarvo
