#pragma once
// The contrast check: draws the current frame twice on the backend's own canvas, once as it is
// and once with every text left out, and measures each visible text's colour against the pixels
// under its glyphs in the picture without text (the way a reader sees it: the text over whatever
// lies beneath). A text fails below 4.5:1, or 3:1 when it is large (24 px, or 18.66 px bold), the
// relative luminance of sRGB as the contrast guidelines for the web define it. Against a
// background of several colours the measure is the worst tenth of the glyphs' pixels, so a stripe
// under one word still counts.
//
// Only what the player reads in front counts: what is drawn after the last see-through layer over
// the whole picture (a pop-up's backdrop, a reward presentation's), or everything without one. A
// text that something drawn after it lies over (a toast, a badge) is not read as drawn and is left
// out (the layout check reports such overlaps). A disabled button's caption is left out too: its
// faded look says that it is not available.
//
//   auto faults = contrastFaults(*game);   // one line per text below its ratio
//
// frontTexts(game, true) gives the same texts with their sizes in pixels, for the size floor.

#include "screens/LayoutCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tarvo::test {

// Relative luminance of an sRGB colour (0 black .. 1 white).
inline double luminance(int r, int g, int b) {
    auto lin = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
inline double contrastRatio(double la, double lb) {
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// A canvas that hands every call to the backend's canvas but can leave the texts out, and keeps
// each text with the node that drew it, its colour and its box in pixels.
class TextProbe final : public Canvas {
public:
    struct Text {
        const Node* node;
        std::string text;
        Color color;  // with the opacity it was drawn at
        float pixels;  // the font's em height in pixels
        bool bold;
        int x0, y0, x1, y1;  // the glyphs' box in pixels (the middle of the em box, cap height high)
        size_t order;
    };
    TextProbe(Canvas& inner, const View& view, bool drawTexts) : inner_(inner), view_(view), drawTexts_(drawTexts) {}

    void fillPolygon(const std::vector<Vec2>& points, Color color) override {
        mark();
        sync();
        inner_.fillPolygon(points, color);
        if (faded(color).a == 0) return;
        const Box b = pixelBox(points);
        if (faded(color).a < 255 && coversPicture(b)) {
            backdropAt = order_;
        } else {
            shapes.push_back({order_, b});
        }
    }
    void fillRectGradient(Rect r, Color top, Color bottom) override {
        mark();
        sync();
        inner_.fillRectGradient(r, top, bottom);
    }
    void text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) override {
        const size_t o = order_;
        mark();
        if (drawTexts_) {
            sync();
            inner_.text(utf8, pos, size, color, align, bold);
        }
        if (utf8.find_first_not_of(' ') == std::string_view::npos || faded(color).a < 8) return;
        const float w = inner_.textWidth(utf8, size, bold);
        const float left = align == Align::Left ? pos.x : align == Align::Right ? pos.x - w : pos.x - w / 2;
        const Affine toPixels = view_.worldToPixels() * transform_;
        // The letters' body: the middle of the em box, about the cap height.
        const Box b = worldBox(toPixels, {{left + w / 2, pos.y}, {w, size * 0.62f}});
        texts.push_back({static_cast<const Node*>(source_), std::string(utf8), faded(color),
                         size * toPixels.scale(), bold, int(std::lround(b.x0)), int(std::lround(b.y0)),
                         int(std::lround(b.x1)), int(std::lround(b.y1)), o});
    }
    float textWidth(std::string_view utf8, float size, bool bold) override { return inner_.textWidth(utf8, size, bold); }
    void emoji(std::string_view glyph, Vec2 center, float size) override {
        mark();
        sync();
        inner_.emoji(glyph, center, size);
        shapes.push_back({order_, worldBox(view_.worldToPixels() * transform_, {center, {size, size}})});
    }
    void clear(Color color) override {
        mark();
        sync();
        inner_.clear(color);
    }
    void clipToPicture(bool on) override { inner_.clipToPicture(on); }
    void limitTo(const View::PixelRect* pixels) override { inner_.limitTo(pixels); }
    void flush() override { inner_.flush(); }

    std::vector<Text> texts;
    // Where the last see-through layer over the whole picture (a pop-up's backdrop) ends: what
    // was drawn before it is dimmed behind it, not read.
    size_t backdropAt = 0;
    // Every shape and picture with where it stands in the drawing order and its box in pixels.
    struct Shape {
        size_t order;
        Box box;
    };
    std::vector<Shape> shapes;
    // Whether something drawn after the text lies over a quarter or more of it (a toast, a
    // badge, a hint's bubble): then the text is not read as it was drawn.
    bool covered(const Text& t) const {
        const float area = float(t.x1 - t.x0) * float(t.y1 - t.y0);
        for (const Shape& s : shapes) {
            if (s.order <= t.order) continue;
            const float w = std::min(s.box.x1, float(t.x1)) - std::max(s.box.x0, float(t.x0));
            const float h = std::min(s.box.y1, float(t.y1)) - std::max(s.box.y0, float(t.y0));
            if (w > 0 && h > 0 && w * h >= 0.25f * area) return true;
        }
        return false;
    }

private:
    void mark() { ++order_; }
    Box pixelBox(const std::vector<Vec2>& points) const {
        const Affine toPixels = view_.worldToPixels() * transform_;
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (Vec2 p : points) {
            const Vec2 q = toPixels.apply(p);
            b.x0 = std::min(b.x0, q.x), b.y0 = std::min(b.y0, q.y), b.x1 = std::max(b.x1, q.x), b.y1 = std::max(b.y1, q.y);
        }
        return b;
    }
    bool coversPicture(const Box& b) const {
        const View::PixelRect pic = view_.picture();
        return b.x0 <= pic.x + 1 && b.y0 <= pic.y + 1 && b.x1 >= pic.x + pic.w - 1 && b.y1 >= pic.y + pic.h - 1;
    }
    void sync() {
        inner_.setTransform(transform_);
        inner_.setOpacity(opacity_);
        inner_.setSource(source_);
    }
    Canvas& inner_;
    const View& view_;
    bool drawTexts_;
    size_t order_ = 0;
};

// The pixels of the backend's picture as it stands (read back through a PNG of the frame).
class FramePixels {
public:
    explicit FramePixels(Game& game) {
        const auto file = std::filesystem::temp_directory_path() /
                          ("tarvo-contrast-" + std::to_string(::getpid()) + ".png");
        std::string error;
        if (!game.engine().backend().savePng(file, error)) return;
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
        std::filesystem::remove(file);
    }
    ~FramePixels() {
        if (s_) SDL_FreeSurface(s_);
    }
    FramePixels(const FramePixels&) = delete;
    FramePixels& operator=(const FramePixels&) = delete;
    bool ok() const { return s_ != nullptr; }
    int width() const { return s_->w; }
    int height() const { return s_->h; }
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(s_->pixels)[y * (s_->pitch / 4) + x]; }

private:
    SDL_Surface* s_ = nullptr;
};

inline bool underDisabledButton(const Node* n) {
    for (; n; n = n->parent())
        if (const auto* b = dynamic_cast<const Button*>(n)) return !b->enabled();
    return false;
}

// The texts of the front, drawn on the backend's canvas (with or without the texts themselves).
inline std::vector<TextProbe::Text> frontTexts(Game& game, bool drawTexts) {
    Engine& engine = game.engine();
    Canvas& real = engine.backend().beginDraw();
    TextProbe probe(real, engine.view(), drawTexts);
    engine.draw(probe);
    real.flush();
    const size_t front = probe.backdropAt;
    std::vector<TextProbe::Text> out;
    for (auto& t : probe.texts)
        if (t.order >= front && !probe.covered(t)) out.push_back(std::move(t));
    return out;
}

inline std::string hexColor(int r, int g, int b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    return buf;
}

// Every text in front whose contrast with the pixels under it is below its ratio. The frame is
// drawn with its texts and without: a text's glyphs are where the two differ (none: it is
// covered, and nobody reads it), and what lies under them is the frame without texts.
inline std::vector<std::string> contrastFaults(Game& game) {
    frontTexts(game, true);
    const FramePixels withTexts(game);
    const auto texts = frontTexts(game, false);
    const FramePixels ground(game);
    if (!ground.ok() || !withTexts.ok()) return {"the frame could not be read back"};
    UIMgr& ui = game.ui();
    std::vector<std::string> faults;
    for (const auto& t : texts) {
        if (underDisabledButton(t.node)) continue;
        const int x0 = std::clamp(t.x0, 0, ground.width() - 1), x1 = std::clamp(t.x1, 0, ground.width() - 1);
        const int y0 = std::clamp(t.y0, 0, ground.height() - 1), y1 = std::clamp(t.y1, 0, ground.height() - 1);
        // The text's colour laid over each pixel beneath a glyph, against that pixel.
        std::vector<double> ratios;
        const double alpha = t.color.a / 255.0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint32_t p = ground.at(x, y);
                if (withTexts.at(x, y) == p) continue;  // no glyph here
                const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                const double lt = luminance(int(std::lround(t.color.r * alpha + r * (1 - alpha))),
                                            int(std::lround(t.color.g * alpha + g * (1 - alpha))),
                                            int(std::lround(t.color.b * alpha + b * (1 - alpha))));
                ratios.push_back(contrastRatio(lt, luminance(r, g, b)));
            }
        if (ratios.empty()) continue;  // covered by what was drawn after it
        std::sort(ratios.begin(), ratios.end());
        const double ratio = ratios[ratios.size() / 10];
        const bool large = t.pixels >= 24.f || (t.bold && t.pixels >= 18.66f);
        const double needed = large ? 3.0 : 4.5;
        if (ratio + 1e-9 >= needed) continue;
        const uint32_t mid = ground.at((x0 + x1) / 2, (y0 + y1) / 2);
        std::ostringstream line;
        line.precision(3);
        line << "  " << (t.node ? t.node->pathFrom(&ui) : std::string("?")) << " \"" << t.text << "\" "
             << hexColor(t.color.r, t.color.g, t.color.b) << " on " << hexColor((mid >> 16) & 255, (mid >> 8) & 255, mid & 255)
             << ": " << ratio << ":1, needs " << needed << ":1 (" << std::lround(t.pixels) << " px"
             << (t.bold ? " bold" : "") << ")";
        faults.push_back(line.str());
    }
    return faults;
}

// The cap height of the game's fonts (DejaVu Sans and its bold) as a share of the em.
constexpr float kCapHeight = 0.729f;

// Every text in front whose capitals stand lower than minCapPixels.
inline std::vector<std::string> textSizeFaults(Game& game, float minCapPixels) {
    std::vector<std::string> faults;
    for (const auto& t : frontTexts(game, true)) {
        const float cap = t.pixels * kCapHeight;
        if (cap + 1e-3f >= minCapPixels) continue;
        std::ostringstream line;
        line.precision(3);
        line << "  " << (t.node ? t.node->pathFrom(&game.ui()) : std::string("?")) << " \"" << t.text
             << "\": capitals " << cap << " px high, at least " << minCapPixels;
        faults.push_back(line.str());
    }
    return faults;
}

}  // namespace tarvo::test
