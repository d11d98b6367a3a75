#pragma once
// Plain-colour shapes drawn once into textures of their own, then blitted. SDL's software renderer
// fills an untextured triangle at a high cost per triangle, while it copies an upright texture of
// the same size as a block; most of a screen's rounded cards, circles, stars and ribbons stand
// still from frame to frame. A shape is known by its triangles in pixels relative to the whole
// pixel its box starts at, with their colours: the same shape moved by whole pixels is the same
// texture, and the texture lands on whole pixels, so the copy covers exactly the pixels the
// triangles would. A shape gets its texture the second time it is drawn in one place (what moves is
// never seen twice there). A shape on the move, new where it is, is copied from the texture of the
// same shape elsewhere, to the nearest pixel (half a pixel off at most, for as long as it moves);
// one that has none is drawn as triangles. The textures are dropped when the picture's size
// changes; when they hold as many pixels as a few pictures, those unused the longest make room.
// Shapes larger than the picture are always drawn as triangles.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace tarvo {

class SdlShapeCache {
public:
    explicit SdlShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlShapeCache() { clear(); }
    SdlShapeCache(const SdlShapeCache&) = delete;
    SdlShapeCache& operator=(const SdlShapeCache&) = delete;

    struct Placed {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // where it lands, in pixels
    };
    // The texture of these untextured triangles, made now if they were drawn before; none when
    // they are new (the caller draws them) or not worth a texture. Renders into a texture, so
    // the caller hands on what it queued first and sets its clip again after a make.
    Placed find(const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    // Whether the last find made a texture (and so changed the render target and clip on the way).
    bool made() const { return made_; }
    // The surface the shapes are drawn on: textures are dropped when its size changes.
    void setSurface(int width, int height);
    // A new picture begins: textures unused the longest go first when room is needed.
    void nextPicture() { ++picture_; }
    void clear();

private:
    // Frees the textures; the shapes seen stay known, so the next sight makes them again.
    void dropTextures();
    struct Entry {
        std::vector<uint32_t> shape;  // positions relative to the box's pixel (as bits), colours, indices
        Placed placed;
        uint64_t used = 0;  // the picture that drew it last
        std::vector<uint32_t> loose;  // the shape to a sixteenth of a pixel, relative to its box
        float originX = 0, originY = 0;  // the box's corner relative to the texture's pixel
    };
    static std::vector<uint32_t> looseShape(const SDL_Vertex* v, int count, const int* idx, int indexCount, float x0,
                                            float y0);
    // Frees the textures least recently used until `pixels` more fit; false when they do not,
    // without freeing what this picture or the last one used.
    bool makeRoom(int64_t pixels);
    Placed make(std::vector<uint32_t> shape, uint64_t key, int x, int y, int w, int h, const SDL_Vertex* v, int count,
                const int* idx, int indexCount);

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::unordered_map<uint64_t, uint64_t> loose_;  // hash of a loose shape -> its entry's key
    std::unordered_set<uint64_t> seen_;  // shapes drawn once so far
    int64_t pixels_ = 0;                 // in the textures
    uint64_t picture_ = 0;
    int surfaceW_ = 0, surfaceH_ = 0;
    bool made_ = false;
};

}  // namespace tarvo
