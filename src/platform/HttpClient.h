#pragma once
// Asynchronous HTTP(S). Requests run in the background; poll() is called once per frame by the
// frame loop and delivers every finished request's completion on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tarvo {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    double timeoutSeconds = 15;
    // Sent no sooner than this long (real time) after send(): a retry's pause. The time-out
    // counts from the sending.
    double delaySeconds = 0;
};

struct HttpResponse {
    // 0 when no answer arrived (connection refused, time-out, TLS failure); then error says why.
    long status = 0;
    std::string body;
    std::string error;
    double retryAfterSeconds = 0;  // the answer's Retry-After, when it gave one in seconds
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, Completion done) = 0;
    // Advances the transfers and runs the completions of finished ones.
    virtual void poll() = 0;
    // Number of requests not yet completed.
    virtual size_t pending() const = 0;
};

}  // namespace tarvo
