#pragma once
// Frame-stepped routines: C++20 coroutines that wait on the main thread.
//
//   Routine blink(Label* label) {            // parameters by value, never by reference
//       for (;;) {
//           label->hide();
//           co_await waitSeconds(0.5);
//           label->show();
//           co_await nextFrame();
//       }
//   }
//   node.routines().start(blink(&label));    // owned by node: hiding or removing it stops it
//
// A routine runs at once up to its first co_await when started. Each frame its owner's
// Routines::step resumes the routines whose wait is over; a wait started during frame N is
// counted from frame N+1, so waitSeconds(2) at 60 frames per second resumes 120 frames later.
// Stopping a routine (its owner hidden or destroyed) destroys its frame; a routine may stop
// itself or destroy its owner while it runs: the frame is then freed once it suspends.
//
// g++ 12 pitfalls: never co_await an expression that builds a capturing lambda, and never make
// a capturing lambda a coroutine. Name lambdas first, pass everything by value.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvo {

class Routine {
public:
    struct promise_type {
        double secondsLeft = 0;
        int framesLeft = 0;
        uint64_t waitFrom = 0;  // frame in which the current wait began
        const bool* cutShort = nullptr;  // a seconds wait also ends once this turns true
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// The frame counter and frame time the routines see; the frame loop sets them.
struct FrameTime {
    static uint64_t frame();
    static void setFrame(uint64_t f);
};

struct WaitSeconds {
    double seconds;
    const bool* cutShort = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitFrames {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(double s) { return {s}; }
// Waits `s` seconds, or less: the wait ends on the first frame that finds *flag true (the flag
// must outlive the wait; its owner stopping the routine first is the usual way).
inline WaitSeconds waitSecondsOr(double s, const bool* flag) { return {s, flag}; }
inline WaitFrames nextFrame() { return {1}; }
inline WaitFrames waitFrames(int n) { return {n}; }

// The routines one object owns.
class Routines {
public:
    Routines() = default;
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the routine up to its first wait and keeps it when it is not finished yet.
    void start(Routine routine);
    // Resumes every routine whose wait is over; dt is the frame's duration in seconds.
    void step(double dt);
    void stopAll();
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }

private:
    // Resumes h; false when this Routines object was destroyed meanwhile.
    bool resume(Routine::Handle h);
    std::vector<Routine::Handle> list_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tarvo
