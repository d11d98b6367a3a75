#pragma once
// The operators' port: GET /metrics (the Prometheus text format), /healthz (the process answers)
// and /readyz (the store and the rank index answer too), in plain HTTP on a loopback address, on
// its own small front (one event thread) apart from the clients' port, so a scrape neither waits
// behind clients nor is reachable by them.

#include "HttpFront.h"
#include "ServerMetrics.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tarvo::server {

class MetricsEndpoint {
public:
    // `ready` says whether the back ends answer; the reason in its argument when not.
    using Ready = std::function<bool(std::string& reason)>;

    MetricsEndpoint(const ServerMetrics& metrics, ServerMetrics::Source sources, Ready ready);
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // The port bound (0 picks a free one), or -1 with the reason: a loopback address only.
    int bind(const std::string& address, int port, std::string& error);
    // Serves on a thread of its own until stop().
    void start();
    void stop();

    // The answer to one request of the port.
    HttpAnswer answer(const HttpRequest& request) const;

private:
    const ServerMetrics& metrics_;
    ServerMetrics::Source sources_;
    Ready ready_;
    std::unique_ptr<HttpFront> front_;
    std::thread thread_;
};

}  // namespace tarvo::server
