#pragma once
// Where frames come from and go to. Two backends:
//   HeadlessBackend  no window, no display: a fixed 1/60 s frame, input only from scripts and
//                    tests, frames drawn only when asked (screenshots) on an offscreen surface
//                    with SDL's software renderer.
//   WindowBackend    an SDL window with vsync (paced to 60 frames a second without it), mouse
//                    and touch as the primary pointer, Escape and the Android back key as the
//                    back key (SdlWindow.cpp).

#include "platform/Canvas.h"
#include "platform/Input.h"
#include "platform/View.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tarvo {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const View& view() const = 0;
    // Moves pending window events into the queue; false once the player closed the window.
    virtual bool pollEvents(InputQueue& queue) = 0;
    // The duration of the frame that starts now, in seconds.
    virtual double frameTime() = 0;
    // Whether every frame is drawn and shown (a window), or only on request (headless).
    virtual bool showsFrames() const = 0;
    // Drawing one frame: begin, draw on canvas(), then present() or savePng().
    virtual Canvas& beginDraw() = 0;
    virtual void present() = 0;
    // Writes the frame drawn since beginDraw() as a PNG; false with a reason.
    virtual bool savePng(const std::filesystem::path& file, std::string& error) = 0;
};

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(int pixelWidth = 540, int pixelHeight = 960);
    ~HeadlessBackend() override;
    const View& view() const override { return view_; }
    bool pollEvents(InputQueue&) override { return true; }
    double frameTime() override { return 1.0 / 60.0; }
    bool showsFrames() const override { return false; }
    Canvas& beginDraw() override;
    void present() override {}
    bool savePng(const std::filesystem::path& file, std::string& error) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    View view_;
};

// The SDL window (portrait, resizable, HiDPI aware, vsync); null with a reason when no display.
std::unique_ptr<Backend> makeWindowBackend(int pixelWidth, int pixelHeight, std::string& error);

}  // namespace tarvo
