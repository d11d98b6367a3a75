#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvo::server {

// The request log, cheap enough to write a line per request and never in a request's way: each
// thread appends its lines to a buffer of its own (no shared lock, no system call per line);
// a full buffer (16 KiB) is handed to a bounded queue, and one writer thread takes the buffers
// and the queue every 50 ms and writes them out, whole lines only. No line is lost while the
// writer keeps up; when the log's destination does not take them (a stalled pipe, a full disk)
// and the queue is full, further lines are dropped and counted, and once the writer catches up
// a line says how many were lost. Until start() (and after stop()) a line is written at once,
// waiting at most a second for the destination.
namespace requestlog {

struct Options {
    std::filesystem::path file;              // empty: standard output
    size_t queueBytes = 16 * 1024 * 1024;   // lines waiting for the writer, at most
    double stopSeconds = 2;                  // at stop, for the destination to take what is left
};

// Appends one line (the text without its newline).
void add(std::string_view line);
// Starts the thread that writes the lines out (call it once the signals are blocked); false with
// the reason when the file cannot be opened.
bool start(const Options& options, std::string& error);
// Reopens the file by its name (after logrotate moved it away); done by the writer, which says
// on standard error when it cannot.
void reopen();
// Writes out every buffer now (waits for the writer).
void flush();
// Stops that thread and writes everything out; later lines are written at once.
void stop();
// Lines dropped since the process started because the destination did not take them.
uint64_t droppedLines();

// A line on standard output outside the request log (start and stop), written within a second
// or not at all: a stalled reader never holds the process.
void status(std::string_view line);

}  // namespace requestlog
}  // namespace tarvo::server
