#pragma once
// The canvas over an SDL renderer (a window's, or a software renderer on an offscreen surface).
// Shapes become triangles (platform/Triangulation.h) through SDL_RenderGeometry, so every primitive follows the node's
// full transform (rotation and scale included). Text is DejaVu Sans through SDL_ttf; emoji are
// Noto Color Emoji glyphs rendered once at the font's bitmap size and scaled as textures.

#include "platform/Canvas.h"
#include "platform/View.h"

#include <list>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace tarvo {

class SdlCanvas final : public Canvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void setView(const View& v) { view_ = v; }

    void fillPolygon(const std::vector<Vec2>& points, Color color) override;
    void fillRectGradient(Rect r, Color top, Color bottom) override;
    void text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) override;
    float textWidth(std::string_view utf8, float size, bool bold) override;
    void emoji(std::string_view glyph, Vec2 center, float size) override;
    void clear(Color color) override;

    // Drops the cached text textures (after the renderer's output size changed, for example).
    void flushCache();

private:
    struct Cached {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    TTF_Font* font(int px, bool bold);
    Cached textTexture(const std::string& text, int px, bool bold);
    Cached emojiTexture(const std::string& glyph);
    void texturedQuad(const Cached& t, Vec2 center, Vec2 size, Color mod);
    Affine toPixels() const { return view_.worldToPixels() * transform_; }

    SDL_Renderer* renderer_;
    View view_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    TTF_Font* emojiFont_ = nullptr;
    bool emojiTried_ = false;
    std::map<std::tuple<std::string, int, bool>, Cached> textCache_;
    std::map<std::string, Cached> emojiCache_;
};

}  // namespace tarvo
