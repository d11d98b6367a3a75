#pragma once
// Plain-colour shapes drawn once into textures of their own, then blitted. SDL's software renderer
// fills an untextured triangle at a high cost per triangle (it walks the triangle's whole box, and a
// card's fan of triangles each span most of the card), while it copies an upright texture of the
// same size as a block; most of a screen's rounded cards, circles, stars and ribbons stand still
// from frame to frame, and many repeat. The renderer cuts every corner to whole pixels before it
// fills, so a shape's pixels follow from its corners' whole pixels relative to its box and its
// colours: that is its key, and the same shape anywhere its corners cut alike is the same texture,
// landing on whole pixels, so the copy covers exactly the pixels the triangles would. The texture
// is filled by TriangleFill (platform/TriangleFill.h), pixel for pixel as the renderer fills the
// triangles, at about the cost of writing the shape's pixels once, so a shape gets its texture the
// first time it is drawn, a shape on the move included. The textures are dropped when the
// picture's size changes; when they hold as many pixels as a few pictures, those unused the longest
// make room. A texture holds what of its shape lies on the surface. The rows of a texture that are
// opaque from side to side are known, so that the copy blends only where it must.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
        // The rows of the texture, from solidTop up to solidBottom, that are opaque from side to
        // side (the middle of a card): those may be copied without blending.
        int solidTop = 0, solidBottom = 0;
    };
    // Whether the triangles are one upright rectangle in one colour (the renderer fills those as
    // a block: no texture pays).
    static bool plainRect(const SDL_Vertex* vertices, int count, int indexCount);
    // The texture of these untextured triangles, made now if need be; none when they are not
    // worth a texture (a plain upright rectangle, a shape off the surface) or no room is left for
    // one (the caller draws the triangles).
    Placed find(const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    // The surface the shapes are drawn on: textures are dropped when its size changes.
    void setSurface(int width, int height);
    // A new picture begins: textures unused the longest go first when room is needed.
    void nextPicture() { ++picture_; }
    void clear();

private:
    struct Entry {
        std::vector<int32_t> shape;  // corners' pixels relative to the texture's, colours, indices, size
        Placed placed;
        uint64_t used = 0;  // the picture that drew it last
    };
    // Frees the textures least recently used until `pixels` more fit; false when they do not,
    // without freeing what this picture used.
    bool makeRoom(int64_t pixels);
    Placed make(std::vector<int32_t> shape, uint64_t key, int x, int y, int w, int h, int count, const int* idx,
                int indexCount);

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> entries_;
    int64_t pixels_ = 0;  // in the textures
    uint64_t picture_ = 0;
    int surfaceW_ = 0, surfaceH_ = 0;
};

}  // namespace tarvo
