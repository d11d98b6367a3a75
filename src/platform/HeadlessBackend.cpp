/*
 * Drawing goes into a memory surface through SDL's software renderer, set up by beginDraw when
 * first needed and then kept until destruction. Reading the picture back, as a PNG, one pixel or
 * all of them, first flushes the canvas and then SDL, because queued drawing is not yet in the
 * surface's memory. When SDL can't be had, beginDraw logs the reason and hands out nullCanvas, so
 * callers still get a canvas.
 */
#include "platform/Backend.h"

#include "platform/Log.h"
#include "platform/PngWriter.h"
#include "platform/SdlCanvas.h"

#include "platform/SdlCalls.h"

namespace tarvo {

struct HeadlessBackend::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    NullCanvas nullCanvas;
};

HeadlessBackend::HeadlessBackend(int w, int h, bool drawsFrames) : impl_(std::make_unique<Impl>()), drawsFrames_(drawsFrames) {
    view_.pixelWidth = std::max(1, w);
    view_.pixelHeight = std::max(1, h);
}

HeadlessBackend::~HeadlessBackend() {
    // Taken down in reverse order of making: the canvas uses the renderer, and the renderer draws
    // into the surface.
    impl_->canvas.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

Canvas& HeadlessBackend::beginDraw() {
    if (!impl_->renderer) {
        // The surface and renderer are made on the first screenshot: most headless runs never draw
        // (and never load SDL).
        if (std::string why; !SdlLibrary::load(why)) {
            Log::error("offscreen drawing is not available: " + why);
            return impl_->nullCanvas;
        }
        impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, view_.pixelWidth, view_.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
        if (!impl_->renderer) {
            Log::error(std::string("offscreen drawing is not available: ") + SDL_GetError());
            return impl_->nullCanvas;
        }
        impl_->canvas = std::make_unique<SdlCanvas>(impl_->renderer);
        impl_->canvas->cacheShapes(cacheShapes_);
    }
    impl_->canvas->setView(view_);
    return *impl_->canvas;
}

void HeadlessBackend::cacheShapes(bool on) {
    // Remembered for a canvas not made yet; beginDraw applies it on creation.
    cacheShapes_ = on;
    if (impl_->canvas) impl_->canvas->cacheShapes(on);
}

void HeadlessBackend::present() {
    if (!impl_->renderer) return;
    impl_->canvas->flush();
    SDL_RenderFlush(impl_->renderer);
}

bool HeadlessBackend::savePng(const std::filesystem::path& file, std::string& error) {
    if (!impl_->surface) {
        error = "nothing was drawn";
        return false;
    }
    impl_->canvas->flush();
    SDL_RenderFlush(impl_->renderer);
    SDL_Surface* s = impl_->surface;
    return PngWriter::write(file, static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, error);
}

Color HeadlessBackend::pixel(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    // Outside the picture, or before anything was drawn, the answer is opaque black, the same as a
    // pixel drawn black.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color{0, 0, 0, 255};
    impl_->canvas->flush();
    SDL_RenderFlush(impl_->renderer);
    // pitch is in bytes, so a quarter of it is the row step in pixels. With alpha in the top byte,
    // 0xFF102030 reads as red 16, green 32, blue 48, alpha 255.
    uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    return Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
}

}  // namespace tarvo

namespace tarvo {

std::vector<uint32_t> HeadlessBackend::pixels() const {
    SDL_Surface* s = impl_->surface;
    if (!s) return {};
    impl_->canvas->flush();
    SDL_RenderFlush(impl_->renderer);
    std::vector<uint32_t> out;
    out.reserve(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y) {
        // Copied row by row, as a row in memory may be longer than the picture is wide; such
        // padding is left out.
        const uint32_t* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

}  // namespace tarvo
