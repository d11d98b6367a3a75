#include "platform/SdlShapeCache.h"

#include "platform/TriangleFill.h"

#include "platform/SdlCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvo {

namespace {
// The textures hold this many pictures' pixels, and more only for what one picture shows.
constexpr int64_t kPicturesKept = 8;
constexpr int64_t kPicturesAtMost = 16;
// Shapes with a corner this far off the surface are drawn as triangles (their corners would not
// fit the renderer's whole numbers either).
constexpr float kFar = 1e6f;
uint64_t hashOf(const std::vector<int32_t>& shape) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes
    const auto* p = reinterpret_cast<const unsigned char*>(shape.data());
    for (size_t i = 0; i < shape.size() * sizeof(int32_t); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The shape's key holds, for each corner, its pixel x and y relative to the box's and its colour.
constexpr size_t kPerVertex = 3;

// The longest run of rows opaque from side to side: [top, bottom).
void solidRows(const uint32_t* pixels, int w, int h, int pitch, int& top, int& bottom) {
    top = bottom = 0;
    for (int y = 0, start = 0; y <= h; ++y) {
        bool solid = y < h;
        for (int x = 0; solid && x < w; ++x) solid = (pixels[ptrdiff_t(y) * pitch + x] >> 24) == 255;
        if (solid) continue;
        if (y - start > bottom - top) top = start, bottom = y;
        start = y + 1;
    }
}
}  // namespace

bool SdlShapeCache::plainRect(const SDL_Vertex* v, int count, int indexCount) {
    if (count != 4 || indexCount != 6) return false;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &v[0].color, sizeof v[0].color) != 0) return false;
    auto upright = [&](int a, int b) { return v[a].position.x == v[b].position.x || v[a].position.y == v[b].position.y; };
    return upright(0, 1) && upright(1, 2) && upright(2, 3) && upright(3, 0);
}

void SdlShapeCache::setSurface(int width, int height) {
    if (width == surfaceW_ && height == surfaceH_) return;
    clear();
    surfaceW_ = width;
    surfaceH_ = height;
}

void SdlShapeCache::clear() {
    for (auto& [k, e] : entries_) SDL_DestroyTexture(e.placed.texture);
    entries_.clear();
    pixels_ = 0;
}

SdlShapeCache::Placed SdlShapeCache::find(const SDL_Vertex* v, int count, const int* idx, int indexCount) {
    if (count < 3 || plainRect(v, count, indexCount)) return {};
    // The corners cut to whole pixels as the renderer cuts them (towards zero), and their box:
    // the renderer fills a pixel whose centre lies inside, so none at or past the last corner.
    std::vector<int32_t> corners;
    corners.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i)
        for (float c : {v[i].position.x, v[i].position.y}) {
            if (!(std::abs(c) < kFar)) return {};  // far off, or NaN
            corners.push_back(int32_t(c));
        }
    int x0 = corners[0], y0 = corners[1], x1 = x0, y1 = y0;
    for (size_t i = 2; i < corners.size(); i += 2) {
        x0 = std::min(x0, corners[i]), y0 = std::min(y0, corners[i + 1]);
        x1 = std::max(x1, corners[i]), y1 = std::max(y1, corners[i + 1]);
    }
    // The texture holds the part of the box on the surface (a dim layer may reach past it).
    const int px = std::max(x0, 0), py = std::max(y0, 0);
    const int w = std::min(x1, surfaceW_) - px, h = std::min(y1, surfaceH_) - py;
    if (w <= 0 || h <= 0) return {};

    std::vector<int32_t> shape;
    shape.reserve(size_t(count) * kPerVertex + size_t(indexCount) + 2);
    for (int i = 0; i < count; ++i) {
        shape.push_back(corners[size_t(i) * 2] - px);
        shape.push_back(corners[size_t(i) * 2 + 1] - py);
        int32_t colour;
        std::memcpy(&colour, &v[i].color, sizeof colour);
        shape.push_back(colour);
    }
    for (int i = 0; i < indexCount; ++i) shape.push_back(idx[i]);
    shape.push_back(w), shape.push_back(h);  // a shape cut by the surface's edge keeps what shows
    const uint64_t key = hashOf(shape);
    if (auto it = entries_.find(key); it != entries_.end() && it->second.shape == shape) {
        it->second.used = picture_;
        Placed p = it->second.placed;
        p.x = px, p.y = py;
        return p;
    }
    return make(std::move(shape), key, px, py, w, h, count, idx, indexCount);
}

SdlShapeCache::Placed SdlShapeCache::make(std::vector<int32_t> shape, uint64_t key, int x, int y, int w, int h,
                                          int count, const int* idx, int indexCount) {
    if (!makeRoom(int64_t(w) * h)) return {};  // drawn as triangles until room comes
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!tex) return {};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(tex);
        return {};
    }
    // The shape's own colours and alpha land in the texture as they are; blending happens once,
    // when the texture is copied onto the picture.
    for (int row = 0; row < h; ++row) std::memset(static_cast<char*>(pixels) + ptrdiff_t(row) * pitch, 0, size_t(w) * 4);
    std::vector<TriangleFill::Vertex> corners;
    corners.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) {
        SDL_Color c;
        std::memcpy(&c, &shape[i * kPerVertex + 2], sizeof c);
        corners.push_back({float(shape[i * kPerVertex]), float(shape[i * kPerVertex + 1]), c.r, c.g, c.b, c.a});
    }
    TriangleFill::fill({static_cast<uint32_t*>(pixels), w, h, pitch / 4}, corners.data(), idx, indexCount);
    Placed p{tex, x, y, w, h};
    solidRows(static_cast<const uint32_t*>(pixels), w, h, pitch / 4, p.solidTop, p.solidBottom);
    SDL_UnlockTexture(tex);
    pixels_ += int64_t(w) * h;
    Entry& e = entries_[key];
    if (e.placed.texture) {  // a different shape with the same hash: the newer one stays
        SDL_DestroyTexture(e.placed.texture);
        pixels_ -= int64_t(e.placed.w) * e.placed.h;
    }
    e = Entry{std::move(shape), p, picture_};
    return p;
}

bool SdlShapeCache::makeRoom(int64_t pixels) {
    const int64_t picture = int64_t(surfaceW_) * surfaceH_;
    if (pixels_ + pixels <= kPicturesKept * picture) return true;
    std::vector<std::pair<uint64_t, uint64_t>> byUse;  // last use, key
    byUse.reserve(entries_.size());
    for (const auto& [k, e] : entries_) byUse.emplace_back(e.used, k);
    std::sort(byUse.begin(), byUse.end());
    // Down to three quarters of the budget, so that a run of new shapes (a pop-up zooming in
    // makes new ones every frame) sorts the textures now and then, not for each shape.
    const int64_t target = kPicturesKept * picture / 4 * 3;
    for (const auto& [used, k] : byUse) {
        if (pixels_ + pixels <= target || used >= picture_) break;  // what shows now stays
        Entry& e = entries_.at(k);
        SDL_DestroyTexture(e.placed.texture);
        pixels_ -= int64_t(e.placed.w) * e.placed.h;
        entries_.erase(k);
    }
    // A picture of many large shapes (rays across the whole picture, each as large as its box)
    // may hold more than the budget by itself, up to a limit.
    return pixels_ + pixels <= kPicturesAtMost * picture;
}

}  // namespace tarvo
