// tarvo-icon: draws the game's icon (screens/AppIcon) at a size, on a transparent square, as PNG.
// The build makes the launcher's icons of every size with it.

#include "platform/Backend.h"
#include "platform/OptionParser.h"
#include "screens/AppIcon.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace tarvo;
    std::string out;
    int size = 256;
    OptionParser opts("tarvo-icon", "draws the game's icon as a square PNG with a transparent ground");
    opts.integer("--size", size, 8, 4096, "PX", "the side of the square; default 256")
        .positional(out, "OUT.png", "the picture to write")
        .required();
    std::string error;
    if (!opts.parse(argc, argv, error)) return opts.fail(error);
    if (opts.helpAsked()) return opts.printHelp();

    HeadlessBackend backend(size, size);
    Canvas& canvas = backend.beginDraw();
    // The square's own coordinates, -1..1 on both axes: the view maps world units to pixels
    // around the centre, so one unit is half the side in world units.
    const float unit = float(size) / 2 / backend.view().pixelsPerUnit();
    canvas.setTransform({unit, 0, 0, unit, 0, 0});
    canvas.clear(Color{0, 0, 0, 0});
    drawAppIcon(canvas, {{0, 0}, {2, 2}}, size >= 32);
    if (!backend.savePng(out, error)) {
        std::fprintf(stderr, "tarvo-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
