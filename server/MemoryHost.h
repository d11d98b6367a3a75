#pragma once
// The server around an HttpConnection, in memory, for the tests and the connection fuzz target:
// a budget it counts, and a handler that answers each request with its sequence number, at once
// or (for paths under /work) later, as a worker would.

#include "HttpConnection.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace tarvo::server {

class MemoryHost : public ConnectionHost {
public:
    size_t budget = SIZE_MAX;
    size_t reserved = 0;
    int handled = 0;
    std::deque<HttpReply> pending;    // answers of requests handed on, oldest first
    std::vector<uintptr_t> stackAt;   // where each handler's frame was

    bool reserve(size_t bytes, bool force) override {
        if (!force && reserved + bytes > budget) return false;
        reserved += bytes;
        return true;
    }
    void unreserve(size_t bytes) override {
        if (bytes > reserved) {
            std::fprintf(stderr, "a connection gave back more of the budget than it took\n");
            std::abort();
        }
        reserved -= bytes;
    }
    bool spent() const override { return reserved >= budget; }
    // Paths under /big answer with a large shared body: the sequence number, then padding.
    bool handle(HttpConnection&, HttpRequest&& request, bool keepAlive, HttpReply& answer) override {
        volatile char here = 0;
        stackAt.push_back(reinterpret_cast<uintptr_t>(&here));
        std::string body = std::to_string(handled++);
        if (request.path.find("/big") != std::string::npos) body += " " + std::string(HttpReply::kInlineBody * 2, '.');
        answer = request.path.find("/big") != std::string::npos
                     ? httpReply(200, std::make_shared<const std::string>(std::move(body)), keepAlive)
                     : httpReply(200, std::move(body), keepAlive);
        if (request.path.rfind("/work", 0) != 0) return true;
        pending.push_back(std::move(answer));
        return false;
    }
    std::string refuse(int status, const std::string& error, Clock::time_point) override {
        return httpResponse(status, error, false);
    }
    bool stopping() const override { return false; }
};

}  // namespace tarvo::server
