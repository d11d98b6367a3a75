/*
 * Fills lines greedily with words, measuring each candidate line against the box width. Measuring
 * the extent and drawing share this wrap, so both break alike at a given font size.
 */
#include "cooking/WrappedText.h"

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
            // A word wider than the box stays whole on its own line, with no empty line pushed
            // before it.
            if (!line.empty() && c.textWidth(tryLine, fs, bold) > size().x) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
        }
        // Also runs for a blank paragraph: "a\n\nb" gives three lines, the middle one empty, while
        // a final "\n" adds none.
        lines.push_back(line);
    }
    return lines;
}

Vec2 WrappedText::textExtent(Canvas& c, float fs) const { return linesExtent(c, wrap(c, fs), fs, lineGap); }

void WrappedText::draw(Canvas& c) const {
    if (text.empty()) return;
    // A larger text size wraps into more lines; the block grows as far as its panel has room.
    const float fs = shownSize(c);
    drawLines(c, wrap(c, fs), fs, lineGap);
}

}  // namespace tarvo
