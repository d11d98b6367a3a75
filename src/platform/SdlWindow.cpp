// The window backend: an SDL window with an accelerated renderer and vsync (software when no
// accelerated one exists, or when the machine has no graphics device to accelerate with). The
// 9:16 picture is letterboxed in any window size; F11 and Alt+Enter switch desktop fullscreen. The mouse and the first finger are the primary pointer,
// mapped through the letterbox (WindowPointer); keys go to the game by SDL's names; typed text to
// the focused text input. The window's size, place and fullscreen state are kept between runs.
// Between frames the loop sleeps on the event queue until the next frame is due.

#include "platform/Backend.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/PngWriter.h"
#include "platform/SdlCanvas.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowPointer.h"

#include "platform/SdlCalls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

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

constexpr double kFramePeriod = 1.0 / 60.0;
constexpr double kShortestFrame = 1.0 / 240.0;

unsigned modsOf(uint16_t m) {
    unsigned out = kModNone;
    if (m & KMOD_CTRL) out |= kModCtrl;
    if (m & KMOD_SHIFT) out |= kModShift;
    if (m & KMOD_ALT) out |= kModAlt;
    return out;
}

constexpr const char* kNoDisplay = "no display: set DISPLAY or use --headless";

// A display to open the window on: on Linux an X or Wayland display, or a video driver chosen by
// name (checked before SDL looks, which would print its own complaints first).
bool displayNamed() {
#if !defined(__linux__) || defined(__ANDROID__)
    return true;
#endif
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// False for SDL's drivers that draw into memory only, unless the user chose one by name.
bool showsOnScreen(const char* driver) {
    if (!driver) return false;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return true;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

class WindowBackend final : public Backend {
public:
    ~WindowBackend() override {
        savePlacement();
        canvas_.reset();
        if (hand_) SDL_FreeCursor(hand_);
        if (arrow_) SDL_FreeCursor(arrow_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const WindowOptions& o, std::string& error) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (!displayNamed()) {
            error = kNoDisplay;
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        if (!showsOnScreen(SDL_GetCurrentVideoDriver())) {
            // SDL falls back to drawing off screen when it finds no display: a window nobody sees.
            error = kNoDisplay;
            return false;
        }
        WindowPlacement place = placement(o);
        int x = place.hasPosition ? place.x : int(SDL_WINDOWPOS_CENTERED);
        int y = place.hasPosition ? place.y : int(SDL_WINDOWPOS_CENTERED);
        window_ = SDL_CreateWindow("Tarvo", x, y, place.width, place.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        // Below this the picture is no longer legible: the window manager holds the window there.
        SDL_SetWindowMinimumSize(window_, WindowPlacement::kMinWidth, WindowPlacement::kMinHeight);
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
        canvas_ = std::make_unique<SdlCanvas>(renderer_);
        SDL_RendererInfo info;
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        canvas_->cacheShapes(software_);  // a graphics device fills triangles cheaply
        normal_ = place;
        if (place.fullscreen) setFullscreen(true);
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
                case SDL_WINDOWEVENT: windowEvent(e.window, q); break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    canvas_->flushCache();
                    redraw_ = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND: q.push({InputEvent::Type::Pause, {}, {}}); break;
                case SDL_APP_DIDENTERFOREGROUND: q.push({InputEvent::Type::Resume, {}, {}}); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) pointer_.down(q, view_, toPixels(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) pointer_.up(q, view_, toPixels(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION: pointer_.move(q, view_, toPixels(e.motion.x, e.motion.y)); break;
                case SDL_MOUSEWHEEL: {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    float dy = e.wheel.preciseY;
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                    pointer_.wheel(q, view_, toPixels(mx, my), dy);
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    if (finger_ == -1 && e.type == SDL_FINGERDOWN) finger_ = e.tfinger.fingerId;
                    if (e.tfinger.fingerId != finger_) break;
                    Vec2 p{e.tfinger.x * float(view_.pixelWidth), e.tfinger.y * float(view_.pixelHeight)};
                    if (e.type == SDL_FINGERDOWN) pointer_.down(q, view_, p);
                    if (e.type == SDL_FINGERMOTION) pointer_.move(q, view_, p);
                    if (e.type == SDL_FINGERUP) {
                        pointer_.up(q, view_, p);
                        pointer_.leave(q);  // a lifted finger hovers nothing
                        finger_ = -1;
                    }
                    break;
                }
                case SDL_KEYDOWN: {
                    const char* name = SDL_GetKeyName(e.key.keysym.sym);
                    if (name && *name) q.key(name, modsOf(e.key.keysym.mod), e.key.repeat != 0);
                    break;
                }
                case SDL_TEXTINPUT: q.text(e.text.text); break;
                default: break;
            }
        }
        return open;
    }

    double frameTime() override {
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = seconds(now - last_);
        last_ = now;
        // A stall (a dragged window, a debugger) must not make the game jump.
        return std::clamp(dt, kShortestFrame, 1.0 / 15.0);
    }

    void waitNextFrame() override {
        if (host::pacesFrames()) return;  // a page's animation frames come when they are due
        // Never sooner than the shortest frame (game time keeps up with real time); until the
        // next frame is due unless input arrives first.
        double since = seconds(SDL_GetPerformanceCounter() - last_);
        if (since < kShortestFrame) SDL_Delay(Uint32((kShortestFrame - since) * 1000.0 + 0.5));
        since = seconds(SDL_GetPerformanceCounter() - last_);
        if (since < kFramePeriod - 0.0005) SDL_WaitEventTimeout(nullptr, int((kFramePeriod - since) * 1000.0 + 0.5));
    }

    bool showsFrames() const override { return true; }

    // A software renderer draws on the window's surface, which keeps its pixels between presents;
    // other renderers' back buffers do not.
    bool keepsPicture() const override { return software_; }

    // Uncovered, or a font arrived that text drawn meanwhile lacked.
    bool takeRedraw() override { return std::exchange(redraw_, false) | canvas_->takeNewFaces(); }

    Canvas& beginDraw() override {
        canvas_->setView(view_);
        return *canvas_;
    }

    void present() override {
        canvas_->flush();
        SDL_RenderPresent(renderer_);
    }

    bool windowKey(const InputEvent& e) override {
        if (e.isKey("F11") || e.isKey("Return", kModAlt) || e.isKey("Keypad Enter", kModAlt)) {
            if (!e.repeat) setFullscreen(!fullscreen_);
            return true;
        }
        return false;
    }

    void setHandCursor(bool hand) override {
        if (!hand_) hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
    }

    bool savePng(const std::filesystem::path& file, std::string& error) override {
        canvas_->flush();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, view_.pixelWidth, view_.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) {
            error = SDL_GetError();
            return false;
        }
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
        if (!ok) error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        if (ok) ok = PngWriter::write(file, static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, error);
        SDL_FreeSurface(s);
        return ok;
    }

private:
    static double seconds(uint64_t ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }

    // The size and place the window opens at: given, kept from the last run, or fitting the display.
    WindowPlacement placement(const WindowOptions& o) {
        stateFile_ = o.stateFile;
        SDL_Rect usable{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(0, &usable);
        WindowPlacement::Area area{usable.x, usable.y, usable.w, usable.h};
        if (o.width > 0 && o.height > 0) {
            stateFile_.clear();  // a size given for one run (tests, screenshots) is not kept
            WindowPlacement p;
            p.width = o.width;
            p.height = o.height;
            return p;
        }
        if (!stateFile_.empty()) {
            std::string why;
            if (auto kept = WindowPlacement::load(stateFile_, why)) {
                std::vector<WindowPlacement::Area> displays;
                for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
                    SDL_Rect b;
                    if (SDL_GetDisplayBounds(i, &b) == 0) displays.push_back({b.x, b.y, b.w, b.h});
                }
                return WindowPlacement::restored(*kept, displays, area);
            }
            if (!why.empty()) Log::warn(why);
        }
        return WindowPlacement::fitting(area);
    }

    void savePlacement() {
        if (stateFile_.empty() || !window_) return;
        WindowPlacement p = normal_;
        p.fullscreen = fullscreen_;
        std::string why;
        if (!p.save(stateFile_, why)) Log::warn("the window's place is not kept: " + why);
    }

    void setFullscreen(bool on) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::warn(std::string("fullscreen is not available: ") + SDL_GetError());
            return;
        }
        fullscreen_ = on;
        updateSize();
    }

    void windowEvent(const SDL_WindowEvent& w, InputQueue& q) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: updateSize(); break;
            case SDL_WINDOWEVENT_EXPOSED: redraw_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: q.push({InputEvent::Type::Pause, {}, {}}); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: q.push({InputEvent::Type::Resume, {}, {}}); break;
            case SDL_WINDOWEVENT_LEAVE: pointer_.leave(q); break;
            default: break;
        }
        if (w.event == SDL_WINDOWEVENT_MOVED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The place to come back to is the window's own, not the fullscreen one.
            if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
                noteNormalPlace();
        }
    }

    // The place to open at next time. A window manager puts the frame where the window is asked
    // to open, while SDL reports the inner area's place: the frame's is kept, or the window
    // would creep down and right by its title bar and border at every launch.
    void noteNormalPlace() {
        int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;  // no frame
        normal_.x = x - left;
        normal_.y = y - top;
        SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
        normal_.hasPosition = true;
    }

    void updateSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int lw = 0, lh = 0;
        SDL_GetWindowSize(window_, &lw, &lh);
        View v;
        v.pixelWidth = std::max(1, w);
        v.pixelHeight = std::max(1, h);
        scaleX_ = lw > 0 ? float(w) / float(lw) : 1.f;
        scaleY_ = lh > 0 ? float(h) / float(lh) : 1.f;
        if (v != view_) {
            view_ = v;
            canvas_->flushCache();  // text is drawn at the pixel size of the picture
        }
    }
    // Mouse positions come in window points; HiDPI output has more pixels than points.
    Vec2 toPixels(int x, int y) const { return {float(x) * scaleX_, float(y) * scaleY_}; }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    View view_{0, 0};
    WindowPointer pointer_;
    WindowPlacement normal_;
    std::filesystem::path stateFile_;
    bool fullscreen_ = false;
    bool software_ = false;
    bool redraw_ = true;
    float scaleX_ = 1, scaleY_ = 1;
    uint64_t last_ = 0;
    SDL_FingerID finger_ = -1;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string& error) {
    if (!SdlLibrary::load(error)) return nullptr;
    auto b = std::make_unique<WindowBackend>();
    if (!b->open(options, error)) return nullptr;
    return b;
}

}  // namespace tarvo
