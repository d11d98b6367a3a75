#include "RequestLog.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarvo::server::requestlog {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kHandOverBytes = 16 * 1024;
constexpr auto kWriteEvery = std::chrono::milliseconds(50);
// A pipe takes a write of up to this many bytes whole once poll says it is writable.
constexpr size_t kPipeWrite = 4096;

struct Chunk {
    std::string text;
    uint64_t lines = 0;
};

struct Buffer {
    std::mutex m;  // taken by its own thread and, every 50 ms, by the writer: hardly ever contended
    Chunk chunk;
};

// Where the lines go: standard output or a file of ours; a pipe or socket is written in pieces it
// takes whole, so no write waits longer than the poll before it.
struct Destination {
    int fd = STDOUT_FILENO;
    bool owned = false;
    bool pieces = true;

    void describe() {
        struct stat st{};
        pieces = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    }
};

struct Log {
    std::mutex listMutex;
    std::vector<std::shared_ptr<Buffer>> buffers;
    std::mutex queueMutex;  // the queue and queuedBytes
    std::deque<Chunk> queue;
    size_t queuedBytes = 0;
    Options options;
    std::atomic<uint64_t> dropped{0};
    uint64_t reported = 0;  // by the writer: dropped lines already said
    std::mutex runMutex;
    std::condition_variable wake;
    std::condition_variable flushed;
    std::atomic<bool> running{false};  // read by every line, so not under a lock
    bool stopping = false;
    uint64_t flushAsked = 0, flushDone = 0;  // under runMutex
    std::atomic<bool> reopenAsked{false};
    Destination out;  // touched by the writer only while it runs
    std::thread writer;
};

Log& theLog() {
    static Log* log = new Log;  // never destroyed: threads may log while the process exits
    return *log;
}

// Writes text out, consuming it, until all is written (true) or the deadline passes or the
// destination fails (false: `text` holds what is left).
bool writeBefore(const Destination& d, std::string_view& text, Clock::time_point deadline) {
    while (!text.empty()) {
        if (d.pieces) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{d.fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 100)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || !(p.revents & POLLOUT)) {
                if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) || Clock::now() >= deadline) return false;
                continue;
            }
        }
        const size_t size = d.pieces ? std::min(text.size(), kPipeWrite) : text.size();
        const ssize_t n = ::write(d.fd, text.data(), size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;  // the destination is gone: the lines cannot be kept anywhere
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Puts a chunk in the writer's queue, or counts its lines as dropped when the queue is full.
void enqueue(Log& log, Chunk&& chunk) {
    if (chunk.text.empty()) return;
    {
        std::lock_guard lock(log.queueMutex);
        if (log.queuedBytes + chunk.text.size() <= log.options.queueBytes) {
            log.queuedBytes += chunk.text.size();
            log.queue.push_back(std::move(chunk));
            return;
        }
    }
    log.dropped += chunk.lines;
}

// Moves every thread's lines into the queue.
void collect(Log& log) {
    std::vector<std::shared_ptr<Buffer>> list;
    {
        std::lock_guard lock(log.listMutex);
        list = log.buffers;
    }
    for (const auto& b : list) {
        Chunk taken;
        {
            std::lock_guard lock(b->m);
            taken = std::exchange(b->chunk, Chunk{});
        }
        enqueue(log, std::move(taken));
    }
}

// The calling thread's buffer, registered on first use; its lines go to the queue when the
// thread ends.
struct ThreadBuffer {
    std::shared_ptr<Buffer> buffer = std::make_shared<Buffer>();
    ThreadBuffer() {
        std::lock_guard lock(theLog().listMutex);
        theLog().buffers.push_back(buffer);
    }
    ~ThreadBuffer() {
        Log& log = theLog();
        {
            std::lock_guard lock(log.listMutex);
            auto& list = log.buffers;
            list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
        }
        std::lock_guard lock(buffer->m);
        enqueue(log, std::move(buffer->chunk));
    }
};

void reopenFile(Log& log) {
    if (log.options.file.empty()) return;
    const int fd = ::open(log.options.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) {
        std::fprintf(stderr, "request log: %s cannot be opened again (%s); writing on to the old file\n",
                     log.options.file.c_str(), std::strerror(errno));
        return;
    }
    if (log.out.owned) ::close(log.out.fd);
    log.out = {fd, true};
    log.out.describe();
}

// Says how many lines were dropped since it last said so, once the destination takes it.
void reportDropped(Log& log) {
    const uint64_t dropped = log.dropped.load();
    if (dropped == log.reported) return;
    char line[160];
    const int n = std::snprintf(line, sizeof line,
                                "request log: %llu lines dropped: the log's destination did not keep up\n",
                                static_cast<unsigned long long>(dropped - log.reported));
    std::string_view text(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
    if (writeBefore(log.out, text, Clock::now() + std::chrono::milliseconds(100))) log.reported = dropped;
}

// Writes the queue out until the deadline. What the destination has not taken by then waits at
// the queue's head for the next round; at stop (`last`) it is dropped.
void writeQueue(Log& log, Clock::time_point deadline, bool last) {
    for (;;) {
        Chunk chunk;
        {
            std::lock_guard lock(log.queueMutex);
            if (log.queue.empty()) break;
            chunk = std::move(log.queue.front());
            log.queue.pop_front();
            log.queuedBytes -= chunk.text.size();
        }
        std::string_view left = chunk.text;
        if (writeBefore(log.out, left, deadline)) continue;
        const auto lines = static_cast<uint64_t>(std::count(left.begin(), left.end(), '\n'));
        if (last || left.empty()) {
            log.dropped += lines;
            continue;
        }
        std::lock_guard lock(log.queueMutex);
        log.queuedBytes += left.size();
        log.queue.push_front({std::string(left), lines});
        return;
    }
    reportDropped(log);
}

void writerLoop(Log& log) {
    std::unique_lock lock(log.runMutex);
    for (;;) {
        log.wake.wait_for(lock, kWriteEvery, [&] { return log.stopping || log.flushAsked != log.flushDone; });
        const bool last = log.stopping;
        const uint64_t asked = log.flushAsked;
        lock.unlock();
        if (log.reopenAsked.exchange(false)) reopenFile(log);
        collect(log);
        // A writer that cannot write keeps the queue: lines wait there (and drop past its bound).
        const auto deadline = last ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(log.options.stopSeconds))
                                   : Clock::now() + std::chrono::milliseconds(200);
        writeQueue(log, deadline, last);
        lock.lock();
        log.flushDone = asked;
        log.flushed.notify_all();
        if (last) return;
    }
}

}  // namespace

void add(std::string_view line) {
    Log& log = theLog();
    if (!log.running.load(std::memory_order_acquire)) {
        std::string text(line);
        text += '\n';
        Destination out;
        out.describe();
        std::string_view left = text;
        if (!writeBefore(out, left, Clock::now() + std::chrono::seconds(1))) ++log.dropped;
        return;
    }
    thread_local ThreadBuffer mine;
    Buffer& b = *mine.buffer;
    Chunk full;
    {
        std::lock_guard lock(b.m);
        b.chunk.text.append(line);
        b.chunk.text += '\n';
        ++b.chunk.lines;
        if (b.chunk.text.size() >= kHandOverBytes) full = std::exchange(b.chunk, Chunk{});
    }
    if (!full.text.empty()) enqueue(log, std::move(full));
}

bool start(const Options& options, std::string& error) {
    Log& log = theLog();
    std::lock_guard lock(log.runMutex);
    if (log.running) return true;
    log.options = options;
    log.out = {};
    log.out.describe();
    if (!options.file.empty()) {
        const int fd = ::open(options.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
        if (fd < 0) {
            error = "the request log " + options.file.string() + " cannot be opened (" + std::strerror(errno) + ")";
            return false;
        }
        log.out = {fd, true};
        log.out.describe();
    }
    log.stopping = false;
    log.reported = log.dropped.load();
    log.running = true;
    log.writer = std::thread([&log] { writerLoop(log); });
    return true;
}

void reopen() {
    Log& log = theLog();
    log.reopenAsked = true;
    log.wake.notify_all();
}

void flush() {
    Log& log = theLog();
    std::unique_lock lock(log.runMutex);
    if (!log.running) return;
    const uint64_t ticket = ++log.flushAsked;
    log.wake.notify_all();
    log.flushed.wait(lock, [&] { return log.flushDone >= ticket || !log.running; });
}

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
    std::lock_guard lock(log.runMutex);
    log.running = false;
    // Lines of threads still running go out at once from here on; what their buffers hold now
    // went out with the writer's last round.
    if (log.out.owned) ::close(log.out.fd);
    log.out = {};
    log.flushed.notify_all();
}

uint64_t droppedLines() { return theLog().dropped.load(); }

void status(std::string_view line) {
    std::string text(line);
    text += '\n';
    Destination out;
    out.describe();
    std::string_view left = text;
    writeBefore(out, left, Clock::now() + std::chrono::seconds(1));
}

}  // namespace tarvo::server::requestlog
