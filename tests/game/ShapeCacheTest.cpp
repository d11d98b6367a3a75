// Shapes copied from their textures draw the picture the triangles draw: every screen and pop-up
// of the gallery, and the states around a level, drawn both ways on the software renderer, from
// the first frame the shapes are seen. Opaque shapes land on the same pixels in the same colours.
// Where shapes are not opaque the pictures may differ by a blend's rounding (kTolerance a
// channel), and more on thin lines: the seams inside a shape, where the renderer blends the colour
// twice when it fills the triangles straight onto the picture and once into the texture (the copy
// has no darker seam dots). So at most kSeamShare of the picture differs by more than the rounding
// (the most on any screen is 40 pixels of 518,400); shapes copied one pixel off differ on
// thousands.

#include "KitchenFixture.h"

#include <cstdlib>

namespace tarvo::test {
namespace {

constexpr int kTolerance = 2;
constexpr double kSeamShare = 0.001;

class ShapeCacheTest : public KitchenTest {
protected:
    HeadlessBackend& backend() { return dynamic_cast<HeadlessBackend&>(game->engine().backend()); }

    // Pixels of the two pictures that differ by more than the rounding of a blend.
    static size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int d = 0;
            for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
            differ += d > kTolerance;
        }
        return differ;
    }

    void expectSamePicture(const std::string& what) {
        SCOPED_TRACE(what);
        game->runFrames(3);
        backend().cacheShapes(false);
        game->engine().drawWhole();
        const std::vector<uint32_t> triangles = backend().pixels();
        backend().cacheShapes(true);
        // A shape gets its texture the first time it is drawn: the first frame is copied already,
        // as much as every frame after it.
        std::vector<DrawCounts> counts;
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            counts.push_back(game->engine().drawWhole());
            const std::vector<uint32_t> copied = backend().pixels();
            ASSERT_EQ(triangles.size(), copied.size());
            const size_t differ = differing(triangles, copied);
            EXPECT_LE(double(differ), kSeamShare * double(copied.size())) << differ << " pixels differ";
        }
        EXPECT_GT(counts.back().texturedTriangles, 0) << "the shapes were copied";
        EXPECT_EQ(counts.front().plainTriangles, counts.back().plainTriangles) << "triangles filled in the first frame";
    }
};

TEST_F(ShapeCacheTest, EveryScreenAndPopupLooksAsDrawnWithTriangles) {
    passDish(0, 0, 3, 0, 90);  // a dish ready to cook: the dish screen shows all it has
    eachScreen([&](const std::string& what) { expectSamePicture(what); });  // the level's screens below
}

TEST_F(ShapeCacheTest, ALevelAndItsHintsLookAsDrawnWithTriangles) {
    const char* steps[][2] = {
        {"country screen, tutorial hand", "frames 30"},
        {"dish screen, tutorial hand", "tap uiCountryGroup/content/tile0\nframes 30"},
        {"level, tutorial hand", "tap uiCountryMenus/content/row0\ntap uiNotice/card/play\nwait 4"},
        {"pass", "drag 0 3 0\nwait 2.2"},
    };
    ui().switchMainUi(ui().uiCountryGroup);
    for (auto& [what, lines] : steps) {
        ASSERT_EQ(script(lines), "") << what;
        expectSamePicture(what);
    }
}

}  // namespace
}  // namespace tarvo::test
