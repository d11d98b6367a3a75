#pragma once
// What a canvas handed to its renderer: geometry calls, triangles with and without a texture, and
// the pixels they covered (within the clip). A software renderer's cost follows the untextured
// triangles and the pixels, not the calls.

#include <cstdint>

namespace tarvo {

struct DrawCounts {
    int calls = 0;
    int64_t texturedTriangles = 0;
    int64_t plainTriangles = 0;
    int64_t pixels = 0;

    DrawCounts& operator+=(const DrawCounts& o) {
        calls += o.calls;
        texturedTriangles += o.texturedTriangles;
        plainTriangles += o.plainTriangles;
        pixels += o.pixels;
        return *this;
    }
};

}  // namespace tarvo
