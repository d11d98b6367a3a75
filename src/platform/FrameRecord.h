#pragma once
// A canvas that keeps what a frame draws instead of drawing it: the frame loop draws the scene
// into a record, compares it with the record of the frame last shown, and only when they differ
// plays it onto the real canvas. Equal records draw equal pictures, so a frame in which nothing
// visible changed (no routine, animation, input or edit touched what is drawn) is neither drawn
// nor presented. Text widths come from the canvas that measures for real.

#include "platform/Canvas.h"
#include "platform/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class FrameRecord final : public Canvas {
public:
    explicit FrameRecord(Canvas* measure = nullptr) : measure_(measure) {}

    // The canvas asked for text widths (null: an estimate from the length).
    void setMeasure(Canvas* measure) { measure_ = measure; }
    // Forgets everything recorded.
    void reset();
    // Draws everything recorded onto `target`, in order.
    void replay(Canvas& target) const;
    // Draws, in order, the calls that reach into `pixels` (and every clear and clip): what the
    // picture holds there. The caller limits the target to those pixels.
    void replay(Canvas& target, const View& view, const View::PixelRect& pixels) const;
    // The pixels where this record draws otherwise than `old`: the boxes of the calls that changed,
    // as they were and as they are, joined into a few boxes (two things moving far apart stay two
    // small boxes); none when nothing visible changed. Nothing at all when the records differ in
    // their calls' number or kind, or when most of the picture changed (then it is all drawn again).
    std::optional<std::vector<View::PixelRect>> damage(const FrameRecord& old, const View& view) const;
    // Exchanges the contents of two records (cheap: no copies).
    void swap(FrameRecord& o) {
        cmds_.swap(o.cmds_);
        points_.swap(o.points_);
        chars_.swap(o.chars_);
    }
    // Calls recorded.
    size_t size() const { return cmds_.size(); }
    // Whether both records draw the same picture.
    bool operator==(const FrameRecord& o) const {
        return cmds_ == o.cmds_ && points_ == o.points_ && chars_ == o.chars_;
    }

    void fillPolygon(const std::vector<Vec2>& points, Color color) override;
    void fillRectGradient(Rect r, Color top, Color bottom) override;
    void text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) override;
    float textWidth(std::string_view utf8, float size, bool bold) override;
    void emoji(std::string_view glyph, Vec2 center, float size) override;
    void clear(Color color) override;
    void clipToPicture(bool on) override;

private:
    enum class Op : uint8_t { Polygon, Gradient, Text, Emoji, Clear, Clip };
    struct Cmd {
        Op op = Op::Clear;
        Affine transform;
        float opacity = 1;
        Color a, b;
        Rect rect;         // the gradient's box; pos and size for text and emoji in rect.center, rect.size.x
        Align align = Align::Center;
        bool flag = false;  // bold text, the clip's state
        uint32_t from = 0, count = 0;  // points_ of a polygon, chars_ of a text or an emoji
        bool operator==(const Cmd&) const = default;
    };
    Cmd& add(Op op);
    void play(const Cmd& c, Canvas& to, std::vector<Vec2>& pts) const;
    bool sameCall(const Cmd& a, const FrameRecord& other, const Cmd& b) const;
    // The call's box in pixels: left, top, right, bottom.
    void box(const Cmd& c, const Affine& toPixels, float out[4]) const;
    void addChars(Cmd& c, std::string_view s);

    Canvas* measure_;
    std::vector<Cmd> cmds_;
    std::vector<Vec2> points_;
    std::string chars_;
};

}  // namespace tarvo
