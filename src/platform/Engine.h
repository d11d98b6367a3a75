#pragma once
// The frame loop and the scene it runs. One Engine per game (the root object makes it and sets
// Engine::ins). Each frame:
//   1. time advances by the backend's frame time (1/60 s headless)
//   2. the window's events join the input queue; one pointer transition is handed out:
//      presses go to the topmost interactive node under the pointer, drags and the release to
//      the node that took the press; text to the focused text input; the back key to onBack;
//      the window going to the background and back to onPause. Keys: the window's own first
//      (fullscreen), then the focused text input (Return submits it, Backspace deletes, typed
//      characters are its text), then Node::onKey of the active nodes topmost first, then
//      onKey; an Escape that no one took goes to onEscape (to onBack when none is set), the
//      Android back key that no one took to onBack. The wheel
//      goes to Node::onWheel of the nodes under the pointer, topmost first
//   3. beforeScene(dt): the game's services (clock, HTTP, save loops, sound)
//   4. the scene steps: update() and routines of every active node, parents first
//   5. afterScene(dt), then removed nodes are freed; the pointer's hover is brought up to date
//      (after pointer events, and after a drawn frame: what lies under the pointer may have changed)
//   6. a window records what the scene draws and draws and shows it only when the picture
//      differs from the one shown (or the window asks for it); then it waits for the next frame
// Everything runs on this one thread; nothing here locks.

#include "platform/Backend.h"
#include "platform/FrameRecord.h"
#include "platform/FrameStats.h"
#include "platform/Input.h"
#include "platform/Node.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarvo {

class Drawables;
class TextInput;

class Engine {
public:
    static Engine* ins;

    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame; false once the window was closed or quit() was called.
    bool frame();
    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }

    Node& root() { return root_; }
    InputQueue& input() { return input_; }
    const PointerState& pointer() const { return pointer_; }
    const View& view() const { return backend_->view(); }
    Backend& backend() { return *backend_; }

    double time() const { return time_; }            // seconds since start
    double frameTime() const { return frameTime_; }  // duration of the current frame
    uint64_t frameCount() const { return frame_; }

    // The node that took the current press, and the focused text input (null when none).
    Node* pressedNode() const { return pressed_.get(); }
    Node* focusedNode() const { return focused_.get(); }
    // Gives the keys to a text input, as a tap on it does (a screen that opens on its field).
    void focus(TextInput& input);
    // The interactive node under a pointer that rests with no button down (null when none).
    Node* hoveredNode() const { return hovered_.get(); }

    // What the frame loop drew and skipped so far.
    const FrameStats& frameStats() const { return stats_; }
    // Whether the last frame was drawn and shown (false when its picture was the one shown).
    bool lastFrameDrawn() const { return lastDrawn_; }

    // The player's text size, handed to every canvas the scene draws on (1 to kMaxTextScale).
    static constexpr float kMaxTextScale = 1.5f;
    float textScale() const { return textScale_; }
    void setTextScale(float scale);
    // Called when the text size changed (the game keeps it on the device).
    std::function<void(float)> onTextScale;

    // The picture registry the scene's canvases draw named pictures from (set by the owner of
    // the art; none: named pictures draw nothing).
    Drawables* pictures = nullptr;
    // Draws the scene on a canvas (background first).
    void draw(Canvas& canvas);
    // Draws the current frame and writes it as a PNG.
    bool screenshot(const std::filesystem::path& file, std::string& error);
    // Draws the whole picture onto the backend now, as a screenshot does, and returns what went to
    // the renderer (the frame loop draws the next frame whole again).
    DrawCounts drawWhole();

    std::function<void(double)> beforeScene;
    std::function<void(double)> afterScene;
    std::function<void()> onBack;
    // An Escape that no node and no onKey took (a desktop has no back key: the game asks there).
    std::function<void()> onEscape;
    // A key no node took: true when the game handled it.
    std::function<bool(const InputEvent&)> onKey;
    // The app went to the background (true) or came back (false): the window lost or regained focus.
    std::function<void(bool paused)> onPause;
    // Drawn behind everything.
    std::function<void(Canvas&, const View&)> background;
    // Once, at the end of the first frame; `presented` tells whether it was shown in a window.
    std::function<void(bool presented)> firstFrameDone;

private:
    // Names the canvas's one dim layer (Canvas::setDimLayer) among the backdrops drawn.
    void chooseDimLayer(Canvas& canvas) const;
    void dispatch(const InputEvent& e);
    void dispatchKey(const InputEvent& e);
    void updateHover();
    void drawIfChanged(FrameStats::Clock::time_point start);
    // Whether this frame's picture waits for the next: see kCalmFrames in Engine.cpp.
    bool holdsBack() const;

    std::unique_ptr<Backend> backend_;
    Node root_{"root"};
    InputQueue input_;
    PointerState pointer_;
    Node::Ref pressed_;
    Node::Ref focused_;
    Node::Ref hovered_;
    bool pointerInside_ = false;  // a mouse rests on the picture (hover applies)
    bool handCursor_ = false;
    bool hoverDirty_ = false;     // the pointer moved, pressed, released or left this frame
    FrameRecord record_, shown_;
    View shownView_;
    bool shownAny_ = false;
    bool drawAll_ = false;  // the surface holds something else than the record shown (a screenshot)
    bool lastDrawn_ = false;
    bool lastPartly_ = false;  // the last frame was drawn only where it changed
    uint64_t calmFrames_ = 0;  // frames since the last input
    FrameStats stats_;
    float textScale_ = 1;
    double time_ = 0;
    double frameTime_ = 0;
    uint64_t frame_ = 0;
    bool quit_ = false;
};

}  // namespace tarvo
