#include "HttpFront.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace tarvo::server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
constexpr double kDrainSeconds = 1;
constexpr size_t kDrainBytes = 8 * 1024 * 1024;
// A body up to this size is read without asking the shared budget.
constexpr size_t kFreeBodyBytes = 64 * 1024;
// How long the listening socket is left alone when no descriptor is left for a new connection.
constexpr double kFdPauseSeconds = 0.1;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

struct HttpFront::Shared {
    HttpFrontOptions options;
    Handler handler;
    Logger logger;
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    std::atomic<bool> stopping{false};
    std::atomic<Clock::rep> stopAt{0};     // when stopping: the end of the grace for requests under way
    std::atomic<bool> workersQuit{false};  // the loops are done: the workers end
    std::atomic<int> connections{0};
    std::atomic<int> detached{0};          // loops that stopped watching the listening socket
    std::atomic<size_t> buffered{0};       // body bytes reserved by connections
    std::atomic<int> cap{0};
    std::atomic<Clock::rep> lastFdWarning{0};
    std::vector<std::unique_ptr<Loop>> loops;

    bool reserve(size_t bytes) {
        size_t now = buffered.load();
        do {
            if (now + bytes > options.maxBufferedBytes) return false;
        } while (!buffered.compare_exchange_weak(now, now + bytes));
        return true;
    }
    // One line now and then, not one per failed accept.
    void warn(const char* what) {
        const auto now = Clock::now().time_since_epoch().count();
        auto last = lastFdWarning.load();
        const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
        if (now - last < gap || !lastFdWarning.compare_exchange_strong(last, now)) return;
        std::fprintf(stderr, "tarvo-server: %s (%d connections open); new clients wait\n", what, connections.load());
        std::fflush(stderr);
    }

    struct Job {
        Loop* loop;
        uint64_t id;
        HttpRequest request;
        Clock::time_point start;
        bool keepAlive;  // the answer keeps the connection open
    };
    std::mutex jobMutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;

    ~Shared() {
        if (ctx) SSL_CTX_free(ctx);
        if (listenFd >= 0) ::close(listenFd);
    }
    std::string refusal(int status, const std::string& error) const {
        return options.refusalBody ? options.refusalBody(status, error) : std::string();
    }
    // The answer's bytes: the handler's, or 500 when it throws; logged.
    std::string answer(const HttpRequest& request, bool keepAlive);
    void work();
};

struct HttpFront::Loop {
    enum class State { Handshake, Reading, Working, Writing, Draining };
    struct Conn {
        int fd = -1;
        SSL* ssl = nullptr;
        State state = State::Handshake;
        HttpRequestReader reader;
        std::string out;
        size_t outPos = 0;
        bool keepAfter = true;
        int served = 0;
        size_t drained = 0;
        size_t reserved = 0;  // of the shared body budget
        uint32_t watching = 0;
        bool registered = false;
        Clock::time_point deadline;
        Clock::time_point start;  // first byte of the request being read
        explicit Conn(const HttpLimits& l) : reader(l) {}
    };
    struct Done {
        uint64_t id;
        std::string bytes;
        bool keepAlive;
    };

    Shared& shared;
    int epollFd = -1;
    int wakeFd = -1;
    uint64_t nextId = 2;
    std::unordered_map<uint64_t, std::unique_ptr<Conn>> conns;
    std::mutex doneMutex;
    std::vector<Done> done;
    bool listening = true;           // the listening socket is watched
    Clock::time_point resumeAt;      // when not listening: when to look again
    bool stopSeen = false;

    explicit Loop(Shared& s) : shared(s) {
        epollFd = ::epoll_create1(EPOLL_CLOEXEC);
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kWakeId;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;
        ev.data.u64 = kListenId;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, shared.listenFd, &ev);
    }
    ~Loop() {
        for (auto& [id, c] : conns) release(*c);
        ::close(wakeFd);
        ::close(epollFd);
    }

    void post(Done d) {
        {
            std::lock_guard lock(doneMutex);
            done.push_back(std::move(d));
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void unreserve(Conn& c) {
        shared.buffered -= c.reserved;
        c.reserved = 0;
    }
    void release(Conn& c) {
        unreserve(c);
        if (c.ssl) SSL_free(c.ssl);
        if (c.fd >= 0) ::close(c.fd);
        c.ssl = nullptr;
        c.fd = -1;
        --shared.connections;
    }
    void close(uint64_t id) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        release(*it->second);
        conns.erase(it);
    }
    void watch(uint64_t id, Conn& c, uint32_t events) {
        if (events == 0) {
            if (c.registered) ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
            c.registered = false;
            c.watching = 0;
            return;
        }
        if (c.registered && c.watching == events) return;
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = id;
        ::epoll_ctl(epollFd, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev);
        c.registered = true;
        c.watching = events;
    }
    // Some bytes of the connection into buf: their count; 0 when none are there yet (then
    // `want` is the event to wait for); -1 at the end of the stream or on an error.
    int receive(Conn& c, char* buf, int size, uint32_t& want) {
        if (!c.ssl) {
            const ssize_t n = ::recv(c.fd, buf, static_cast<size_t>(size), 0);
            if (n > 0) return static_cast<int>(n);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                want = EPOLLIN;
                return 0;
            }
            return -1;
        }
        const int n = SSL_read(c.ssl, buf, size);
        if (n > 0) return n;
        const int err = SSL_get_error(c.ssl, n);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
            want = err == SSL_ERROR_WANT_READ ? EPOLLIN : EPOLLOUT;
            return 0;
        }
        ERR_clear_error();
        return -1;
    }
    // As receive(), for sending.
    int sendSome(Conn& c, const char* data, size_t size, uint32_t& want) {
        if (!c.ssl) {
            const ssize_t n = ::send(c.fd, data, size, MSG_NOSIGNAL);
            if (n > 0) return static_cast<int>(n);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                want = EPOLLOUT;
                return 0;
            }
            return -1;
        }
        const int n = SSL_write(c.ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 30)));
        if (n > 0) return n;
        const int err = SSL_get_error(c.ssl, n);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
            want = err == SSL_ERROR_WANT_READ ? EPOLLIN : EPOLLOUT;
            return 0;
        }
        ERR_clear_error();
        return -1;
    }

    // Watches for what OpenSSL asked; false when the connection failed instead.
    bool wantMore(uint64_t id, Conn& c, int rc) {
        const int err = SSL_get_error(c.ssl, rc);
        if (err == SSL_ERROR_WANT_READ) {
            watch(id, c, EPOLLIN);
            return true;
        }
        if (err == SSL_ERROR_WANT_WRITE) {
            watch(id, c, EPOLLOUT);
            return true;
        }
        ERR_clear_error();
        return false;
    }

    // Leaves the listening socket alone for a moment: it stays readable while clients wait, so
    // watching it with nothing to accept them with would only spin.
    void pauseAccepting(double seconds) {
        if (listening) ::epoll_ctl(epollFd, EPOLL_CTL_DEL, shared.listenFd, nullptr);
        listening = false;
        resumeAt = after(seconds);
    }
    void resumeAccepting() {
        if (listening || shared.stopping || Clock::now() < resumeAt) return;
        if (shared.connections.load() >= shared.cap.load()) {
            resumeAt = after(kFdPauseSeconds);
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;
        ev.data.u64 = kListenId;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, shared.listenFd, &ev);
        listening = true;
    }

    void acceptAll() {
        for (;;) {
            if (shared.stopping) return;
            // A place is taken before the accept, so loops accepting at once never pass the cap.
            if (shared.connections.fetch_add(1) >= shared.cap.load()) {
                --shared.connections;
                // Full: the next clients wait in the backlog until others leave.
                shared.warn("the connection cap is reached");
                pauseAccepting(kFdPauseSeconds);
                return;
            }
            const int fd = ::accept4(shared.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                --shared.connections;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    shared.warn(errno == ENFILE ? "the system has no file descriptor left"
                                                : "no file descriptor left for a new connection");
                    pauseAccepting(kFdPauseSeconds);
                }
                return;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Conn>(shared.options.limits);
            c->fd = fd;
            if (!shared.options.plain) {
                c->ssl = SSL_new(shared.ctx);
                if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                    release(*c);
                    continue;
                }
            }
            c->deadline = after(shared.options.requestSeconds);
            c->start = Clock::now();
            const uint64_t id = nextId++;
            Conn& ref = *c;
            conns.emplace(id, std::move(c));
            handshake(id, ref);
        }
    }

    void handshake(uint64_t id, Conn& c) {
        const int rc = c.ssl ? SSL_accept(c.ssl) : 1;
        if (rc == 1) {
            c.state = State::Reading;
            read(id, c);
        } else if (!wantMore(id, c, rc)) {
            close(id);
        }
    }

    // Answers without the handler (a refusal) and closes after it.
    void refuse(uint64_t id, Conn& c, int status, const std::string& error) {
        if (shared.logger) shared.logger(nullptr, status, msSince(c.start));
        c.out = httpResponse(status, shared.refusal(status, error), false);
        c.outPos = 0;
        c.keepAfter = false;
        c.state = State::Writing;
        c.deadline = after(shared.options.writeSeconds);
        write(id, c);
    }

    void dispatch(uint64_t id, Conn& c) {
        HttpRequest r = c.reader.take();
        // Read whole, the body is no longer buffered: what it takes from here on is bounded by
        // the workers, one request each.
        unreserve(c);
        c.state = State::Working;
        watch(id, c, 0);
        // The last request a connection may carry says so in its answer.
        const bool keep = r.keepAlive && c.served + 1 < shared.options.maxRequestsPerConnection && !shared.stopping;
        if (shared.options.runInline && shared.options.runInline(r)) {
            reply(id, c, shared.answer(r, keep), keep);
            return;
        }
        {
            std::lock_guard lock(shared.jobMutex);
            shared.jobs.push_back({this, id, std::move(r), c.start, keep});
        }
        shared.jobReady.notify_one();
    }

    void read(uint64_t id, Conn& c) {
        char buf[16384];
        bool eof = false;
        while (c.reader.state() != HttpRequestReader::State::Done &&
               c.reader.state() != HttpRequestReader::State::Refused) {
            uint32_t want = 0;
            const int n = receive(c, buf, sizeof buf, want);
            if (n > 0) {
                if (!c.reader.started()) {
                    c.start = Clock::now();
                    c.deadline = after(shared.options.requestSeconds);
                }
                c.reader.feed(buf, static_cast<size_t>(n));
                // A large body is read only when the shared budget holds it.
                const size_t body = c.reader.expectedBody();
                if (body > kFreeBodyBytes && c.reserved == 0 && c.reader.state() == HttpRequestReader::State::Partial) {
                    if (!shared.reserve(body)) {
                        refuse(id, c, 503, "the server is busy, try again later");
                        return;
                    }
                    c.reserved = body;
                }
                continue;
            }
            if (n == 0) {
                watch(id, c, want);
                return;
            }
            eof = true;
            break;
        }
        if (eof) c.reader.finish();
        switch (c.reader.state()) {
        case HttpRequestReader::State::Done:
            dispatch(id, c);
            return;
        case HttpRequestReader::State::Refused:
            refuse(id, c, c.reader.refusal().status, c.reader.refusal().error);
            return;
        default:
            close(id);
        }
    }

    void write(uint64_t id, Conn& c) {
        while (c.outPos < c.out.size()) {
            uint32_t want = 0;
            const int n = sendSome(c, c.out.data() + c.outPos, c.out.size() - c.outPos, want);
            if (n > 0) {
                c.outPos += static_cast<size_t>(n);
                continue;
            }
            if (n == 0) watch(id, c, want);
            else close(id);
            return;
        }
        // An answer is never kept: a large one leaves no large buffer behind.
        if (c.out.capacity() > HttpRequestReader::kKeptBytes) std::string().swap(c.out);
        else c.out.clear();
        c.outPos = 0;
        ++c.served;
        if (!c.keepAfter || c.served >= shared.options.maxRequestsPerConnection || shared.stopping) {
            // Tell the peer we are done, then take what it still sends for a moment, so the
            // answer is not lost to a reset over unread bytes.
            if (c.ssl) SSL_shutdown(c.ssl);
            ERR_clear_error();
            ::shutdown(c.fd, SHUT_WR);
            c.state = State::Draining;
            c.deadline = after(kDrainSeconds);
            watch(id, c, EPOLLIN);
            return;
        }
        c.state = State::Reading;
        c.deadline = c.reader.started() ? after(shared.options.requestSeconds) : after(shared.options.idleSeconds);
        if (c.reader.state() == HttpRequestReader::State::Done) {
            dispatch(id, c);
        } else if (c.reader.state() == HttpRequestReader::State::Refused) {
            refuse(id, c, c.reader.refusal().status, c.reader.refusal().error);
        } else {
            read(id, c);
        }
    }

    void drain(uint64_t id, Conn& c) {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n > 0) {
                c.drained += static_cast<size_t>(n);
                if (c.drained > kDrainBytes) break;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            break;
        }
        close(id);
    }

    void onEvent(uint64_t id, uint32_t events) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        Conn& c = *it->second;
        switch (c.state) {
        case State::Handshake: handshake(id, c); break;
        case State::Reading: read(id, c); break;
        case State::Writing: write(id, c); break;
        case State::Draining: drain(id, c); break;
        case State::Working:
            if (events & (EPOLLERR | EPOLLHUP)) watch(id, c, 0);
            break;
        }
    }

    void takeDone() {
        uint64_t count;
        while (::read(wakeFd, &count, sizeof count) > 0) {
        }
        std::vector<Done> ready;
        {
            std::lock_guard lock(doneMutex);
            ready.swap(done);
        }
        for (auto& d : ready) {
            auto it = conns.find(d.id);
            if (it == conns.end()) continue;
            reply(d.id, *it->second, std::move(d.bytes), d.keepAlive);
        }
    }

    void reply(uint64_t id, Conn& c, std::string bytes, bool keepAlive) {
        c.out = std::move(bytes);
        c.outPos = 0;
        c.keepAfter = keepAlive;
        c.state = State::Writing;
        c.deadline = after(shared.options.writeSeconds);
        write(id, c);
    }

    void expire() {
        const auto now = Clock::now();
        std::vector<uint64_t> late;
        for (auto& [id, c] : conns) {
            // At stop, a connection between requests (or still shaking hands) is closed at once.
            const bool idle = c->state == State::Handshake || (c->state == State::Reading && !c->reader.started());
            if ((c->state != State::Working && c->deadline < now) || (shared.stopping && idle)) late.push_back(id);
        }
        for (uint64_t id : late) {
            auto it = conns.find(id);
            if (it == conns.end()) continue;
            Conn& c = *it->second;
            if (c.state == State::Reading && c.reader.started() && c.deadline < now) {
                refuse(id, c, 408, "the request took too long");
            } else {
                close(id);
            }
        }
    }

    // At stop: no more accepting; once every loop has let go of the listening socket, new
    // clients are refused by the system.
    void beginStop() {
        stopSeen = true;
        if (listening) ::epoll_ctl(epollFd, EPOLL_CTL_DEL, shared.listenFd, nullptr);
        listening = false;
        if (++shared.detached == static_cast<int>(shared.loops.size())) ::shutdown(shared.listenFd, SHUT_RDWR);
        expire();
    }

    void run() {
        epoll_event events[256];
        auto lastScan = Clock::now();
        for (;;) {
            if (shared.stopping) {
                if (!stopSeen) beginStop();
                // Done when the requests under way are answered, or when their grace is over.
                if (conns.empty() || Clock::now().time_since_epoch().count() >= shared.stopAt.load()) return;
            }
            const int n = ::epoll_wait(epollFd, events, 256, 50);
            for (int i = 0; i < n; ++i) {
                const uint64_t id = events[i].data.u64;
                if (id == kListenId) acceptAll();
                else if (id == kWakeId) takeDone();
                else onEvent(id, events[i].events);
            }
            if (Clock::now() - lastScan > std::chrono::milliseconds(50)) {
                expire();
                resumeAccepting();
                lastScan = Clock::now();
            }
        }
    }
};

void HttpFront::Shared::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobMutex);
            jobReady.wait(lock, [&] { return workersQuit || !jobs.empty(); });
            if (workersQuit) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job.loop->post({job.id, answer(job.request, job.keepAlive), job.keepAlive});
    }
}

std::string HttpFront::Shared::answer(const HttpRequest& request, bool keepAlive) {
    HttpAnswer a;
    const auto handlerStart = Clock::now();
    try {
        a = handler(request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "request handler failed: %s\n", e.what());
        a = {500, refusal(500, "internal error")};
    } catch (...) {
        a = {500, refusal(500, "internal error")};
    }
    if (logger) logger(&request, a.status, msSince(handlerStart));
    return httpResponse(a.status, a.body, keepAlive, a.headers);
}

HttpFront::HttpFront(HttpFrontOptions options, Handler handler, Logger logger) : shared_(std::make_unique<Shared>()) {
    shared_->options = std::move(options);
    shared_->handler = std::move(handler);
    shared_->logger = std::move(logger);
}

HttpFront::~HttpFront() = default;

bool HttpFront::useCertificate(const std::string& certFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = "TLS cannot be set up";
        return false;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // One read(2) a record instead of two (its header, then the rest). Bytes read ahead stay in
    // the connection's TLS buffer: a connection is read again after every answer it is sent.
    SSL_CTX_set_read_ahead(ctx, 1);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        ERR_clear_error();
        SSL_CTX_free(ctx);
        error = "the certificate " + certFile + " cannot be used";
        return false;
    }
    if (shared_->ctx) SSL_CTX_free(shared_->ctx);
    shared_->ctx = ctx;
    return true;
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
    if (shared_->options.plain) {
        // Without TLS the bytes are readable on the way: only a front on this machine may ask.
        for (addrinfo* a = found; a; a = a->ai_next) {
            const bool loopback =
                (a->ai_family == AF_INET &&
                 (ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr) >> 24) == 127) ||
                (a->ai_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr));
            if (!loopback) {
                ::freeaddrinfo(found);
                error = "plain HTTP is served on loopback addresses only, not " + address;
                return -1;
            }
        }
    }
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, shared_->options.backlog) == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot listen on " + address + ":" + service + " (" + std::strerror(errno) + ")";
        return -1;
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int bound = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                                 : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (shared_->listenFd >= 0) ::close(shared_->listenFd);
    shared_->listenFd = fd;
    return bound;
}

void HttpFront::run() {
    Shared& s = *shared_;
    const int workers = std::max(1, s.options.workers);
    // Connections stay below the descriptor limit, leaving room for the store's files and
    // connections (a few per worker) and the log.
    int cap = s.options.maxConnections;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const long room = static_cast<long>(limit.rlim_cur) - 32 - 4L * workers;
        cap = static_cast<int>(std::min<long>(cap, std::max<long>(room, static_cast<long>(limit.rlim_cur) / 2)));
    }
    s.cap = std::max(1, cap);
    int loops = s.options.eventThreads;
    if (loops <= 0) loops = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < loops; ++i) s.loops.push_back(std::make_unique<Loop>(s));
    std::vector<std::thread> workerThreads, loopThreads;
    for (int i = 0; i < workers; ++i) workerThreads.emplace_back([&s] { s.work(); });
    for (int i = 1; i < loops; ++i) loopThreads.emplace_back([&s, i] { s.loops[i]->run(); });
    s.loops[0]->run();
    for (auto& t : loopThreads) t.join();
    {
        std::lock_guard lock(s.jobMutex);
        s.workersQuit = true;
    }
    s.jobReady.notify_all();
    for (auto& t : workerThreads) t.join();
    s.loops.clear();
}

void HttpFront::stop() {
    Shared& s = *shared_;
    if (s.stopping) return;
    // The grace is set before the loops can see the stop.
    s.stopAt = (Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(s.options.stopSeconds)))
                   .time_since_epoch()
                   .count();
    s.stopping = true;
}

int HttpFront::connectionCap() const { return shared_->cap.load(); }

}  // namespace tarvo::server
