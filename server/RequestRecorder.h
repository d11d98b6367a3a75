#pragma once
// What happens after every answer: the request counted in the metrics and its line in the request
// log, as text ("GET tarvo-get-grade 200 0.123 ms") or as a JSON object per line (time, client,
// method, function, status, duration, bytes), for the requests at or above the log's level.
// Never a key, a header or a field.

#include "HttpFront.h"
#include "ServerMetrics.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo::server {

enum class LogFormat { Text, Json };

// Which requests get a line: every one, those refused or failed (status 400 and up), those
// failed (500 and up), none.
enum class RequestLogLevel { Info, Warn, Error, Off };

std::optional<LogFormat> logFormatNamed(std::string_view name);
std::optional<RequestLogLevel> logLevelNamed(std::string_view name);
std::string_view nameOf(RequestLogLevel level);

class RequestRecorder {
public:
    RequestRecorder(ServerMetrics& metrics, LogFormat format) : metrics_(metrics), format_(format) {}

    void record(const HttpExchange& e);
    void setLevel(RequestLogLevel level) { level_.store(level, std::memory_order_relaxed); }
    RequestLogLevel level() const { return level_.load(std::memory_order_relaxed); }

    // The line of one exchange (without its newline), in the format, written into `text`.
    using LineBuffer = char[256];
    static std::string_view line(LogFormat format, const HttpExchange& e, LineBuffer& text);

private:
    ServerMetrics& metrics_;
    const LogFormat format_;
    std::atomic<RequestLogLevel> level_{RequestLogLevel::Info};
};

}  // namespace tarvo::server
