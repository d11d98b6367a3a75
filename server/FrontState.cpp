/*
 * Holds the limits the event threads share and turns a request into its reply. Budget checks,
 * warnings and trims are settled between threads by compare-exchange instead of a lock. answer()
 * runs the handler on the calling thread, which is the event loop itself for inline requests.
 */
#include "FrontState.h"

#include "EventLoop.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace tarvo::server {

FrontState::~FrontState() {
    if (listenFd >= 0) ::close(listenFd);
}

bool FrontState::reserve(size_t bytes, bool force) {
    if (force) {
        // Taken without a check, so the total may pass the maximum; unforced calls asking for
        // bytes then fail until enough is given back.
        buffered += bytes;
        return true;
    }
    size_t now = buffered.load();
    do {
        if (now + bytes > options.maxBufferedBytes) return false;
    } while (!buffered.compare_exchange_weak(now, now + bytes));
    return true;
}

void FrontState::warn(const char* what) {
    const auto now = Clock::now().time_since_epoch().count();
    auto last = lastFdWarning.load();
    const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
    // Of threads arriving together after the gap, the one whose exchange succeeds prints.
    if (now - last < gap || !lastFdWarning.compare_exchange_strong(last, now)) return;
    std::fprintf(stderr, "tarvo-server: %s (%d connections open); new clients wait\n", what, connections.load());
    std::fflush(stderr);
}

std::string FrontState::refusal(int status, const std::string& error) const {
    return options.refusalBody ? options.refusalBody(status, error) : std::string();
}

HttpReply FrontState::answer(const HttpRequest& request, bool keepAlive) {
    HttpAnswer a;
    const auto start = Clock::now();
    try {
        a = handler(request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "request handler failed: %s\n", e.what());
        a = {500, refusal(500, "internal error")};
    } catch (...) {
        a = {500, refusal(500, "internal error")};
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Read before the body is moved into the reply; a HEAD reply still gets this length, while its
    // log entry says 0.
    const size_t length = a.shared ? a.shared->size() : a.body.size();
    // A HEAD is answered whatever the handler made of it, always without the body: a body after
    // it would be read by the client as the next answer on the connection.
    const bool head = request.method == "HEAD";
    if (logger) logger({&request, request.peer, a.status, ms, head ? 0 : length});
    if (head) return httpHeadReply(a.status, length, keepAlive, a.headers);
    return a.shared ? httpReply(a.status, std::move(a.shared), keepAlive, a.headers)
                    : httpReply(a.status, std::move(a.body), keepAlive, a.headers);
}

void FrontState::trimAfterBurst() {
    constexpr int kBurst = 256;
    constexpr auto kGap = std::chrono::seconds(2);
    if (closedSinceTrim.load(std::memory_order_relaxed) < kBurst) return;
    const auto now = Clock::now().time_since_epoch().count();
    // Returning early keeps the count: 300 closed one second after a trim stay counted, and a call
    // after two seconds trims.
    auto last = lastTrim.load();
    if (now - last < std::chrono::duration_cast<Clock::duration>(kGap).count() ||
        !lastTrim.compare_exchange_strong(last, now))
        return;
    closedSinceTrim = 0;
    ::malloc_trim(0);
}

void FrontState::wakeLoops() {
    std::lock_guard lock(loopsMutex);
    for (auto& loop : loops) loop->wake();
}

}  // namespace tarvo::server
