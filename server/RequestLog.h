#pragma once

#include <cstddef>
#include <string_view>

namespace tarvo::server {

// The request log on standard output, cheap enough to write a line per request: each thread
// appends its lines to a buffer of its own (no shared lock, no system call per line); the
// buffers are written out, whole lines only, every 50 ms by one thread, when one passes 64 KiB,
// when its thread ends, and at flush(). Until start() (and after stop()) a line is written at
// once.
namespace requestlog {

// Appends one line (the text without its newline).
void add(std::string_view line);
// Starts the thread that writes the buffers out. Call it once the signals are blocked.
void start();
// Writes out every buffer now.
void flush();
// Stops that thread and writes everything out; later lines are written at once.
void stop();

}  // namespace requestlog
}  // namespace tarvo::server
