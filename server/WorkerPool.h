#pragma once
// The workers that run handlers on requests read whole, away from the event threads, and hand
// each answer back to the event thread of its connection.

#include "HttpMessage.h"
#include "ServerThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarvo::server {

class EventLoop;

class WorkerPool {
public:
    struct Job {
        EventLoop* loop;
        uint64_t connection;
        HttpRequest request;
        bool keepAlive;  // the answer keeps the connection open
    };
    // Makes the answer's bytes for a job.
    using Answer = std::function<HttpReply(const HttpRequest&, bool keepAlive)>;

    WorkerPool() = default;
    ~WorkerPool() { stop(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void start(int workers, Answer answer);
    void submit(Job job);
    // The workers finish the job at hand and end; jobs not begun are dropped.
    void stop();

private:
    void work();

    Answer answer_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool quit_ = false;
    std::vector<std::unique_ptr<ServerThread>> threads_;
};

}  // namespace tarvo::server
