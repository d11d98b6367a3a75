#pragma once
// The server's counters for GET /metrics, in the Prometheus text format: requests by function
// and status, a latency histogram per function, and whatever the sources of the moment say
// (connections, the body budget, the store, the rank index, the request log, the limits, the
// process itself). Recording is lock-free and spread over shards, so event threads that answer
// at once do not share a cache line; a scrape adds the shards up.

#include "cloudapi/CloudFunctions.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvo::server {

class ServerMetrics {
public:
    // The functions, then one slot for requests that named none of them.
    static constexpr size_t kFunctionSlots = cloud::kFunctions.size() + 1;
    // The statuses the server answers, then one slot for any other.
    static constexpr std::array<int, 17> kStatuses = {200, 400, 401, 403, 404, 405, 408, 409, 411,
                                                      413, 415, 429, 431, 500, 503, 505, 0};
    // Upper bounds of the latency histogram's buckets, in seconds (+Inf follows).
    static constexpr std::array<double, 14> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                        0.025,  0.05,    0.1,    0.25,  0.5,   1,     2.5};

    ServerMetrics();
    ServerMetrics(const ServerMetrics&) = delete;
    ServerMetrics& operator=(const ServerMetrics&) = delete;

    // The slot of a function's name ("tarvo-get-grade"); the last slot for any other.
    static size_t functionSlot(std::string_view name);
    // One answered request.
    void record(size_t functionSlot, int status, double ms);

    // A sample a source adds to the text: a gauge or a counter with its help.
    struct Sample {
        std::string_view name;
        std::string_view type;  // "gauge" or "counter"
        std::string_view help;
        double value;
        std::string_view labels = {};  // already formatted: key="value",...
    };
    using Sink = std::function<void(const Sample&)>;
    using Source = std::function<void(const Sink&)>;
    // The whole text: the requests, then each source's samples, then the process's own.
    std::string render(const Source& sources) const;

private:
    struct alignas(64) Shard {
        std::array<std::array<std::atomic<uint64_t>, kStatuses.size()>, kFunctionSlots> requests{};
        std::array<std::array<std::atomic<uint64_t>, kBuckets.size() + 1>, kFunctionSlots> buckets{};
        std::array<std::atomic<uint64_t>, kFunctionSlots> nanos{};
    };
    static constexpr size_t kShards = 16;
    Shard& shard();
    void renderRequests(std::string& out) const;
    void renderLatency(std::string& out) const;

    std::array<Shard, kShards> shards_;
    std::atomic<unsigned> nextShard_{0};
};

// The process's own samples from /proc: resident and virtual memory, descriptors open and their
// limit, CPU time and the start time.
void processSamples(const ServerMetrics::Sink& sink);

}  // namespace tarvo::server
