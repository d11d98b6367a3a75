#include "EventLoop.h"

#include "FrontState.h"
#include "PlainSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarvo::server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
constexpr size_t kScratchBytes = 16 * 1024;
constexpr int kEventsPerWait = 256;
// How long the listening socket is left alone when no descriptor is left for a new connection.
constexpr double kFdPauseSeconds = 0.1;
// The longest sleep in epoll: a stop wakes the loops, this is only the backstop.
constexpr int kMaxSleepMs = 1000;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string addressText(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;
}

}  // namespace

struct EventLoop::Slot {
    Slot(int socket, std::unique_ptr<HttpConnection> c) : fd(socket), http(std::move(c)) {
        deadline.owner = http->id();
    }
    int fd;  // owned by the connection's stream
    std::unique_ptr<HttpConnection> http;
    DeadlineHeap::Entry deadline;
    uint32_t watching = 0;
    bool registered = false;
};

EventLoop::EventLoop(FrontState& front, Role role)
    : front_(front), role_(role), scratch_(kScratchBytes), events_(kEventsPerWait) {
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeId;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
    if (role_ == Role::Serve) return;
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.u64 = kListenId;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, front_.listenFd, &ev);
    listening_ = true;
}

EventLoop::~EventLoop() {
    while (!slots_.empty()) drop(*slots_.begin()->second);
    front_.connections -= static_cast<int>(adopted_.size());
    ::close(wakeFd_);
    ::close(epollFd_);
}

void EventLoop::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void EventLoop::post(uint64_t connection, HttpReply reply) {
    {
        std::lock_guard lock(answersMutex_);
        answers_.push_back({connection, std::move(reply)});
    }
    nudge();
}

// A loop that is not asleep in epoll looks at what was posted before it sleeps again: only a
// sleeping one is woken (a write to its eventfd, and a read of it on the other side).
void EventLoop::nudge() {
    posted_.store(true);
    if (asleep_.exchange(false)) wake();
}

bool EventLoop::reserve(size_t bytes, bool force) { return front_.reserve(bytes, force); }
bool EventLoop::spent() const { return front_.spent(); }
void EventLoop::unreserve(size_t bytes) { front_.unreserve(bytes); }
bool EventLoop::stopping() const { return front_.stopping; }

bool EventLoop::handle(HttpConnection& connection, HttpRequest&& request, bool keepAlive, HttpReply& answer) {
    const HttpFrontOptions& o = front_.options;
    if ((o.runInline && o.runInline(request)) || (o.runInlineAlone && slots_.size() == 1 && o.runInlineAlone(request))) {
        answer = front_.answer(request, keepAlive);
        return true;
    }
    front_.workers.submit({this, connection.id(), std::move(request), keepAlive});
    return false;
}

std::string EventLoop::refuse(int status, const std::string& error, Clock::time_point start) {
    std::string body = front_.refusal(status, error);
    static const std::string kUnknownPeer;
    if (front_.logger)
        front_.logger({nullptr, kUnknownPeer, status,
                       std::chrono::duration<double, std::milli>(Clock::now() - start).count(), body.size()});
    return httpResponse(status, body, false);
}

void EventLoop::watch(Slot& slot, uint32_t events) {
    if (events == 0) {
        if (slot.registered) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, slot.fd, nullptr);
        slot.registered = false;
        slot.watching = 0;
        return;
    }
    if (slot.registered && slot.watching == events) return;
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = slot.http->id();
    ::epoll_ctl(epollFd_, slot.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, slot.fd, &ev);
    slot.registered = true;
    slot.watching = events;
}

void EventLoop::drop(Slot& slot) {
    deadlines_.remove(slot.deadline);
    if (slot.registered) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, slot.fd, nullptr);
    const uint64_t id = slot.http->id();
    slots_.erase(id);  // closes the socket
    --front_.connections;
    front_.closedSinceTrim.fetch_add(1, std::memory_order_relaxed);
}

void EventLoop::settle(Slot& slot, HttpConnection::Want want) {
    switch (want) {
    case HttpConnection::Want::Close: drop(slot); return;
    case HttpConnection::Want::Read: watch(slot, EPOLLIN); break;
    case HttpConnection::Want::Write: watch(slot, EPOLLOUT); break;
    case HttpConnection::Want::Nothing: watch(slot, 0); break;
    case HttpConnection::Want::Opened:
        if (role_ == Role::Accept) handOver(slot);
        else settle(slot, slot.http->advance(scratch_));
        return;
    }
    const auto due = slot.http->deadline();
    if (due != slot.deadline.at) deadlines_.set(slot.deadline, due);
}

// Leaves the listening socket alone for a moment: it stays readable while clients wait, so
// watching it with nothing to accept them with would only spin.
void EventLoop::pauseAccepting(double seconds) {
    if (listening_) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, front_.listenFd, nullptr);
    listening_ = false;
    resumeAt_ = after(seconds);
}

void EventLoop::resumeAccepting() {
    if (role_ == Role::Serve || listening_ || front_.stopping || Clock::now() < resumeAt_) return;
    if (front_.connections.load() >= front_.cap.load()) {
        resumeAt_ = after(kFdPauseSeconds);
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.u64 = kListenId;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, front_.listenFd, &ev);
    listening_ = true;
}

void EventLoop::acceptAll() {
    for (;;) {
        if (front_.stopping) return;
        // A place is taken before the accept, so loops accepting at once never pass the cap.
        if (front_.connections.fetch_add(1) >= front_.cap.load()) {
            --front_.connections;
            // Full: the next clients wait in the backlog until others leave.
            front_.warn("the connection cap is reached");
            pauseAccepting(kFdPauseSeconds);
            return;
        }
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        const int fd = ::accept4(front_.listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            --front_.connections;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                front_.warn(errno == ENFILE ? "the system has no file descriptor left"
                                            : "no file descriptor left for a new connection");
                pauseAccepting(kFdPauseSeconds);
            }
            return;
        }
        if (!open(fd, addressText(peer))) --front_.connections;
    }
}

bool EventLoop::open(int fd, std::string peer) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::unique_ptr<ByteStream> stream;
    if (front_.options.plain) stream = std::make_unique<PlainSocket>(fd);
    else stream = front_.tls.accept(fd);
    if (!stream) return false;
    const uint64_t id = front_.nextId++;
    auto http = std::make_unique<HttpConnection>(id, std::move(stream), front_.connection, *this, std::move(peer));
    auto slot = std::make_unique<Slot>(fd, std::move(http));
    Slot& ref = *slot;
    slots_.emplace(id, std::move(slot));
    settle(ref, ref.http->advance(scratch_));
    return true;
}

void EventLoop::handOver(Slot& slot) {
    deadlines_.remove(slot.deadline);
    watch(slot, 0);
    const auto it = slots_.find(slot.http->id());
    std::unique_ptr<Slot> moving = std::move(it->second);
    slots_.erase(it);
    front_.servingLoop().adopt(std::move(moving));
}

void EventLoop::adopt(std::unique_ptr<Slot> slot) {
    {
        std::lock_guard lock(answersMutex_);
        adopted_.push_back(std::move(slot));
    }
    nudge();
}

void EventLoop::takeAdopted() {
    adopting_.clear();
    {
        std::lock_guard lock(answersMutex_);
        adopting_.swap(adopted_);
    }
    for (auto& slot : adopting_) {
        Slot& ref = *slot;
        ref.http->moveTo(*this);
        slots_.emplace(ref.http->id(), std::move(slot));
        // Bytes may wait inside the TLS session already: go on at once, not on the next event.
        settle(ref, ref.http->advance(scratch_));
    }
    adopting_.clear();
}

void EventLoop::onEvent(uint64_t id) {
    const auto it = slots_.find(id);
    if (it == slots_.end()) return;
    Slot& slot = *it->second;
    settle(slot, slot.http->advance(scratch_));
}

void EventLoop::takeWake() {
    // One read takes the eventfd's whole count.
    uint64_t count;
    [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
}

void EventLoop::takeAnswers() {
    taking_.clear();
    {
        std::lock_guard lock(answersMutex_);
        taking_.swap(answers_);
    }
    takeAdopted();
    for (auto& a : taking_) {
        const auto it = slots_.find(a.connection);
        if (it == slots_.end()) continue;
        Slot& slot = *it->second;
        slot.http->answered(std::move(a.reply));
        settle(slot, slot.http->advance(scratch_));
    }
    taking_.clear();
}

void EventLoop::expireDue() {
    const auto now = Clock::now();
    while (const uint64_t id = deadlines_.popDue(now)) {
        const auto it = slots_.find(id);
        if (it == slots_.end()) continue;
        Slot& slot = *it->second;
        settle(slot, slot.http->expire(scratch_));
    }
}

// At stop: no more accepting; once every loop has let go of the listening socket, new clients
// are refused by the system. Connections between requests (or still opening) close at once.
void EventLoop::beginStop() {
    stopSeen_ = true;
    if (listening_) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, front_.listenFd, nullptr);
    listening_ = false;
    if (++front_.detached == static_cast<int>(front_.loops.size())) ::shutdown(front_.listenFd, SHUT_RDWR);
    std::vector<Slot*> idle;
    for (auto& [id, slot] : slots_)
        if (slot->http->idle()) idle.push_back(slot.get());
    for (Slot* slot : idle) drop(*slot);
}

int EventLoop::sleepMs() const {
    auto until = deadlines_.next();
    if (role_ != Role::Serve && !listening_ && !front_.stopping) until = std::min(until, resumeAt_);
    if (front_.stopping) until = std::min(until, front_.stopDeadline());
    const auto now = Clock::now();
    if (until <= now) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    return static_cast<int>(std::min<long long>(ms, kMaxSleepMs));
}

void EventLoop::run() {
    for (;;) {
        if (front_.stopping) {
            if (!stopSeen_) beginStop();
            // Done when the requests under way are answered, or when their grace is over.
            if (slots_.empty() || Clock::now() >= front_.stopDeadline()) return;
        }
        // Asleep from here (posts wake it), unless something was posted already. The flag is
        // set before posted_ is read, and a post sets posted_ before it reads the flag: either
        // this loop sees the post or the post sees it asleep.
        asleep_.store(true);
        const int timeout = posted_.load() ? 0 : sleepMs();
        const int n = ::epoll_wait(epollFd_, events_.data(), static_cast<int>(events_.size()), timeout);
        asleep_.store(false);
        for (int i = 0; i < n; ++i) {
            const uint64_t id = events_[i].data.u64;
            if (id == kListenId) acceptAll();
            else if (id == kWakeId) takeWake();
            else onEvent(id);
        }
        if (posted_.exchange(false)) takeAnswers();
        expireDue();
        resumeAccepting();
        front_.trimAfterBurst();
    }
}

}  // namespace tarvo::server
