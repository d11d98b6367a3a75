#pragma once
// SDL's start and stop for the binary: SDL starts (no subsystem yet; the window backend starts
// video, the audio device its own) when the owner is made and stops when it goes, so everything
// made after it (the game with its window) is gone before SDL stops.

#include <string>

namespace tarvo {

class SdlRuntime {
public:
    SdlRuntime();
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    bool ok() const { return ok_; }
    // SDL's reason when it could not start.
    const std::string& error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

}  // namespace tarvo
