#include "platform/FrameRecord.h"

namespace tarvo {

void FrameRecord::reset() {
    cmds_.clear();
    points_.clear();
    chars_.clear();
}

FrameRecord::Cmd& FrameRecord::add(Op op) {
    Cmd& c = cmds_.emplace_back();
    c.op = op;
    c.transform = transform_;
    c.opacity = opacity_;
    return c;
}

void FrameRecord::addChars(Cmd& c, std::string_view s) {
    c.from = uint32_t(chars_.size());
    c.count = uint32_t(s.size());
    chars_.append(s);
}

void FrameRecord::fillPolygon(const std::vector<Vec2>& points, Color color) {
    Cmd& c = add(Op::Polygon);
    c.a = color;
    c.from = uint32_t(points_.size());
    c.count = uint32_t(points.size());
    points_.insert(points_.end(), points.begin(), points.end());
}

void FrameRecord::fillRectGradient(Rect r, Color top, Color bottom) {
    Cmd& c = add(Op::Gradient);
    c.rect = r;
    c.a = top;
    c.b = bottom;
}

void FrameRecord::text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) {
    Cmd& c = add(Op::Text);
    c.rect = {pos, {size, 0}};
    c.a = color;
    c.align = align;
    c.flag = bold;
    addChars(c, utf8);
}

float FrameRecord::textWidth(std::string_view utf8, float size, bool bold) {
    if (measure_) return measure_->textWidth(utf8, size, bold);
    return 0.55f * size * float(utf8.size());
}

void FrameRecord::emoji(std::string_view glyph, Vec2 center, float size) {
    Cmd& c = add(Op::Emoji);
    c.rect = {center, {size, 0}};
    addChars(c, glyph);
}

void FrameRecord::clear(Color color) { add(Op::Clear).a = color; }

void FrameRecord::clipToPicture(bool on) { add(Op::Clip).flag = on; }

void FrameRecord::replay(Canvas& to) const {
    std::vector<Vec2> pts;
    for (const Cmd& c : cmds_) {
        to.setTransform(c.transform);
        to.setOpacity(c.opacity);
        auto chars = [&] { return std::string_view(chars_).substr(c.from, c.count); };
        switch (c.op) {
            case Op::Polygon:
                pts.assign(points_.begin() + c.from, points_.begin() + c.from + c.count);
                to.fillPolygon(pts, c.a);
                break;
            case Op::Gradient: to.fillRectGradient(c.rect, c.a, c.b); break;
            case Op::Text: to.text(chars(), c.rect.center, c.rect.size.x, c.a, c.align, c.flag); break;
            case Op::Emoji: to.emoji(chars(), c.rect.center, c.rect.size.x); break;
            case Op::Clear: to.clear(c.a); break;
            case Op::Clip: to.clipToPicture(c.flag); break;
        }
    }
}

}  // namespace tarvo
