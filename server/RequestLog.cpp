#include "RequestLog.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::server::requestlog {
namespace {

constexpr size_t kFlushBytes = 64 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(50);

struct Buffer {
    std::mutex m;  // taken by its own thread and, every 50 ms, by the writer: hardly ever contended
    std::string text;
};

struct Log {
    std::mutex writeMutex;  // one write(2) of whole lines at a time
    std::mutex listMutex;
    std::vector<std::shared_ptr<Buffer>> buffers;
    std::mutex runMutex;
    std::condition_variable wake;
    std::atomic<bool> running{false};  // read by every line, so not under a lock
    bool stopping = false;
    std::thread writer;
};

Log& theLog() {
    static Log* log = new Log;  // never destroyed: threads may log while the process exits
    return *log;
}

void writeAll(std::string_view text) {
    std::lock_guard lock(theLog().writeMutex);
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // standard output is gone: the lines cannot be kept anywhere
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// Takes a buffer's lines out under its lock and writes them outside it.
void drain(Buffer& b, std::string& spare) {
    {
        std::lock_guard lock(b.m);
        if (b.text.empty()) return;
        spare.swap(b.text);
    }
    writeAll(spare);
    spare.clear();
    if (spare.capacity() > 4 * kFlushBytes) spare.shrink_to_fit();
}

void flushAll() {
    std::vector<std::shared_ptr<Buffer>> list;
    {
        std::lock_guard lock(theLog().listMutex);
        list = theLog().buffers;
    }
    std::string spare;
    for (const auto& b : list) drain(*b, spare);
}

// The calling thread's buffer, registered on first use and written out when the thread ends.
struct ThreadBuffer {
    std::shared_ptr<Buffer> buffer = std::make_shared<Buffer>();
    ThreadBuffer() {
        std::lock_guard lock(theLog().listMutex);
        theLog().buffers.push_back(buffer);
    }
    ~ThreadBuffer() {
        {
            std::lock_guard lock(theLog().listMutex);
            auto& list = theLog().buffers;
            list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
        }
        std::string spare;
        drain(*buffer, spare);
    }
};

}  // namespace

void add(std::string_view line) {
    Log& log = theLog();
    if (!log.running.load(std::memory_order_acquire)) {
        std::string text(line);
        text += '\n';
        writeAll(text);
        return;
    }
    thread_local ThreadBuffer mine;
    Buffer& b = *mine.buffer;
    bool full;
    {
        std::lock_guard lock(b.m);
        b.text.append(line);
        b.text += '\n';
        full = b.text.size() >= kFlushBytes;
    }
    if (full) {
        std::string spare;
        drain(b, spare);
    }
}

void start() {
    Log& log = theLog();
    std::lock_guard lock(log.runMutex);
    if (log.running) return;
    log.running = true;
    log.stopping = false;
    log.writer = std::thread([&log] {
        std::unique_lock lock(log.runMutex);
        while (!log.stopping) {
            log.wake.wait_for(lock, kFlushEvery, [&] { return log.stopping; });
            lock.unlock();
            flushAll();
            lock.lock();
        }
    });
}

void flush() { flushAll(); }

void stop() {
    Log& log = theLog();
    std::thread writer;
    {
        std::lock_guard lock(log.runMutex);
        if (!log.running) return;
        log.stopping = true;
        writer = std::move(log.writer);
    }
    log.wake.notify_all();
    writer.join();
    log.running = false;
    flushAll();
}

}  // namespace tarvo::server::requestlog
