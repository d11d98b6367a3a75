#include "platform/SdlCanvas.h"

#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Triangulation.h"

#include "platform/SdlCalls.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace tarvo {

namespace {
const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr size_t kMaxCachedTexts = 600;
constexpr int kMeasurePx = 48;  // text is measured at this size and scaled

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }

// The pixels the software renderer fills for an upright rectangle of two triangles, whose second
// triangle it takes for the rectangle's corners: when it finds their opposite corners, it fills the
// rectangle from the top-left corner's pixel for the width and height cut to whole pixels;
// otherwise it fills the triangles, whose corners it cuts to whole pixels first. Empty when the
// two do not make a rectangle it fills either way.
std::optional<SDL_Rect> rendererRect(const SDL_Vertex* v, const int* idx) {
    const int prev[3] = {idx[0], idx[1], idx[2]}, k[3] = {idx[3], idx[4], idx[5]};
    auto x = [&](int i) { return v[i].position.x; };
    auto y = [&](int i) { return v[i].position.y; };
    auto corner = [&](auto before) {  // the corner of the three that comes before the others
        if (before(k[0], k[1])) return before(k[0], k[2]) ? k[0] : k[2];
        return before(k[1], k[2]) ? k[1] : k[2];
    };
    const int a = corner([&](int i, int j) { return x(i) <= x(j) && y(i) <= y(j); });
    const int b = corner([&](int i, int j) { return x(i) >= x(j) && y(i) >= y(j); });
    auto other = [&](const int* t) { return t[0] != a && t[0] != b ? t[0] : t[1] != a && t[1] != b ? t[1] : t[2]; };
    auto rightAngle = [&](int c) { return (x(a) == x(c) && y(b) == y(c)) || (y(a) == y(c) && x(b) == x(c)); };
    const bool shared = std::count_if(std::begin(prev), std::end(prev), [&](int i) { return i == k[0] || i == k[1] || i == k[2]; }) == 2;
    if (shared && rightAngle(other(k)) && rightAngle(other(prev))) {
        const float w = x(b) - x(a), h = y(b) - y(a);
        if (w <= 0 || h <= 0) return std::nullopt;
        return SDL_Rect{int(x(a)), int(y(a)), std::max(int(w), 1), std::max(int(h), 1)};
    }
    int x0 = int(x(0)), y0 = int(y(0)), x1 = x0, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, int(x(i))), y0 = std::min(y0, int(y(i)));
        x1 = std::max(x1, int(x(i))), y1 = std::max(y1, int(y(i)));
    }
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : SdlCanvas(renderer, host::fontSource()) {}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontSource& fonts)
    : renderer_(renderer), fonts_(FontChain::debianFaces(), fonts), shapes_(renderer) {
    // Whoever made the renderer has SDL in the process already; the table is filled from it.
    if (std::string why; !SdlLibrary::load(why)) Log::error(why);
    if (!TTF_WasInit() && TTF_Init() != 0) Log::error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
    batchVertices_.clear();  // the renderer may be gone: a pending batch is dropped
    batchIndices_.clear();
    flushCache();
    if (emojiFont_) TTF_CloseFont(emojiFont_);
}

void SdlCanvas::cacheShapes(bool on) {
    cacheShapes_ = on;
    if (!on) shapes_.clear();
}

void SdlCanvas::flushCache() {
    flush();
    shapes_.clear();
    for (auto& [k, c] : textCache_) SDL_DestroyTexture(c.tex);
    for (auto& [k, c] : emojiCache_) SDL_DestroyTexture(c.tex);
    textCache_.clear();
    emojiCache_.clear();
}

void SdlCanvas::noticeNewFaces() {
    const unsigned arrived = fonts_.arrivals();
    if (arrived == facesArrived_) return;
    facesArrived_ = arrived;
    flushCache();
    widthCache_.clear();
    newFaces_ = true;
}

bool SdlCanvas::takeNewFaces() {
    noticeNewFaces();
    return std::exchange(newFaces_, false);
}

SdlCanvas::Cached SdlCanvas::textTexture(const FontChain::Span& span, int px, bool bold) {
    // The text and its weight decide the face and the script, so they need no place in the key.
    auto key = std::make_tuple(span.text, px, bold);
    auto it = textCache_.find(key);
    if (it != textCache_.end()) return it->second;
    if (textCache_.size() > kMaxCachedTexts) {
        flush();
        for (auto& [k, c] : textCache_) SDL_DestroyTexture(c.tex);
        textCache_.clear();
    }
    Cached c;
    if (TTF_Font* f = fonts_.font(span, px, bold)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, span.text.c_str(), SDL_Color{255, 255, 255, 255})) {
            c.tex = SDL_CreateTextureFromSurface(renderer_, s);
            if (c.tex) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
            c.w = s->w;
            c.h = s->h;
            SDL_FreeSurface(s);
        }
    }
    textCache_[key] = c;
    return c;
}

SdlCanvas::Cached SdlCanvas::emojiTexture(const std::string& glyph) {
    auto it = emojiCache_.find(glyph);
    if (it != emojiCache_.end()) return it->second;
    if (!emojiTried_) {
        emojiTried_ = true;
        // The colour emoji font has one bitmap size (109 px); glyphs are scaled as textures.
        emojiFont_ = TTF_OpenFont(kEmoji, 109);
        if (!emojiFont_) Log::warn(std::string("no emoji font, food is drawn as text: ") + TTF_GetError());
    }
    Cached c;
    TTF_Font* f = emojiFont_ ? emojiFont_ : fonts_.mainFont(64, true);
    if (f) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, glyph.c_str(), SDL_Color{255, 255, 255, 255})) {
            c.tex = SDL_CreateTextureFromSurface(renderer_, s);
            if (c.tex) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
            c.w = s->w;
            c.h = s->h;
            SDL_FreeSurface(s);
        }
    }
    emojiCache_[glyph] = c;
    return c;
}

void SdlCanvas::fillPolygon(const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3 || faded(color).a == 0) return;
    Affine t = toPixels();
    std::vector<SDL_Vertex> v;
    v.reserve(pts.size());
    for (Vec2 p : pts) {
        Vec2 q = t.apply(p);
        v.push_back({{q.x, q.y}, sdl(color), {0, 0}});
    }
    std::vector<int> idx = Triangulation::indices(pts);
    if (idx.empty()) return;
    submitShape(v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void SdlCanvas::fillRectGradient(Rect r, Color top, Color bottom) {
    Affine t = toPixels();
    float hw = r.size.x / 2, hh = r.size.y / 2;
    Vec2 c = r.center;
    SDL_Color ct = sdl(top), cb = sdl(bottom);
    Vec2 p[4] = {t.apply({c.x - hw, c.y + hh}), t.apply({c.x + hw, c.y + hh}), t.apply({c.x + hw, c.y - hh}),
                 t.apply({c.x - hw, c.y - hh})};
    SDL_Vertex v[4] = {{{p[0].x, p[0].y}, ct, {0, 0}},
                       {{p[1].x, p[1].y}, ct, {0, 0}},
                       {{p[2].x, p[2].y}, cb, {0, 0}},
                       {{p[3].x, p[3].y}, cb, {0, 0}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    submitShape(v, 4, idx, 6);
}

void SdlCanvas::submitShape(SDL_Vertex* v, int count, const int* idx, int indexCount) {
    // The texture holds the shape in its own colours: a fading shape is the same texture, copied
    // fainter, so a pop-up that fades in or out is copied as it is when it stands.
    const uint8_t fade = uint8_t(255 * std::clamp(opacity_, 0.f, 1.f));
    if (cacheShapes_) {
        SdlShapeCache::Placed p = shapes_.find(v, count, idx, indexCount);
        if (p.texture) return submitPlaced(p, fade);
    }
    for (int i = 0; i < count; ++i) v[i].color.a = uint8_t(float(v[i].color.a) * opacity_);
    if (cacheShapes_ && v[0].color.a == 255 && SdlShapeCache::plainRect(v, count, indexCount)) return fillSolidRect(v, idx);
    submit(nullptr, v, count, idx, indexCount);
}

void SdlCanvas::fillSolidRect(const SDL_Vertex* v, const int* idx) {
    // Filled without blending (an opaque colour blended is the colour itself, at the cost of a
    // blend for every pixel), on the pixels the renderer would fill.
    const std::optional<SDL_Rect> r = rendererRect(v, idx);
    if (!r) return submit(nullptr, v, 4, idx, 6);
    flush();
    SDL_SetRenderDrawColor(renderer_, v[0].color.r, v[0].color.g, v[0].color.b, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &*r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    counts_.plainTriangles += 2;
    counts_.pixels += visible(*r);
    ++counts_.calls;
}

void SdlCanvas::texturedQuad(const Cached& t, Vec2 center, Vec2 size, Color mod) {
    if (!t.tex) return;
    Affine m = toPixels();
    float hw = size.x / 2, hh = size.y / 2;
    SDL_Color c = sdl(faded(mod));
    Vec2 p[4] = {m.apply({center.x - hw, center.y + hh}), m.apply({center.x + hw, center.y + hh}),
                 m.apply({center.x + hw, center.y - hh}), m.apply({center.x - hw, center.y - hh})};
    // Texture row 0 is the top of the image, so v = 0 goes with the upper corners; swapping them
    // would turn text upside down.
    SDL_Vertex v[4] = {{{p[0].x, p[0].y}, c, {0, 0}},
                       {{p[1].x, p[1].y}, c, {1, 0}},
                       {{p[2].x, p[2].y}, c, {1, 1}},
                       {{p[3].x, p[3].y}, c, {0, 1}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    submit(t.tex, v, 4, idx, 6);
}

void SdlCanvas::submit(SDL_Texture* texture, const SDL_Vertex* v, int count, const int* idx, int indexCount,
                       bool blend) {
    if (texture != batchTexture_ || blend != batchBlends_) flush();
    batchTexture_ = texture;
    batchBlends_ = blend;
    int base = int(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), v, v + count);
    for (int i = 0; i < indexCount; ++i) batchIndices_.push_back(base + idx[i]);
}

void SdlCanvas::submitPlaced(const SdlShapeCache::Placed& p, uint8_t alpha) {
    // The rows opaque from side to side are copied as they are, the rest blended; all of it
    // blended when the copy is faded.
    const int solidTop = alpha == 255 ? p.solidTop : 0, solidBottom = alpha == 255 ? p.solidBottom : 0;
    if (solidTop > 0 || solidBottom > solidTop) placedRows(p, alpha, 0, solidTop, true);
    placedRows(p, alpha, solidTop, solidBottom, false);
    placedRows(p, alpha, std::max(solidTop, solidBottom), p.h, true);
}

void SdlCanvas::placedRows(const SdlShapeCache::Placed& p, uint8_t alpha, int top, int bottom, bool blend) {
    if (bottom <= top) return;
    // Texture rows are named at their middles (the renderer cuts the coordinate to whole rows),
    // the texture's own edges exactly.
    auto v = [&](int row) { return row == 0 ? 0.f : row == p.h ? 1.f : (float(row) + 0.5f) / float(p.h); };
    const float x0 = float(p.x), y0 = float(p.y + top), x1 = float(p.x + p.w), y1 = float(p.y + bottom);
    const SDL_Color mod{255, 255, 255, alpha};
    // Upright and pixel for pixel: the software renderer copies it as a block.
    SDL_Vertex q[4] = {{{x0, y0}, mod, {0, v(top)}}, {{x1, y0}, mod, {1, v(top)}}, {{x1, y1}, mod, {1, v(bottom)}},
                       {{x0, y1}, mod, {0, v(bottom)}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    submit(p.texture, q, 4, idx, 6, blend);
}

int64_t SdlCanvas::visible(const SDL_Rect& r) const {
    SDL_Rect clip{0, 0, view_.pixelWidth, view_.pixelHeight};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Rect both;
    return SDL_IntersectRect(&r, &clip, &both) ? int64_t(both.w) * both.h : 0;
}

void SdlCanvas::count() {
    SDL_Rect clip{0, 0, view_.pixelWidth, view_.pixelHeight};
    if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
    const float cx0 = float(clip.x), cy0 = float(clip.y), cx1 = float(clip.x + clip.w), cy1 = float(clip.y + clip.h);
    double pixels = 0;
    for (size_t i = 0; i + 2 < batchIndices_.size(); i += 3) {
        const SDL_FPoint& a = batchVertices_[size_t(batchIndices_[i])].position;
        const SDL_FPoint& b = batchVertices_[size_t(batchIndices_[i + 1])].position;
        const SDL_FPoint& c = batchVertices_[size_t(batchIndices_[i + 2])].position;
        const float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        // The share of the triangle's box inside the clip stands for the share of the triangle.
        const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        const float box = (x1 - x0) * (y1 - y0);
        const float inside = std::max(0.f, std::min(x1, cx1) - std::max(x0, cx0)) * std::max(0.f, std::min(y1, cy1) - std::max(y0, cy0));
        if (box > 0) pixels += double(area * inside / box);
    }
    const int64_t triangles = int64_t(batchIndices_.size() / 3);
    (batchTexture_ ? counts_.texturedTriangles : counts_.plainTriangles) += triangles;
    counts_.pixels += int64_t(pixels + 0.5);
    ++counts_.calls;
}

void SdlCanvas::flush() {
    if (!batchIndices_.empty()) {
        count();
        // The renderer takes a texture's blending as the copy is queued.
        if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchBlends_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), int(batchVertices_.size()),
                           batchIndices_.data(), int(batchIndices_.size()));
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
    batchBlends_ = true;
}

namespace {
// Splits a line into runs of plain text and of emoji (with their joiners, variation selectors
// and skin tones), so that labels such as "🍅 x 3" show the food in colour.
struct Run {
    std::string text;
    bool emoji;
};

bool isEmoji(uint32_t cp) {
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) || cp == 0x2B50 || cp == 0x2B55 ||
           cp == 0x2705 || cp == 0x231B || cp == 0x23F0 || cp == 0x23F3;
}
bool isJoiner(uint32_t cp) { return cp == 0x200D || cp == 0xFE0F || (cp >= 0x1F3FB && cp <= 0x1F3FF); }

std::vector<Run> splitRuns(std::string_view s) {
    std::vector<Run> runs;
    bool afterZwj = false;
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        uint32_t cp = FontChain::nextCodePoint(s, i);
        bool e = isEmoji(cp) || ((isJoiner(cp) || afterZwj) && !runs.empty() && runs.back().emoji);
        afterZwj = cp == 0x200D;
        if (runs.empty() || runs.back().emoji != e) runs.push_back({{}, e});
        runs.back().text.append(s.substr(at, i - at));
    }
    return runs;
}
}  // namespace

std::vector<SdlCanvas::Piece> SdlCanvas::pieces(std::string_view utf8, bool bold) {
    noticeNewFaces();
    std::vector<Piece> out;
    for (Run& r : splitRuns(utf8)) {
        if (r.emoji) {
            out.push_back({{std::move(r.text)}, true});
        } else {
            for (FontChain::Span& s : fonts_.spans(r.text, bold)) out.push_back({std::move(s), false});
        }
    }
    return out;
}

float SdlCanvas::pieceWidth(const Piece& p, float size, bool bold) {
    if (p.emoji) return size * 1.25f;
    auto key = std::make_pair(p.span.text, bold);
    if (auto it = widthCache_.find(key); it != widthCache_.end()) return it->second * size;
    TTF_Font* f = fonts_.font(p.span, kMeasurePx, bold);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, p.span.text.c_str(), &w, &h) != 0) return 0.55f * size * float(p.span.text.size());
    if (widthCache_.size() > kMaxCachedTexts * 4) widthCache_.clear();
    return (widthCache_[key] = float(w) / float(kMeasurePx)) * size;
}

void SdlCanvas::text(std::string_view utf8, Vec2 pos, float size, Color color, Align align, bool bold) {
    const std::vector<Piece> line = pieces(utf8, bold);
    if (line.empty()) return;
    if (line.size() == 1 && !line[0].emoji) return drawSpan(line[0].span, pos, size, color, align, bold);
    float total = 0;
    for (const Piece& p : line) total += pieceWidth(p, size, bold);
    float x = align == Align::Left ? pos.x : align == Align::Right ? pos.x - total : pos.x - total / 2;
    for (const Piece& p : line) {
        const float w = pieceWidth(p, size, bold);
        if (p.emoji) {
            emoji(p.span.text, {x + w / 2, pos.y}, size * 1.15f);
        } else {
            drawSpan(p.span, {x, pos.y}, size, color, Align::Left, bold);
        }
        x += w;
    }
}

float SdlCanvas::baselineBelowMiddle(const FontChain::Span& span, int px, bool bold) {
    TTF_Font* f = fonts_.font(span, px, bold);
    return f ? float(TTF_FontAscent(f)) - float(TTF_FontHeight(f)) / 2 : 0;
}

void SdlCanvas::drawSpan(const FontChain::Span& span, Vec2 pos, float size, Color color, Align align, bool bold) {
    float pxPerUnit = toPixels().scale();
    int px = std::clamp(int(std::lround(size * pxPerUnit)), 4, 220);
    Cached t = textTexture(span, px, bold);
    if (!t.tex) return;
    // Back to local units: the texture was rendered at px pixels per em.
    float w = float(t.w) / pxPerUnit, h = float(t.h) / pxPerUnit;
    float cx = align == Align::Left ? pos.x + w / 2 : align == Align::Right ? pos.x - w / 2 : pos.x;
    float cy = pos.y;
    if (span.face != 0) {
        // Faces differ in height: a fallback face sits on the main face's baseline.
        const FontChain::Span main{{}, 0};
        cy -= (baselineBelowMiddle(main, px, bold) - baselineBelowMiddle(span, px, bold)) / pxPerUnit;
    }
    texturedQuad(t, {cx, cy}, {w, h}, color);
}

float SdlCanvas::textWidth(std::string_view utf8, float size, bool bold) {
    float w = 0;
    for (const Piece& p : pieces(utf8, bold)) w += pieceWidth(p, size, bold);
    return w;
}

void SdlCanvas::emoji(std::string_view glyph, Vec2 center, float size) {
    Cached t = emojiTexture(std::string(glyph));
    if (!t.tex || t.h == 0) return;
    float aspect = float(t.w) / float(t.h);
    // The longer side gets the requested size: a 100 by 50 glyph at size 2 becomes 2 by 1.
    Vec2 s = aspect >= 1 ? Vec2{size, size / aspect} : Vec2{size * aspect, size};
    texturedQuad(t, center, s, Color{255, 255, 255, 255});
}

void SdlCanvas::clear(Color color) {
    flush();
    clipped_ = false;
    applyClip();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // SDL_RenderClear ignores the clip rectangle, so a limited clear fills the limit instead.
    // Blending is off meanwhile so that the colour replaces the old pixels rather than mixing with
    // them.
    if (limit_) {
        SDL_Rect r{limit_->x, limit_->y, limit_->w, limit_->h};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer_);
    }
}

void SdlCanvas::clipToPicture(bool on) {
    // Shapes queued so far belong to the old clip, so they are drawn before it changes.
    flush();
    clipped_ = on;
    applyClip();
}

void SdlCanvas::limitTo(const View::PixelRect* pixels) {
    flush();
    limit_.reset();
    if (pixels) limit_ = *pixels;
    applyClip();
}

// Reads view_ at the time of the call, so a later setView() does not move a clip already set.
void SdlCanvas::applyClip() {
    std::optional<SDL_Rect> clip;
    if (clipped_) {
        View::PixelRect p = view_.picture();
        clip = SDL_Rect{p.x, p.y, p.w, p.h};
    }
    if (limit_) {
        SDL_Rect l{limit_->x, limit_->y, limit_->w, limit_->h};
        SDL_Rect both;
        if (!clip) {
            clip = l;
        } else if (SDL_IntersectRect(&*clip, &l, &both)) {
            clip = both;
        } else {
            // No overlap must stay an empty rectangle, because leaving clip unset would pass null
            // and turn clipping off.
            clip = SDL_Rect{0, 0, 0, 0};
        }
    }
    if (clip && (clip->w <= 0 || clip->h <= 0)) clip = SDL_Rect{-1, -1, 1, 1};  // nothing: off the surface
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
}

}  // namespace tarvo
