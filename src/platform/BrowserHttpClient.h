#pragma once
// The HTTP client of the browser build, over the browser's own requests (emscripten's fetch).
// send() queues the request (a delayed one waits in the queue until it is due); the browser
// answers between frames, and poll() runs the completions of the answered ones on the frame
// loop, as the desktop's client does. A page reaches only its own origin without further
// permission, so the cloud calls go to "/default/<function>" there (the cloud.sameOrigin
// setting, web/settings.json).

#include "platform/HttpClient.h"

#include <deque>
#include <memory>
#include <vector>

namespace tarvo {

class BrowserHttpClient final : public HttpClient {
public:
    BrowserHttpClient();
    ~BrowserHttpClient() override;
    BrowserHttpClient(const BrowserHttpClient&) = delete;
    BrowserHttpClient& operator=(const BrowserHttpClient&) = delete;

    void send(HttpRequest request, Completion done) override;
    void poll() override;
    size_t pending() const override;

    struct Transfer;  // one request from send() to its completion (internal)

private:
    void start(std::shared_ptr<Transfer> t);
    std::vector<std::shared_ptr<Transfer>> waiting_;  // delayed, not yet sent
    std::vector<std::shared_ptr<Transfer>> running_;
    // Shared with the browser's callbacks, which may arrive after the client is gone.
    std::shared_ptr<std::deque<std::shared_ptr<Transfer>>> answered_;
};

}  // namespace tarvo
