#pragma once
// What the event threads and the workers of one HttpFront share: its options and handler, the
// TLS settings, the listening socket, the connection count and cap, the buffer budget, the stop.

#include "HttpConnection.h"
#include "HttpFront.h"
#include "TlsContext.h"
#include "WorkerPool.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarvo::server {

class EventLoop;

struct FrontState {
    using Clock = std::chrono::steady_clock;

    HttpFrontOptions options;
    ConnectionSettings connection;
    HttpFront::Handler handler;
    HttpFront::Logger logger;
    TlsContext tls;
    int listenFd = -1;
    std::atomic<bool> stopping{false};
    std::atomic<Clock::rep> stopAt{0};  // when stopping: the end of the grace for requests under way
    std::atomic<int> connections{0};
    std::atomic<int> detached{0};       // loops that stopped watching the listening socket
    std::atomic<size_t> buffered{0};    // bytes reserved by connections
    std::atomic<int> cap{0};
    std::atomic<Clock::rep> lastFdWarning{0};
    std::atomic<int> closedSinceTrim{0};
    std::atomic<Clock::rep> lastTrim{0};
    WorkerPool workers;
    std::mutex loopsMutex;              // the list of loops, against a stop while run() makes it
    std::vector<std::unique_ptr<EventLoop>> loops;
    std::vector<EventLoop*> serving;             // the loops that serve opened connections
    std::atomic<size_t> nextServing{0};
    std::atomic<uint64_t> nextId{2};             // connection ids, unique across loops

    FrontState() = default;
    ~FrontState();
    FrontState(const FrontState&) = delete;
    FrontState& operator=(const FrontState&) = delete;

    bool reserve(size_t bytes, bool force);
    void unreserve(size_t bytes) { buffered -= bytes; }
    bool spent() const { return buffered.load(std::memory_order_relaxed) >= options.maxBufferedBytes; }
    // One line now and then, not one per failed accept.
    void warn(const char* what);
    // The body of a refusal made before the handler.
    std::string refusal(int status, const std::string& error) const;
    // The answer's bytes: the handler's, or 500 when it throws; logged.
    HttpReply answer(const HttpRequest& request, bool keepAlive);
    // After a burst of connections has gone, hands the memory they used back to the system
    // (the allocator keeps freed memory otherwise); at most once every few seconds.
    void trimAfterBurst();
    // The serving loop the next opened connection goes to, in turn.
    EventLoop& servingLoop() { return *serving[nextServing.fetch_add(1, std::memory_order_relaxed) % serving.size()]; }
    // Wakes every loop (at stop, so none waits out its sleep).
    void wakeLoops();
    Clock::time_point stopDeadline() const { return Clock::time_point(Clock::duration(stopAt.load())); }
};

}  // namespace tarvo::server
