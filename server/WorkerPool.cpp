/*
 * Threads started by start() each loop in work(): take the oldest job under the mutex, compute its
 * answer unlocked so that others can run meanwhile, and post it to the job's own event loop.
 */
#include "WorkerPool.h"

#include "EventLoop.h"

namespace tarvo::server {

void WorkerPool::start(int workers, Answer answer) {
    answer_ = std::move(answer);
    quit_ = false;
    for (int i = 0; i < workers; ++i) threads_.push_back(std::make_unique<ServerThread>([this] { work(); }));
}

void WorkerPool::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    ready_.notify_all();
    // The lock must be free here: a waiting worker has to retake it before it can return.
    threads_.clear();  // joins
    jobs_.clear();
}

void WorkerPool::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.loop->post(job.connection, answer_(job.request, job.keepAlive));
    }
}

}  // namespace tarvo::server
