// The window backend: an SDL window with an accelerated renderer and vsync (software when no
// accelerated one exists, or when the machine has no graphics device to accelerate with), the
// mouse and the first finger as the primary pointer, Escape and the Android back key as the back
// key, typed text for the focused text input.

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarvo {

namespace {

// Whether the machine has a graphics device that can accelerate drawing. On Linux without a DRI
// device (a virtual display such as Xvfb, a container) every OpenGL renderer is a software
// rasterizer that takes about 100 ms to start and is slower per frame than SDL's own software
// renderer, which draws the same.
bool hasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    return std::filesystem::exists("/dev/dri", ec);
#else
    return true;
#endif
}

class WindowBackend final : public Backend {
public:
    ~WindowBackend() override {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(int w, int h, std::string& error) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        window_ = SDL_CreateWindow("Tarvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        if (hasGraphicsDevice()) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        } else {
            // Drawn straight into the window's pixels, not through an OpenGL texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        canvas_ = std::make_unique<SdlCanvas>(renderer_);
        updateSize();
        last_ = SDL_GetPerformanceCounter();
        SDL_StartTextInput();
        return true;
    }

    const View& view() const override { return view_; }

    bool pollEvents(InputQueue& q) override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: open = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSize();
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) q.push({InputEvent::Type::Pause, {}, {}});
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) q.push({InputEvent::Type::Resume, {}, {}});
                    break;
                case SDL_APP_WILLENTERBACKGROUND: q.push({InputEvent::Type::Pause, {}, {}}); break;
                case SDL_APP_DIDENTERFOREGROUND: q.push({InputEvent::Type::Resume, {}, {}}); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) q.pointerDown(toWorld(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) q.pointerUp(toWorld(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION: q.pointerMove(toWorld(e.motion.x, e.motion.y)); break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    if (finger_ == -1 && e.type == SDL_FINGERDOWN) finger_ = e.tfinger.fingerId;
                    if (e.tfinger.fingerId != finger_) break;
                    Vec2 p = view_.screenToWorld({e.tfinger.x * view_.pixelWidth, e.tfinger.y * view_.pixelHeight});
                    if (e.type == SDL_FINGERDOWN) q.pointerDown(p);
                    if (e.type == SDL_FINGERMOTION) q.pointerMove(p);
                    if (e.type == SDL_FINGERUP) {
                        q.pointerUp(p);
                        finger_ = -1;
                    }
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) q.back();
                    if (e.key.keysym.sym == SDLK_BACKSPACE) q.text("\b");
                    if (e.key.keysym.sym == SDLK_RETURN) q.push({InputEvent::Type::Submit, {}, {}});
                    break;
                case SDL_TEXTINPUT: q.text(e.text.text); break;
                default: break;
            }
        }
        return open;
    }

    double frameTime() override {
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = double(now - last_) / double(SDL_GetPerformanceFrequency());
        last_ = now;
        // A stall (a dragged window, a debugger) must not make the game jump.
        return std::clamp(dt, 1.0 / 240.0, 1.0 / 15.0);
    }

    bool showsFrames() const override { return true; }

    Canvas& beginDraw() override {
        canvas_->setView(view_);
        return *canvas_;
    }

    void present() override {
        SDL_RenderPresent(renderer_);
        // Without vsync the frames are paced to 60 per second here, instead of spinning.
        if (!vsync_) {
            const uint64_t frequency = SDL_GetPerformanceFrequency();
            const uint64_t due = lastPresent_ + frequency / 60;
            const uint64_t now = SDL_GetPerformanceCounter();
            if (lastPresent_ != 0 && now < due) SDL_Delay(Uint32((due - now) * 1000 / frequency));
            lastPresent_ = SDL_GetPerformanceCounter();
        }
    }

    bool savePng(const std::filesystem::path& file, std::string& error) override {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, view_.pixelWidth, view_.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) {
            error = SDL_GetError();
            return false;
        }
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
        if (!ok) error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        if (ok && IMG_SavePNG(s, file.string().c_str()) != 0) {
            error = "cannot write " + file.string() + ": " + IMG_GetError();
            ok = false;
        }
        SDL_FreeSurface(s);
        return ok;
    }

private:
    void updateSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int lw = 0, lh = 0;
        SDL_GetWindowSize(window_, &lw, &lh);
        view_.pixelWidth = std::max(1, w);
        view_.pixelHeight = std::max(1, h);
        scaleX_ = lw > 0 ? float(w) / float(lw) : 1.f;
        scaleY_ = lh > 0 ? float(h) / float(lh) : 1.f;
        canvas_->flushCache();
    }
    // Mouse positions come in window points; HiDPI output has more pixels than points.
    Vec2 toWorld(int x, int y) const { return view_.screenToWorld({float(x) * scaleX_, float(y) * scaleY_}); }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    View view_;
    float scaleX_ = 1, scaleY_ = 1;
    uint64_t last_ = 0;
    bool vsync_ = false;
    uint64_t lastPresent_ = 0;
    SDL_FingerID finger_ = -1;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(int w, int h, std::string& error) {
    auto b = std::make_unique<WindowBackend>();
    if (!b->open(w, h, error)) return nullptr;
    return b;
}

}  // namespace tarvo
