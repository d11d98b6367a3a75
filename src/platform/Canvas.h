#pragma once
// The drawing primitives of the code-drawn look. Every call takes local coordinates of the node
// being drawn (world units, y up); the canvas carries them through the current transform to
// pixels. One implementation draws with an SDL renderer: a window's, or a software renderer on an
// offscreen surface for headless runs and screenshots.

#include "platform/DrawCounts.h"
#include "platform/Geometry.h"
#include "platform/View.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

enum class Align { Left, Center, Right };

class Drawables;

class Canvas {
public:
    virtual ~Canvas() = default;

    void setTransform(const Affine& t) { transform_ = t; }
    const Affine& transform() const { return transform_; }
    // Multiplies every colour's alpha (fading screens).
    void setOpacity(float o) { opacity_ = o; }
    float opacity() const { return opacity_; }
    // The node being drawn (Node::drawTree sets it), for canvases that record what was drawn.
    void setSource(const void* node) { source_ = node; }
    const void* source() const { return source_; }
    // The player's text size (1 = as laid out; platform/TextFit.h grows texts by it where they
    // have room) and the view's box, the room of a text that sits on no panel.
    void setTextScale(float scale, Rect view) {
        textScale_ = scale;
        textView_ = view;
    }
    float textScale() const { return textScale_; }
    const Rect& textView() const { return textView_; }

    // Any simple outline, convex or not, in either winding (a star keeps its notches).
    virtual void fillPolygon(const std::vector<Vec2>& points, Color color) = 0;
    // A vertical gradient from top to bottom colour.
    virtual void fillRectGradient(Rect r, Color top, Color bottom) = 0;
    // One line of text; size is the font's em height in world units, pos the anchor at the
    // baseline-centre of the text box's vertical middle.
    virtual void text(std::string_view utf8, Vec2 pos, float size, Color color, Align align = Align::Center,
                      bool bold = false) = 0;
    // Width of a text in world units at that size.
    virtual float textWidth(std::string_view utf8, float size, bool bold = false) = 0;
    // A colour emoji glyph (or short emoji sequence) fitted into the square of side `size`.
    virtual void emoji(std::string_view glyph, Vec2 center, float size) = 0;
    // Fills the whole surface, bars included, and lifts any clip.
    virtual void clear(Color color) = 0;
    // The picture's one dim layer: of the backdrops stacked under pop-ups only this one is drawn,
    // with the alpha of the darkest as drawn (a translucent layer over the whole picture costs a
    // blend of every pixel, each one stacked again); null draws every backdrop.
    void setDimLayer(const void* node, uint8_t alpha) {
        dimLayer_ = node;
        dimAlpha_ = alpha;
    }
    const void* dimLayer() const { return dimLayer_; }
    uint8_t dimAlpha() const { return dimAlpha_; }
    // Keeps what follows inside the view's picture (true), or lets it reach the bars (false).
    virtual void clipToPicture(bool on) { (void)on; }
    // Keeps what follows inside these pixels, clears included (a frame drawn again only where it
    // changed); null lifts it.
    virtual void limitTo(const View::PixelRect* pixels) { (void)pixels; }
    // Hands what was queued to the renderer (canvases that batch): before a present or a read.
    virtual void flush() {}
    // What went to the renderer since the last time this was asked.
    DrawCounts takeCounts() {
        DrawCounts n = counts_;
        counts_ = {};
        return n;
    }

    // Shapes built from polygons.
    void fillRect(Rect r, Color color);
    void fillRoundRect(Rect r, float radius, Color color);
    void strokeRoundRect(Rect r, float radius, float width, Color color);
    void fillCircle(Vec2 c, float radius, Color color);
    void strokeCircle(Vec2 c, float radius, float width, Color color);
    void line(Vec2 a, Vec2 b, float width, Color color);
    // A named picture of the drawable registry (see Drawables.h), fitted into r; nothing while
    // the canvas has no registry. The engine hands its registry to the canvas it draws the scene
    // on, as it hands the text size.
    void picture(std::string_view name, Rect r);
    void setPictures(Drawables* pictures) { pictures_ = pictures; }

protected:
    Color faded(Color c) const { return c.withAlpha(uint8_t(c.a * opacity_)); }
    Affine transform_;
    float opacity_ = 1;
    const void* source_ = nullptr;
    DrawCounts counts_;
    float textScale_ = 1;
    Rect textView_;
    const void* dimLayer_ = nullptr;
    uint8_t dimAlpha_ = 0;
    Drawables* pictures_ = nullptr;
};

// A canvas that draws nothing: used when no frame is rendered (headless runs between screenshots).
class NullCanvas final : public Canvas {
public:
    void fillPolygon(const std::vector<Vec2>&, Color) override {}
    void fillRectGradient(Rect, Color, Color) override {}
    void text(std::string_view, Vec2, float, Color, Align, bool) override {}
    float textWidth(std::string_view utf8, float size, bool) override { return 0.55f * size * float(utf8.size()); }
    void emoji(std::string_view, Vec2, float) override {}
    void clear(Color) override {}
};

}  // namespace tarvo
