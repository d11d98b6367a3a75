#include "platform/SdlShapeCache.h"

#include "platform/TriangleFill.h"

#include "platform/SdlCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvo {

namespace {
// The textures hold at most this many pictures' pixels.
constexpr int64_t kPicturesKept = 8;
// A shape whose box is larger than the picture is drawn as triangles.
constexpr double kLargestShare = 1.0;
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
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
    }
    if (!(double(x1 - x0) * double(y1 - y0) <= kLargestShare * double(surfaceW_) * double(surfaceH_)))
        return {};  // large, or NaN
    const int px = int(std::floor(x0)), py = int(std::floor(y0));
    // The renderer fills a pixel whose centre lies inside: none at or past the last corner's pixel.
    const int w = int(std::floor(x1)) - px, h = int(std::floor(y1)) - py;
    if (w <= 0 || h <= 0) return {};

    std::vector<int32_t> shape;
    shape.reserve(size_t(count) * kPerVertex + size_t(indexCount));
    for (int i = 0; i < count; ++i) {
        shape.push_back(int32_t(std::floor(v[i].position.x)) - px);
        shape.push_back(int32_t(std::floor(v[i].position.y)) - py);
        int32_t colour;
        std::memcpy(&colour, &v[i].color, sizeof colour);
        shape.push_back(colour);
    }
    for (int i = 0; i < indexCount; ++i) shape.push_back(idx[i]);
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
    const int64_t budget = kPicturesKept * int64_t(surfaceW_) * surfaceH_;
    if (pixels_ + pixels <= budget) return true;
    std::vector<std::pair<uint64_t, uint64_t>> byUse;  // last use, key
    byUse.reserve(entries_.size());
    for (const auto& [k, e] : entries_) byUse.emplace_back(e.used, k);
    std::sort(byUse.begin(), byUse.end());
    // Down to three quarters of the budget, so that a run of new shapes (a pop-up zooming in
    // makes new ones every frame) sorts the textures now and then, not for each shape.
    const int64_t target = budget / 4 * 3;
    for (const auto& [used, k] : byUse) {
        if (pixels_ + pixels <= target || used + 1 >= picture_) break;  // what shows now stays
        Entry& e = entries_.at(k);
        SDL_DestroyTexture(e.placed.texture);
        pixels_ -= int64_t(e.placed.w) * e.placed.h;
        entries_.erase(k);
    }
    return pixels_ + pixels <= budget;
}

}  // namespace tarvo
