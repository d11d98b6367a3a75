#pragma once
// The canvas over an SDL renderer (a window's, or a software renderer on an offscreen surface).
// Shapes become triangles (platform/Triangulation.h) through SDL_RenderGeometry, so every primitive
// follows the node's full transform (rotation and scale included). Consecutive shapes of the same
// texture (none, or one text's) are batched into one geometry call; flush() hands the batch on.
// On a software renderer shapes that stand still are copied from textures of their own instead.
// Text is drawn through SDL_ttf in the faces of a FontChain (DejaVu Sans, then the Noto faces for
// what it lacks); emoji are Noto Color Emoji glyphs rendered once at the font's bitmap size and
// scaled as textures.

#include "platform/Canvas.h"
#include "platform/FontChain.h"
#include "platform/SdlShapeCache.h"
#include "platform/View.h"

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace tarvo {

class SdlCanvas final : public Canvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer);
    // Text in the faces the source gives (the host's by default).
    SdlCanvas(SDL_Renderer* renderer, FontSource& fonts);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void setView(const View& v) {
        view_ = v;
        shapes_.setSurface(v.pixelWidth, v.pixelHeight);
        shapes_.nextPicture();  // the backends set the view as each picture begins
    }
    // Whether plain-colour shapes that stand still are drawn from textures (SdlShapeCache.h):
    // worth it on a software renderer, off by default.
    void cacheShapes(bool on);

    void fillPolygon(const std::vector<Vec2>& points, Color color) override;
    void fillRectGradient(Rect r, Color top, Color bottom) override;
    void text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) override;
    float textWidth(std::string_view utf8, float size, bool bold) override;
    void emoji(std::string_view glyph, Vec2 center, float size) override;
    void clear(Color color) override;
    void clipToPicture(bool on) override;
    void limitTo(const View::PixelRect* pixels) override;
    void flush() override;

    // Drops the cached text textures (after the renderer's output size changed, for example).
    void flushCache();
    // Whether a font face that was on its way arrived since the last question (the cached text
    // is dropped then): the picture must be drawn again although the scene is unchanged.
    bool takeNewFaces();

private:
    struct Cached {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    // A line as drawn: emoji, and spans of text of one face and script each.
    struct Piece {
        FontChain::Span span;
        bool emoji = false;
    };
    std::vector<Piece> pieces(std::string_view utf8, bool bold);
    // Drops what was drawn or measured without a face that has arrived since.
    void noticeNewFaces();
    float pieceWidth(const Piece& p, float size, bool bold);
    void drawSpan(const FontChain::Span& span, Vec2 pos, float size, Color color, Align align, bool bold);
    // How far below the middle of a line of the face the baseline lies, in pixels.
    float baselineBelowMiddle(const FontChain::Span& span, int px, bool bold);
    Cached textTexture(const FontChain::Span& span, int px, bool bold);
    Cached emojiTexture(const std::string& glyph);
    void texturedQuad(const Cached& t, Vec2 center, Vec2 size, Color mod);
    Affine toPixels() const { return view_.worldToPixels() * transform_; }
    // Sets the renderer's clip: the picture (when clipped to it), within the limit (when set).
    void applyClip();
    // Queues triangles of one texture (null: plain colour), blended or copied as they are,
    // drawing the batch first on a change.
    void submit(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                bool blend = true);
    // Queues a plain-colour shape in its unfaded colours: copied from its texture when shapes are
    // cached, else as triangles in the faded colours.
    void submitShape(SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    // Queues a texture of the shape cache where it lands, in pixels, with this alpha.
    void submitPlaced(const SdlShapeCache::Placed& p, uint8_t alpha);
    // Queues the rows [top, bottom) of such a texture.
    void placedRows(const SdlShapeCache::Placed& p, uint8_t alpha, int top, int bottom, bool blend);
    // Fills an opaque upright rectangle of two triangles (in pixels) as the renderer would, unblended.
    void fillSolidRect(const SDL_Vertex* vertices, const int* indices);
    // The pixels of a rectangle inside the clip.
    int64_t visible(const SDL_Rect& r) const;
    // Counts the batch about to be drawn: its triangles and the pixels they cover within the clip.
    void count();

    SDL_Renderer* renderer_;
    View view_;
    FontChain fonts_;
    unsigned facesArrived_ = 0;
    bool newFaces_ = false;
    TTF_Font* emojiFont_ = nullptr;
    bool emojiTried_ = false;
    std::map<std::tuple<std::string, int, bool>, Cached> textCache_;
    std::map<std::string, Cached> emojiCache_;
    std::map<std::pair<std::string, bool>, float> widthCache_;  // text width per unit of size
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchBlends_ = true;
    SdlShapeCache shapes_;
    bool cacheShapes_ = false;
    std::optional<View::PixelRect> limit_;
    bool clipped_ = false;  // to the picture
};

}  // namespace tarvo
