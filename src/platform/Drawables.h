#pragma once
// The named-drawable registry: configuration names pictures ("ui.gold", "block.wood.h2"), the art
// code registers a drawing function under each name. Two prefixes are built in:
//   "emoji:🍅"  the emoji glyph fitted into the picture's box
//   "tray:🍅"   the same emoji on a round serving tray
// An unknown name draws a small warm "missing picture" mark and logs the name once.

#include "platform/Geometry.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tarvo {

class Canvas;

class Drawables {
public:
    using Draw = std::function<void(Canvas&, Rect)>;

    void add(std::string name, Draw draw);
    bool has(std::string_view name) const;
    void draw(Canvas& canvas, std::string_view name, Rect box);
    // The names asked for so far that nothing draws (each was logged once).
    const std::set<std::string, std::less<>>& missing() const { return reported_; }

private:
    std::map<std::string, Draw, std::less<>> table_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace tarvo
