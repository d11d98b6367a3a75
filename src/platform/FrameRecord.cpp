/*
 * Canvas calls are stored as commands, with polygon points and text bytes packed into two shared
 * arrays that a command refers to by start and count. Each command carries the transform and
 * opacity in force when it was made, so it can be played, compared or skipped on its own. The
 * damage step pairs two records call by call and turns differences into a few pixel boxes; the
 * partial replay uses the same box measure to pick the calls that reach into a rectangle.
 */
#include "platform/FrameRecord.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tarvo {

void FrameRecord::reset() {
    cmds_.clear();
    points_.clear();
    chars_.clear();
}

// The returned reference holds only until the next add, which may move the whole array, so callers
// fill it in at once.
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
    // Without a measuring canvas each byte counts as 0.55 of the size: 10 bytes at size 20 give
    // 110. A letter of several UTF-8 bytes counts several times.
    return 0.55f * size * float(utf8.size());
}

void FrameRecord::emoji(std::string_view glyph, Vec2 center, float size) {
    Cmd& c = add(Op::Emoji);
    c.rect = {center, {size, 0}};
    addChars(c, glyph);
}

void FrameRecord::clear(Color color) { add(Op::Clear).a = color; }

void FrameRecord::clipToPicture(bool on) { add(Op::Clip).flag = on; }

void FrameRecord::play(const Cmd& c, Canvas& to, std::vector<Vec2>& pts) const {
    // Set for every command, so calls left out of a partial replay can't leave a wrong transform
    // or opacity behind.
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

void FrameRecord::replay(Canvas& to) const {
    std::vector<Vec2> pts;
    for (const Cmd& c : cmds_) play(c, to, pts);
}

bool FrameRecord::sameCall(const Cmd& a, const FrameRecord& other, const Cmd& b) const {
    if (a.op != b.op || a.count != b.count || !(a.transform == b.transform) || a.opacity != b.opacity || !(a.a == b.a) ||
        !(a.b == b.b) || !(a.rect == b.rect) || a.align != b.align || a.flag != b.flag)
        return false;
    // The start offsets are not compared: a longer text earlier in one record shifts the later
    // ones without changing what they draw. The contents are compared instead, and the equal
    // counts checked above keep the second range in bounds.
    if (a.op == Op::Polygon)
        return std::equal(points_.begin() + a.from, points_.begin() + a.from + a.count, other.points_.begin() + b.from);
    if (a.op == Op::Text || a.op == Op::Emoji)
        return std::string_view(chars_).substr(a.from, a.count) == std::string_view(other.chars_).substr(b.from, b.count);
    return true;
}

void FrameRecord::box(const Cmd& c, const Affine& toPixels, float out[4]) const {
    // Starts inside out, so the first point sets all four sides. A call that adds no point (a
    // clear, a clip, an empty polygon) keeps left greater than right, which damage takes as no
    // box.
    out[0] = out[1] = 1e30f;
    out[2] = out[3] = -1e30f;
    auto grow = [&](Vec2 local) {
        Vec2 p = toPixels.apply(local);
        out[0] = std::min(out[0], p.x), out[1] = std::min(out[1], p.y);
        out[2] = std::max(out[2], p.x), out[3] = std::max(out[3], p.y);
    };
    auto corners = [&](Vec2 center, Vec2 half) {
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) grow({center.x + sx * half.x, center.y + sy * half.y});
    };
    switch (c.op) {
        case Op::Polygon:
            for (uint32_t i = 0; i < c.count; ++i) grow(points_[c.from + i]);
            break;
        case Op::Gradient: corners(c.rect.center, c.rect.size / 2); break;
        case Op::Text: {
            // Generous: the glyphs' box is about the em high, and emoji in a line a little more.
            float size = c.rect.size.x;
            float w = measure_ ? measure_->textWidth(std::string_view(chars_).substr(c.from, c.count), size, c.flag)
                               : size * float(c.count);
            // The offset of the text's left edge from its anchor. Right-aligned at x 300 with
            // width 100 and size 20, the centre is 250 and the half width 56, so the box runs from
            // 194 to 306.
            float left = c.align == Align::Left ? 0 : c.align == Align::Right ? -w : -w / 2;
            Vec2 p = c.rect.center;
            corners({p.x + left + w / 2, p.y}, {w / 2 + size * 0.3f, size * 0.9f});
            break;
        }
        case Op::Emoji: corners(c.rect.center, {c.rect.size.x * 0.6f, c.rect.size.x * 0.6f}); break;
        case Op::Clear:
        case Op::Clip: break;
    }
}

namespace {
// A box in pixels: left, top, right, bottom (exclusive).
struct Box {
    int x0, y0, x1, y1;
    int64_t area() const { return int64_t(x1 - x0) * (y1 - y0); }
    Box joined(const Box& o) const { return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)}; }
    // What joining costs: the pixels the joined box holds beyond the two.
    int64_t joinCost(const Box& o) const { return joined(o).area() - area() - o.area(); }
};
// Boxes this close are drawn as one: a box of its own costs a walk through the record.
constexpr int64_t kJoinSlack = 64 * 64;
constexpr size_t kMostBoxes = 6;

// Joins boxes that overlap or lie close, then the cheapest pairs until at most kMostBoxes remain.
void join(std::vector<Box>& boxes) {
    for (bool joined = true; joined && !boxes.empty();) {
        joined = false;
        size_t bestA = 0, bestB = 0;
        int64_t best = INT64_MAX;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                if (int64_t c = boxes[a].joinCost(boxes[b]); c < best) best = c, bestA = a, bestB = b;
        // Overlap can make the cost negative: two 10 by 10 boxes shifted by 5 in x join to 150
        // pixels, 50 fewer than their 200. With one box left there is no pair, best stays at
        // INT64_MAX and the loop ends.
        if (best <= kJoinSlack || (best < INT64_MAX && boxes.size() > kMostBoxes)) {
            boxes[bestA] = boxes[bestA].joined(boxes[bestB]);
            // bestB is the larger index, so erasing it leaves bestA where it was. The grown box
            // may now lie close to others, so the search runs again.
            boxes.erase(boxes.begin() + long(bestB));
            joined = true;
        }
    }
}
}  // namespace

void FrameRecord::replay(Canvas& to, const View& view, const View::PixelRect& pixels) const {
    const Affine world = view.worldToPixels();
    const float left = float(pixels.x), top = float(pixels.y), right = float(pixels.x + pixels.w),
                bottom = float(pixels.y + pixels.h);
    std::vector<Vec2> pts;
    for (const Cmd& c : cmds_) {
        // Clears and clips have no box and can affect whatever is drawn after them, so they are
        // played wherever the pixels lie.
        if (c.op != Op::Clear && c.op != Op::Clip) {
            float b[4];
            box(c, world * c.transform, b);
            // A pixel of margin, as the damage has.
            if (b[0] > right + 1 || b[2] < left - 1 || b[1] > bottom + 1 || b[3] < top - 1) continue;
        }
        play(c, to, pts);
    }
}

std::optional<std::vector<View::PixelRect>> FrameRecord::damage(const FrameRecord& old, const View& view) const {
    if (cmds_.size() != old.cmds_.size()) return std::nullopt;
    const Affine world = view.worldToPixels();
    std::vector<Box> boxes;
    for (size_t i = 0; i < cmds_.size(); ++i) {
        const Cmd& now = cmds_[i];
        const Cmd& was = old.cmds_[i];
        if (now.op != was.op) return std::nullopt;
        if (sameCall(now, old, was)) continue;
        if (now.op == Op::Clear || now.op == Op::Clip) return std::nullopt;
        float b[4];
        box(now, world * now.transform, b);
        float a[4];
        old.box(was, world * was.transform, a);
        // Both places count: the old one has to be painted over and the new one drawn.
        for (const float* r : {a, b}) {
            if (r[0] > r[2]) continue;
            // A pixel of margin for the edges' smoothing; the rest is cut to the surface.
            Box k{std::max(0, int(std::floor(r[0])) - 2), std::max(0, int(std::floor(r[1])) - 2),
                  std::min(view.pixelWidth, int(std::ceil(r[2])) + 2), std::min(view.pixelHeight, int(std::ceil(r[3])) + 2)};
            // A box wholly outside is cut to nothing: 900 to 950 on a surface 800 wide becomes 898
            // to 800 and is dropped.
            if (k.x1 > k.x0 && k.y1 > k.y0) boxes.push_back(k);
        }
        if (boxes.size() > 4 * kMostBoxes) join(boxes);
    }
    join(boxes);
    int64_t area = 0;
    for (const Box& k : boxes) area += k.area();
    // Boxes that still overlap after joining count their shared pixels twice. At 1000 by 500
    // pixels the limit is 300000.
    if (double(area) > 0.6 * double(view.pixelWidth) * double(view.pixelHeight)) return std::nullopt;
    std::vector<View::PixelRect> out;
    for (const Box& k : boxes) out.push_back({k.x0, k.y0, k.x1 - k.x0, k.y1 - k.y0});
    return out;
}

}  // namespace tarvo
