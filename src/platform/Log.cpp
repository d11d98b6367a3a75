/*
 * Passes each log line to one sink shared by the whole process, or to standard error while the
 * sink is empty. A LogCapture swaps itself in and later puts back what it replaced, so nested
 * captures must end in the reverse order of their start.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace tarvo {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view line) {
    // The sink is copied under the lock but called outside it, so a sink that logs or calls
    // setSink() itself does not deadlock on the mutex.
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(level, line);
        return;
    }
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so it must be taken out before lines_ is destroyed.
    previous_ = Log::setSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_) {
        if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace tarvo
