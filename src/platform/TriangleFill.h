#pragma once
// Fills triangles into 32-bit ARGB pixels exactly as SDL's software renderer fills untextured
// geometry without blending: corners cut to whole pixels, a pixel taken when its centre lies
// inside (on an edge only for the top and left edges), colours interpolated by the same integer
// weights. The renderer walks every pixel of each triangle's box, which costs a card's fan of
// triangles many times the card's area; this walks only the rows and spans the triangles cover,
// so a shape's texture is made for about the price of writing its pixels once.

#include <cstdint>

namespace tarvo {

class TriangleFill {
public:
    struct Vertex {
        float x, y;              // in pixels of the target, y down
        uint8_t r, g, b, a;
    };
    struct Target {
        uint32_t* pixels;  // 0xAARRGGBB
        int width, height;
        int pitch;  // in pixels
    };
    // Fills each triangle of `indices` (three a triangle) over what the target holds.
    static void fill(const Target& target, const Vertex* vertices, const int* indices, int indexCount);

private:
    static void triangle(const Target& target, const Vertex& v0, const Vertex& v1, const Vertex& v2);
};

}  // namespace tarvo
