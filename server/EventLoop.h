#pragma once
// One event thread of the front: it watches its connections' sockets with epoll, advances each
// connection when its socket is ready, expires them by their deadlines (a heap, so it sleeps
// until the next one is due) and takes the workers' answers back.
//
// A loop either accepts or serves. Accepting loops share the listening socket and run the
// openings (TLS handshakes, a fraction of a millisecond of CPU each), then hand each opened
// connection to a serving loop, so a burst of new clients never delays the answers on kept
// connections. With one loop, or plain HTTP (no handshake), every loop does both.

#include "DeadlineHeap.h"
#include "HttpConnection.h"

#include <sys/epoll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::server {

struct FrontState;

class EventLoop final : public ConnectionHost {
public:
    enum class Role { AcceptAndServe, Accept, Serve };
    EventLoop(FrontState& front, Role role);
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Serves until the front stops and its connections are done (or their grace is over).
    void run();
    // Ends a wait in epoll (from any thread).
    void wake();
    // A worker's answer for one of this loop's connections (from any thread).
    void post(uint64_t connection, HttpReply reply);
    bool serves() const { return role_ != Role::Accept; }

    bool reserve(size_t bytes, bool force) override;
    void unreserve(size_t bytes) override;
    bool spent() const override;
    bool handle(HttpConnection& connection, HttpRequest&& request, bool keepAlive, HttpReply& answer) override;
    std::string refuse(int status, const std::string& error, Clock::time_point start) override;
    bool stopping() const override;

private:
    struct Slot;
    struct Answer {
        uint64_t connection;
        HttpReply reply;
    };

    void acceptAll();
    // An opened connection from an accepting loop (from that loop's thread).
    void adopt(std::unique_ptr<Slot> slot);
    void handOver(Slot& slot);
    void takeAdopted();
    // Makes the connection for an accepted socket; false when none could be made (then closed).
    bool open(int fd, std::string peer);
    void onEvent(uint64_t id);
    // After an answer or a connection was posted to this loop (from another thread).
    void nudge();
    void takeWake();
    void takeAnswers();
    void expireDue();
    // After the connection said what it waits for: the socket watched for it, the deadline moved.
    void settle(Slot& slot, HttpConnection::Want want);
    void watch(Slot& slot, uint32_t events);
    void drop(Slot& slot);
    void pauseAccepting(double seconds);
    void resumeAccepting();
    void beginStop();
    // How long epoll may sleep: until the next deadline, a resume of accepting or the stop.
    int sleepMs() const;

    FrontState& front_;
    const Role role_;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::unordered_map<uint64_t, std::unique_ptr<Slot>> slots_;
    DeadlineHeap deadlines_;
    std::vector<char> scratch_;             // each read lands here (off the stack)
    std::vector<epoll_event> events_;
    std::mutex answersMutex_;
    std::vector<Answer> answers_;
    std::vector<Answer> taking_;
    std::vector<std::unique_ptr<Slot>> adopted_;  // under answersMutex_
    std::vector<std::unique_ptr<Slot>> adopting_;
    std::atomic<bool> asleep_{false};       // in epoll_wait, or about to be: posts wake it
    std::atomic<bool> posted_{false};       // answers_ or adopted_ may hold something
    bool listening_ = false;                // the listening socket is watched
    Clock::time_point resumeAt_;            // when not listening: when to look again
    bool stopSeen_ = false;
};

}  // namespace tarvo::server
