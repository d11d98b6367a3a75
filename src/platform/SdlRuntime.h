#pragma once
// SDL's stop for the binary: SDL is loaded and started when the game first needs it (a window, a
// picture drawn offscreen, the sound device: platform/SdlLibrary.h) and stops when the owner goes,
// so everything made after it (the game with its window) is gone before SDL stops.

namespace tarvo {

class SdlRuntime {
public:
    SdlRuntime() = default;
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;
};

}  // namespace tarvo
