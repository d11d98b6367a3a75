#include "platform/SdlShapeCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvo {

namespace {
// Shapes seen once are forgotten past this many (a long animation must not grow the set).
constexpr size_t kMaxSeen = 16384;
// Shapes on the move are matched by their corners to this fraction of a pixel.
constexpr float kLooseSteps = 16;
// The textures hold at most this many pictures' pixels.
constexpr int64_t kPicturesKept = 8;
// A shape whose box is larger than the picture is drawn as triangles. (Large shapes pay the most:
// the renderer fills each triangle across its box, and a card's fan of triangles each span most
// of the card.)
constexpr double kLargestShare = 1.0;
// A plain upright rectangle is filled as a block by the renderer already: no texture pays.
bool plainRect(const SDL_Vertex* v, int count, int indexCount) {
    if (count != 4 || indexCount != 6) return false;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &v[0].color, sizeof v[0].color) != 0) return false;
    auto upright = [&](int a, int b) { return v[a].position.x == v[b].position.x || v[a].position.y == v[b].position.y; };
    return upright(0, 1) && upright(1, 2) && upright(2, 3) && upright(3, 0);
}

uint64_t hashOf(const std::vector<uint32_t>& shape) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes
    const auto* p = reinterpret_cast<const unsigned char*>(shape.data());
    for (size_t i = 0; i < shape.size() * sizeof(uint32_t); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
}  // namespace

void SdlShapeCache::setSurface(int width, int height) {
    if (width == surfaceW_ && height == surfaceH_) return;
    clear();
    surfaceW_ = width;
    surfaceH_ = height;
}

void SdlShapeCache::clear() {
    dropTextures();
    seen_.clear();
}

void SdlShapeCache::dropTextures() {
    for (auto& [k, e] : entries_) SDL_DestroyTexture(e.placed.texture);
    entries_.clear();
    loose_.clear();
    pixels_ = 0;
}

SdlShapeCache::Placed SdlShapeCache::find(const SDL_Vertex* v, int count, const int* idx, int indexCount) {
    made_ = false;
    if (count < 3 || plainRect(v, count, indexCount)) return {};
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
    }
    if (!(double(x1 - x0) * double(y1 - y0) <= kLargestShare * double(surfaceW_) * double(surfaceH_)))
        return {};  // large, or NaN
    const int px = int(std::floor(x0)), py = int(std::floor(y0));
    const int w = int(std::ceil(x1)) - px + 1, h = int(std::ceil(y1)) - py + 1;

    std::vector<uint32_t> shape;
    shape.reserve(size_t(count) * 3 + size_t(indexCount));
    auto bits = [](const auto& value) {
        uint32_t b;
        static_assert(sizeof value == sizeof b);
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    for (int i = 0; i < count; ++i) {
        // Exact: a float minus a whole number near it keeps every bit of its fraction.
        shape.push_back(bits(v[i].position.x - float(px)));
        shape.push_back(bits(v[i].position.y - float(py)));
        shape.push_back(bits(v[i].color));
    }
    for (int i = 0; i < indexCount; ++i) shape.push_back(uint32_t(idx[i]));
    const uint64_t key = hashOf(shape);
    if (auto it = entries_.find(key); it != entries_.end() && it->second.shape == shape) {
        it->second.used = picture_;
        Placed p = it->second.placed;
        p.x = px, p.y = py;
        return p;
    }
    std::vector<uint32_t> loose = looseShape(v, count, idx, indexCount, x0, y0);
    const uint64_t looseKey = hashOf(loose);
    if (seen_.insert(key).second) {
        if (seen_.size() > kMaxSeen) seen_.clear();
        // New here: a shape on the move. The same shape elsewhere serves, to the nearest pixel.
        if (auto it = loose_.find(looseKey); it != loose_.end()) {
            Entry& e = entries_.at(it->second);
            if (e.loose == loose) {
                e.used = picture_;
                Placed p = e.placed;
                p.x = int(std::lround(x0 - e.originX)), p.y = int(std::lround(y0 - e.originY));
                return p;
            }
        }
        return {};
    }
    Placed p = make(std::move(shape), key, px, py, w, h, v, count, idx, indexCount);
    if (p.texture) {
        Entry& e = entries_.at(key);
        e.loose = std::move(loose);
        e.originX = x0 - float(px), e.originY = y0 - float(py);
        loose_[looseKey] = key;
    }
    return p;
}

std::vector<uint32_t> SdlShapeCache::looseShape(const SDL_Vertex* v, int count, const int* idx, int indexCount, float x0,
                                                float y0) {
    std::vector<uint32_t> loose;
    loose.reserve(size_t(count) * 3 + size_t(indexCount));
    for (int i = 0; i < count; ++i) {
        loose.push_back(uint32_t(std::lround((v[i].position.x - x0) * kLooseSteps)));
        loose.push_back(uint32_t(std::lround((v[i].position.y - y0) * kLooseSteps)));
        uint32_t c;
        std::memcpy(&c, &v[i].color, sizeof c);
        loose.push_back(c);
    }
    for (int i = 0; i < indexCount; ++i) loose.push_back(uint32_t(idx[i]));
    return loose;
}

SdlShapeCache::Placed SdlShapeCache::make(std::vector<uint32_t> shape, uint64_t key, int x, int y, int w, int h,
                                          const SDL_Vertex* v, int count, const int* idx, int indexCount) {
    if (!makeRoom(int64_t(w) * h)) return {};  // drawn as triangles until room comes
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return {};
    made_ = true;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, tex);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The shape's own colours and alpha land in the texture as they are; blending happens once,
    // when the texture is copied onto the picture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    std::vector<SDL_Vertex> local(v, v + count);
    for (SDL_Vertex& p : local) p.position.x -= float(x), p.position.y -= float(y);
    SDL_RenderGeometry(renderer_, nullptr, local.data(), count, idx, indexCount);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Placed p{tex, x, y, w, h};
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
    for (const auto& [used, k] : byUse) {
        if (pixels_ + pixels <= budget || used + 1 >= picture_) break;  // what shows now stays
        Entry& e = entries_.at(k);
        SDL_DestroyTexture(e.placed.texture);
        pixels_ -= int64_t(e.placed.w) * e.placed.h;
        if (!e.loose.empty()) {
            auto l = loose_.find(hashOf(e.loose));
            if (l != loose_.end() && l->second == k) loose_.erase(l);
        }
        entries_.erase(k);
    }
    return pixels_ + pixels <= budget;
}

}  // namespace tarvo
