#pragma once
// Where frames come from and go to. Two backends:
//   HeadlessBackend  no window, no display: a fixed 1/60 s frame, input only from scripts and
//                    tests, frames drawn only when asked (screenshots) on an offscreen surface
//                    with SDL's software renderer; or, made with drawsFrames, every frame whose
//                    picture changed is drawn there (frame statistics and benchmarks).
//   WindowBackend    an SDL window (SdlWindow.cpp): the picture letterboxed at any size,
//                    fullscreen on F11 and Alt+Enter, mouse and touch as the primary pointer,
//                    keys by SDL's names, the window's place kept in the user folder.

#include "platform/Canvas.h"
#include "platform/Input.h"
#include "platform/View.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const View& view() const = 0;
    // Moves pending window events into the queue; false once the player closed the window.
    virtual bool pollEvents(InputQueue& queue) = 0;
    // The duration of the frame that starts now, in seconds.
    virtual double frameTime() = 0;
    // Whether frames whose picture changed are drawn and shown (a window), or only on request.
    virtual bool showsFrames() const = 0;
    // Drawing one frame: begin, draw on canvas(), then present() or savePng().
    virtual Canvas& beginDraw() = 0;
    virtual void present() = 0;
    // Writes the frame drawn since beginDraw() as a PNG; false with a reason.
    virtual bool savePng(const std::filesystem::path& file, std::string& error) = 0;

    // Whether the shown picture must be drawn again although the scene is unchanged (the window
    // was uncovered); asking clears it.
    virtual bool takeRedraw() { return false; }
    // Whether what was presented stays on the surface until the next present (a software
    // renderer's surface), so a frame may be drawn again only where it changed.
    virtual bool keepsPicture() const { return false; }
    // Called after every frame: a window waits there until the next frame is due, or less when
    // input arrives, instead of spinning.
    virtual void waitNextFrame() {}
    // A key the window handles itself (fullscreen on F11 and Alt+Enter): true when it took it.
    virtual bool windowKey(const InputEvent&) { return false; }
    // The pointer's look: a hand over something that takes a press, else the arrow.
    virtual void setHandCursor(bool hand) { (void)hand; }
    // Whether the device can vibrate (none of the desktop's backends can).
    virtual bool canVibrate() const { return false; }
};

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(int pixelWidth = 540, int pixelHeight = 960, bool drawsFrames = false);
    ~HeadlessBackend() override;
    const View& view() const override { return view_; }
    bool pollEvents(InputQueue&) override { return true; }
    double frameTime() override { return 1.0 / 60.0; }
    bool showsFrames() const override { return drawsFrames_; }
    bool keepsPicture() const override { return true; }
    Canvas& beginDraw() override;
    void present() override;
    bool savePng(const std::filesystem::path& file, std::string& error) override;
    // The colour of a pixel of the last frame drawn (tests); black before any.
    Color pixel(int x, int y) const;
    // Every pixel of the last frame drawn, rows from the top, 0xAARRGGBB (tests); empty before any.
    std::vector<uint32_t> pixels() const;
    // Whether shapes that stand still are copied from textures, as in a software window (on by
    // default; tests compare with the shapes drawn as triangles).
    void cacheShapes(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    View view_;
    bool drawsFrames_;
    bool cacheShapes_ = true;
};

// Where the window opens and what it remembers.
struct WindowOptions {
    // The window's size in points; 0 × 0: the size kept from the last run, or one that fits the
    // display (at most 90 % of its usable height, 9:16).
    int width = 0;
    int height = 0;
    // The file that keeps the window's size, position and fullscreen state between runs (empty:
    // nothing is kept). Not written when the size was given.
    std::filesystem::path stateFile;
};

// The SDL window (resizable, HiDPI aware, vsync); null with a reason when no display.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string& error);

}  // namespace tarvo
