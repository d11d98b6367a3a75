/*
 * Answers three fixed GET paths through a small HttpFront of its own. The constructor sets the
 * front up with answer() as its handler, start() runs it on thread_, and stop() ends that run and
 * joins. answer() is const and can also be called directly, with no port bound.
 */
#include "MetricsEndpoint.h"

namespace tarvo::server {
namespace {

HttpAnswer text(int status, std::string body) {
    HttpAnswer a{status, std::move(body)};
    a.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    return a;
}

}  // namespace

MetricsEndpoint::MetricsEndpoint(const ServerMetrics& metrics, ServerMetrics::Source sources, Ready ready)
    : metrics_(metrics), sources_(std::move(sources)), ready_(std::move(ready)) {
    HttpFrontOptions o;
    o.plain = true;  // and so loopback only
    o.workers = 1;
    o.eventThreads = 1;
    o.maxConnections = 64;
    o.limits.maxBodyBytes = 0;
    o.maxBufferedBytes = 1024 * 1024;
    // Every answer is made at once from counters in memory.
    o.runInline = [](const HttpRequest&) { return true; };
    o.refusalBody = [](int, const std::string& error) { return error + "\n"; };
    // The handler captures this, so the endpoint must stay at one address while front_ lives.
    front_ = std::make_unique<HttpFront>(std::move(o), [this](const HttpRequest& r) { return answer(r); }, nullptr);
}

MetricsEndpoint::~MetricsEndpoint() { stop(); }

int MetricsEndpoint::bind(const std::string& address, int port, std::string& error) {
    const int bound = front_->bind(address, port, error);
    if (bound < 0) error = "the metrics port: " + error;
    return bound;
}

void MetricsEndpoint::start() {
    // Needs a stop() between two starts: assigning over a joinable std::thread terminates the
    // process.
    thread_ = std::thread([this] { front_->run(); });
}

void MetricsEndpoint::stop() {
    // Never started or already stopped leaves nothing to join, so the destructor may follow an
    // explicit stop().
    if (!thread_.joinable()) return;
    front_->stop();
    thread_.join();
}

HttpAnswer MetricsEndpoint::answer(const HttpRequest& r) const {
    if (r.method != "GET") return text(405, "use GET\n");
    if (r.path == "/metrics") {
        HttpAnswer a = text(200, metrics_.render(sources_));
        a.headers = {{"Content-Type", "text/plain; version=0.0.4; charset=utf-8"}};
        return a;
    }
    if (r.path == "/healthz") return text(200, "ok\n");
    if (r.path == "/readyz") {
        std::string reason;
        // An empty ready_ counts as ready; it is tested first because calling an empty
        // std::function throws.
        return ready_ && !ready_(reason) ? text(503, "not ready: " + reason + "\n") : text(200, "ready\n");
    }
    return text(404, "GET /metrics, /healthz or /readyz\n");
}

}  // namespace tarvo::server
