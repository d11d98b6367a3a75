/*
 * Turns a finished exchange into a count in the metrics and, when its status reaches the log's
 * level, one line for the request log. record() counts first and asks the level second, so a quiet
 * log still leaves the metrics complete. Method, path and peer address pass through methodOf,
 * functionOf and clientOf, which put "?" in place of anything outside a small alphabet and a
 * length limit; line() relies on that to paste them between JSON quotes without escaping. The line
 * is built in a buffer on the caller's stack, so record() allocates nothing here for it.
 */
#include "RequestRecorder.h"

#include "RequestLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace tarvo::server {
namespace {

constexpr std::string_view kPrefix = "/default/";

// The function a request named, as it may appear in a log line: "?" for anything else.
std::string_view functionOf(const HttpRequest* req) {
    std::string_view function;
    if (req && req->path.size() > kPrefix.size() && req->path.compare(0, kPrefix.size(), kPrefix) == 0)
        function = std::string_view(req->path).substr(kPrefix.size());
    // "/default/tarvo-get-grade" gives "tarvo-get-grade"; a digit, a slash or a quote after the
    // prefix gives "?". An empty rest covers both a null request and a path that is the bare
    // prefix.
    if (function.empty() || function.size() > 40 ||
        function.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") != std::string_view::npos)
        return "?";
    return function;
}

std::string_view methodOf(const HttpRequest* req) {
    if (!req || req->method.empty() || req->method.size() > 8 ||
        req->method.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        return "?";
    return req->method;
}

// The address as the front wrote it (digits, hex letters, '.', ':'): safe in a line as it is.
std::string_view clientOf(const HttpExchange& e) {
    const std::string& c = e.peer;
    if (c.empty() || c.size() > 45 || c.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos) return "?";
    return c;
}

// Now in UTC with milliseconds: 2027-01-04T19:30:00.123Z.
struct UtcNow {
    char text[64];
};
UtcNow utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    UtcNow out;
    std::snprintf(out.text, sizeof out.text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return out;
}

// A 404 is wanted at Info and Warn but not at Error; a 500 is wanted at all three.
bool wanted(RequestLogLevel level, int status) {
    switch (level) {
    case RequestLogLevel::Info: return true;
    case RequestLogLevel::Warn: return status >= 400;
    case RequestLogLevel::Error: return status >= 500;
    case RequestLogLevel::Off: return false;
    }
    return true;
}

}  // namespace

std::optional<LogFormat> logFormatNamed(std::string_view name) {
    if (name == "text") return LogFormat::Text;
    if (name == "json") return LogFormat::Json;
    return std::nullopt;
}

std::optional<RequestLogLevel> logLevelNamed(std::string_view name) {
    // Names are compared through nameOf, so parsing and printing share one spelling. A new level
    // has to join this list as well, or its name is refused.
    for (const auto level : {RequestLogLevel::Info, RequestLogLevel::Warn, RequestLogLevel::Error, RequestLogLevel::Off})
        if (name == nameOf(level)) return level;
    return std::nullopt;
}

std::string_view nameOf(RequestLogLevel level) {
    switch (level) {
    case RequestLogLevel::Info: return "info";
    case RequestLogLevel::Warn: return "warn";
    case RequestLogLevel::Error: return "error";
    case RequestLogLevel::Off: return "off";
    }
    return "info";
}

std::string_view RequestRecorder::line(LogFormat format, const HttpExchange& e, LineBuffer& text) {
    const std::string_view method = methodOf(e.request), function = functionOf(e.request);
    int n;
    if (format == LogFormat::Text) {
        n = std::snprintf(text, sizeof text, "%.*s %.*s %d %.3f ms", static_cast<int>(method.size()), method.data(),
                          static_cast<int>(function.size()), function.data(), e.status, e.ms);
    } else {
        const std::string_view client = clientOf(e);
        // The temporary from utcNow() lives until the whole call ends, so its text is still there
        // when snprintf reads it.
        n = std::snprintf(text, sizeof text,
                          "{\"time\":\"%s\",\"client\":\"%.*s\",\"method\":\"%.*s\",\"function\":\"%.*s\","
                          "\"status\":%d,\"duration_ms\":%.3f,\"bytes\":%zu}",
                          utcNow().text, static_cast<int>(client.size()), client.data(),
                          static_cast<int>(method.size()), method.data(), static_cast<int>(function.size()),
                          function.data(), e.status, e.ms, e.bytes);
    }
    // snprintf returns the length it wanted, which can exceed the buffer, or a negative number on
    // failure. The clamp keeps the view within 0 to 255 characters, the last byte being the
    // terminator.
    return std::string_view(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

void RequestRecorder::record(const HttpExchange& e) {
    metrics_.record(ServerMetrics::functionSlot(functionOf(e.request)), e.status, e.ms);
    if (!wanted(level(), e.status)) return;
    LineBuffer text;
    requestlog::add(line(format_, e, text));
}

}  // namespace tarvo::server
