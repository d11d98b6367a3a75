/*
 * Draws a picture by name. The built-in prefixes are tried before the table, so a drawing added
 * under a name that starts with one of them is not reached; other names are looked up in the
 * table, and one found nowhere gets a placeholder.
 */
#include "platform/Drawables.h"

#include "platform/Canvas.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

#include <algorithm>

namespace tarvo {

// Adding a name again replaces its earlier drawing.
void Drawables::add(std::string name, Draw draw) { table_[std::move(name)] = std::move(draw); }

bool Drawables::has(std::string_view name) const {
    return name.starts_with("emoji:") || name.starts_with("tray:") || table_.find(name) != table_.end();
}

void Drawables::draw(Canvas& c, std::string_view name, Rect box) {
    // The shorter side sets the glyph's size, so that it fits boxes that are not square: a 2 by 1
    // box gives an emoji of size 0.92.
    float side = std::min(box.size.x, box.size.y);
    if (name.starts_with("emoji:")) {
        c.emoji(name.substr(6), box.center, side * 0.92f);
        return;
    }
    if (name.starts_with("tray:")) {
        c.fillRoundRect({box.center + Vec2{0, -0.04f * side}, box.size}, side * 0.3f, Theme::shadow);
        c.fillRoundRect(box, side * 0.3f, Color::rgb(0xF2E2C4));
        c.strokeRoundRect(box, side * 0.3f, side * 0.05f, Theme::wood);
        c.emoji(name.substr(5), box.center, side * 0.78f);
        return;
    }
    auto it = table_.find(name);
    if (it != table_.end()) {
        it->second(c, box);
        return;
    }
    if (reported_.insert(std::string(name)).second) Log::warn("no drawing named \"" + std::string(name) + "\"");
    // A dashed warm outline with a question mark, so a missing picture is visible but not ugly.
    c.strokeRoundRect(box, side * 0.2f, side * 0.04f, Theme::tomato.withAlpha(160));
    c.text("?", box.center, side * 0.5f, Theme::tomato, Align::Center, true);
}

}  // namespace tarvo
