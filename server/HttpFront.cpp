#include "HttpFront.h"

#include "EventLoop.h"
#include "FrontState.h"
#include "ServerThread.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace tarvo::server {
namespace {

// Descriptors of the process besides connections, threads and the store's readers: standard
// streams, the listening socket, the store's writer and its shared memory, the rank index, the
// certificate files while they load.
constexpr long kFixedDescriptors = 32;
// Each event thread's own: its epoll and its wake-up descriptor.
constexpr long kLoopDescriptors = 2;
constexpr int kLargeBlockBytes = 256 * 1024;

bool isLoopback(const addrinfo& a) {
    if (a.ai_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(a.ai_addr)->sin_addr.s_addr) >> 24) == 127;
    return a.ai_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(a.ai_addr)->sin6_addr);
}

// The cores this process may run on (a taskset or a container's share), not every core of the
// machine: one event thread each.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int boundPort(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

}  // namespace

HttpFront::HttpFront(HttpFrontOptions options, Handler handler, Logger logger) : state_(std::make_unique<FrontState>()) {
    FrontState& s = *state_;
    s.options = std::move(options);
    s.handler = std::move(handler);
    s.logger = std::move(logger);
    s.connection.limits = s.options.limits;
    s.connection.requestSeconds = s.options.requestSeconds;
    s.connection.idleSeconds = s.options.idleSeconds;
    s.connection.maxRequests = s.options.maxRequestsPerConnection;
}

HttpFront::~HttpFront() = default;

bool HttpFront::useCertificate(const std::string& certFile, const std::string& keyFile, std::string& error) {
    return state_->tls.load(certFile, keyFile, error);
}

int HttpFront::bind(const std::string& address, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + address;
        return -1;
    }
    if (state_->options.plain) {
        // Without TLS the bytes are readable on the way: only a front on this machine may ask.
        for (addrinfo* a = found; a; a = a->ai_next) {
            if (isLoopback(*a)) continue;
            ::freeaddrinfo(found);
            error = "plain HTTP is served on loopback addresses only, not " + address;
            return -1;
        }
    }
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, state_->options.backlog) == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot listen on " + address + ":" + service + " (" + std::strerror(errno) + ")";
        return -1;
    }
    if (state_->listenFd >= 0) ::close(state_->listenFd);
    state_->listenFd = fd;
    return boundPort(fd);
}

int HttpFront::connectionCapFor(int loops) const {
    const HttpFrontOptions& o = state_->options;
    int cap = o.maxConnections;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const long perThread = std::max(0, o.descriptorsPerThread);
        const long workers = std::max(1, o.workers);
        const long room = static_cast<long>(limit.rlim_cur) - kFixedDescriptors - loops * (kLoopDescriptors + perThread) -
                          workers * perThread;
        // Under a limit too small for the threads, half of it still serves connections (and
        // a failed accept pauses, see EventLoop).
        cap = static_cast<int>(std::min<long>(cap, std::max<long>(room, static_cast<long>(limit.rlim_cur) / 2)));
    }
    return std::max(1, cap);
}

void HttpFront::run() {
    FrontState& s = *state_;
    // Large blocks (a large record, its answer) from the system and back to it when freed: by
    // default the allocator raises this threshold after the first large free and then keeps such
    // blocks in its heaps, where the copies an answer is built through stay resident.
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    int loops = s.options.eventThreads;
    if (loops <= 0) loops = usableCores();
    s.cap = connectionCapFor(loops);
    {
        // With TLS and several loops, a quarter of them (at least one) accept and run the
        // handshakes; the others serve.
        const int accepting = s.options.plain || loops < 2 ? loops : std::max(1, loops / 4);
        std::lock_guard lock(s.loopsMutex);
        for (int i = 0; i < loops; ++i) {
            const auto role = accepting == loops ? EventLoop::Role::AcceptAndServe
                              : i < accepting   ? EventLoop::Role::Accept
                                                : EventLoop::Role::Serve;
            s.loops.push_back(std::make_unique<EventLoop>(s, role));
            if (s.loops.back()->serves()) s.serving.push_back(s.loops.back().get());
        }
    }
    s.workers.start(std::max(1, s.options.workers),
                    [&s](const HttpRequest& r, bool keepAlive) { return s.answer(r, keepAlive); });
    {
        // Every loop on a thread of a stated stack, the first too (not on the caller's stack).
        std::vector<std::unique_ptr<ServerThread>> threads;
        for (auto& loop : s.loops) threads.push_back(std::make_unique<ServerThread>([l = loop.get()] { l->run(); }));
    }  // joined
    s.workers.stop();
    std::lock_guard lock(s.loopsMutex);
    s.serving.clear();
    s.loops.clear();
}

void HttpFront::stop() {
    FrontState& s = *state_;
    if (s.stopping) return;
    // The grace is set before the loops can see the stop.
    s.stopAt = (FrontState::Clock::now() + std::chrono::duration_cast<FrontState::Clock::duration>(
                                               std::chrono::duration<double>(s.options.stopSeconds)))
                   .time_since_epoch()
                   .count();
    s.stopping = true;
    s.wakeLoops();
}

int HttpFront::connectionCap() const { return state_->cap.load(); }
int HttpFront::openConnections() const { return state_->connections.load(); }
size_t HttpFront::bufferedBytes() const { return state_->buffered.load(); }

}  // namespace tarvo::server
