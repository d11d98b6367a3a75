#pragma once
// The frame loop and the scene it runs. One Engine per game (the root object makes it and sets
// Engine::ins). Each frame:
//   1. time advances by the backend's frame time (1/60 s headless)
//   2. the window's events join the input queue; one pointer transition is handed out:
//      presses go to the topmost interactive node under the pointer, drags and the release to
//      the node that took the press; text to the focused text input; the back key to onBack;
//      the window going to the background and back to onPause
//   3. beforeScene(dt): the game's services (clock, HTTP, save loops, sound)
//   4. the scene steps: update() and routines of every active node, parents first
//   5. afterScene(dt), then removed nodes are freed
//   6. a window draws and shows the frame
// Everything runs on this one thread; nothing here locks.

#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Node.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarvo {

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

    // Draws the scene on a canvas (background first).
    void draw(Canvas& canvas);
    // Draws the current frame and writes it as a PNG.
    bool screenshot(const std::filesystem::path& file, std::string& error);

    std::function<void(double)> beforeScene;
    std::function<void(double)> afterScene;
    std::function<void()> onBack;
    // The app went to the background (true) or came back (false): the window lost or regained focus.
    std::function<void(bool paused)> onPause;
    // Drawn behind everything.
    std::function<void(Canvas&, const View&)> background;
    // Once, at the end of the first frame; `presented` tells whether it was shown in a window.
    std::function<void(bool presented)> firstFrameDone;

private:
    void dispatch(const InputEvent& e);

    std::unique_ptr<Backend> backend_;
    Node root_{"root"};
    InputQueue input_;
    PointerState pointer_;
    Node::Ref pressed_;
    Node::Ref focused_;
    double time_ = 0;
    double frameTime_ = 0;
    uint64_t frame_ = 0;
    bool quit_ = false;
};

}  // namespace tarvo
