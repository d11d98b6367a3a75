#pragma once
// A thread with a stack of a stated size and a guard region below it, so a frame deeper than
// planned faults at once instead of running into another thread's memory (the build also probes
// every large frame page by page, -fstack-clash-protection). Joined when destroyed.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace tarvo::server {

class ServerThread {
public:
    // The stack the server's event threads and workers get: their deepest frames (an SQLite
    // read, TLS, a JSON check of a record) take a few tens of KiB; sanitizers take several times
    // more.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr size_t kStackBytes = 8u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr size_t kStackBytes = 8u << 20;
#else
    static constexpr size_t kStackBytes = 1u << 20;
#endif
#else
    static constexpr size_t kStackBytes = 1u << 20;
#endif
    static constexpr size_t kGuardBytes = 64u << 10;

    ServerThread(std::function<void()> body, size_t stackBytes = kStackBytes, size_t guardBytes = kGuardBytes);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    void join();

private:
    static void* start(void* self);

    std::function<void()> body_;
    pthread_t thread_{};
    bool running_ = false;
};

}  // namespace tarvo::server
