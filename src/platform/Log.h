#pragma once
// Plain-text diagnostics. Every line goes to the current sink (standard error by default);
// the game's root object points the sink at the log file in the user folder, and tests
// capture lines with LogCapture. Never pass a secret to these functions.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

enum class LogLevel { Debug, Info, Warn, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void debug(std::string_view line) { write(LogLevel::Debug, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warn(std::string_view line) { write(LogLevel::Warn, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Replaces the sink and returns the previous one (an empty sink restores standard error).
    static Sink setSink(Sink sink);
    static const char* levelName(LogLevel level);
};

// Collects the log lines written while it lives; restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace tarvo
