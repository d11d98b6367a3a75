#include "platform/Routine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tarvo {

namespace {
uint64_t gFrame = 0;
// The routine being resumed right now, and whether someone stopped it meanwhile.
Routine::Handle gCurrent;
bool gCurrentStopped = false;
}  // namespace

uint64_t FrameTime::frame() { return gFrame; }
void FrameTime::setFrame(uint64_t f) { gFrame = f; }

void Routine::promise_type::unhandled_exception() {
    std::fputs("tarvo: an exception escaped a frame-stepped routine\n", stderr);
    std::abort();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.secondsLeft = seconds;
    p.framesLeft = 0;
    p.waitFrom = gFrame;
    p.cutShort = cutShort;
}

void WaitFrames::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.secondsLeft = 0;
    p.framesLeft = frames < 1 ? 1 : frames;
    p.waitFrom = gFrame;
    p.cutShort = nullptr;
}

Routines::~Routines() {
    stopAll();
    *alive_ = false;
}

static void destroyOrDefer(Routine::Handle h) {
    if (h == gCurrent) {
        gCurrentStopped = true;  // freed by resume() once it suspends
    } else {
        h.destroy();
    }
}

void Routines::stopAll() {
    auto list = std::move(list_);
    list_.clear();
    for (auto h : list) destroyOrDefer(h);
}

bool Routines::resume(Routine::Handle h) {
    auto alive = alive_;
    Routine::Handle outer = gCurrent;
    bool outerStopped = gCurrentStopped;
    gCurrent = h;
    gCurrentStopped = false;
    h.resume();
    bool stopped = gCurrentStopped;
    gCurrent = outer;
    gCurrentStopped = outerStopped;
    if (stopped) {
        h.destroy();  // already taken off its list by whoever stopped it
        return *alive;
    }
    if (!*alive) {
        // The owner went away while the routine ran, without stopping it (cannot happen: the
        // destructor stops every routine), so nothing is left to do.
        return false;
    }
    if (h.done()) {
        auto it = std::find(list_.begin(), list_.end(), h);
        if (it != list_.end()) list_.erase(it);
        h.destroy();
    }
    return true;
}

void Routines::start(Routine routine) {
    Routine::Handle h = routine.release();
    assert(h && "Routines::start needs a routine object (a function returning Routine)");
    list_.push_back(h);
    resume(h);
}

void Routines::step(double dt) {
    if (list_.empty()) return;
    auto snapshot = list_;
    for (auto h : snapshot) {
        if (std::find(list_.begin(), list_.end(), h) == list_.end()) continue;  // stopped meanwhile
        auto& p = h.promise();
        if (p.waitFrom >= gFrame) continue;  // the wait began this frame
        if (p.framesLeft > 0) {
            if (--p.framesLeft > 0) continue;
        } else {
            p.secondsLeft -= dt;
            if (p.secondsLeft > 1e-6 && !(p.cutShort && *p.cutShort)) continue;
        }
        if (!resume(h)) return;
    }
}

}  // namespace tarvo
