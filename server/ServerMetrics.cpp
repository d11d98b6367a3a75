/*
 * Counts answered requests in sharded atomic counters and turns them into Prometheus text when
 * asked. A request is recorded under the slot functionSlot gives its name, and slotName turns the
 * slot back into a label, "other" for the last one. record touches just its own thread's shard,
 * while render adds up the shards without stopping writers, so a scrape is close to a snapshot but
 * not an exact one. render then passes one sink to the caller's source and to processSamples.
 */
#include "ServerMetrics.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace tarvo::server {
namespace {

std::string_view slotName(size_t slot) {
    return slot < cloud::kFunctions.size() ? std::string_view(cloud::kFunctions[slot].name) : "other";
}

void appendNumber(std::string& out, double v, const char* format = "%.15g") {
    char text[40];
    const int n = std::snprintf(text, sizeof text, format, v);
    out.append(text, static_cast<size_t>(n));
}

// Apart from appendNumber because 15 significant digits would round a large count; a uint64_t has
// at most 20 digits, so the buffer holds it.
void appendCount(std::string& out, uint64_t v) {
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%" PRIu64, v);
    out.append(text, static_cast<size_t>(n));
}

void header(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// The line of one sample: name{labels} value.
void sampleLine(std::string& out, std::string_view name, std::string_view labels, double value) {
    out.append(name);
    if (!labels.empty()) out.append("{").append(labels).append("}");
    out += ' ';
    appendNumber(out, value);
    out += '\n';
}

// One value of /proc/self/status ("VmRSS:   1234 kB"), in bytes; -1 when absent.
double statusBytes(const std::string& status, std::string_view key) {
    const size_t at = status.find(key);
    if (at == std::string::npos) return -1;
    return std::strtod(status.c_str() + at + key.size(), nullptr) * 1024;
}

int openDescriptors() {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return -1;
    int n = 0;
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    return n - 1;  // the directory's own descriptor
}

// The process's start, in seconds since the epoch: its start in clock ticks after boot.
double startTime() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // The command name in parentheses is field 2 and may itself hold blanks or parentheses, so the
    // fields are counted from after the last ')'; what follows begins with field 3.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && rest >> field;) ++i;  // field 22 is the start time
    rest >> field;
    std::ifstream procStat("/proc/stat");
    std::string line;
    double boot = -1;
    while (std::getline(procStat, line))
        if (line.rfind("btime ", 0) == 0) boot = std::strtod(line.c_str() + 6, nullptr);
    if (boot < 0) return -1;
    // btime is the boot time in epoch seconds. At 100 ticks a second, a start field of 250000 adds
    // 2500 seconds to it.
    return boot + std::strtod(field.c_str(), nullptr) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

ServerMetrics::ServerMetrics() = default;

size_t ServerMetrics::functionSlot(std::string_view name) {
    for (size_t i = 0; i < cloud::kFunctions.size(); ++i)
        if (name == cloud::kFunctions[i].name) return i;
    return kFunctionSlots - 1;
}

ServerMetrics::Shard& ServerMetrics::shard() {
    // Each thread draws its number once, at its first record, and keeps it. Past 16 threads the
    // shards are shared (number 16 maps to shard 0 again), so the counters must be atomic even
    // within a shard.
    thread_local const unsigned mine = nextShard_.fetch_add(1, std::memory_order_relaxed);
    return shards_[mine % kShards];
}

void ServerMetrics::record(size_t slot, int status, double ms) {
    if (slot >= kFunctionSlots) slot = kFunctionSlots - 1;
    // A status not in the table stays on the last entry, the 0 that renderRequests prints as
    // "other": 404 lands on index 4, 418 on index 16.
    size_t s = kStatuses.size() - 1;
    for (size_t i = 0; i + 1 < kStatuses.size(); ++i)
        if (kStatuses[i] == status) s = i;
    const double seconds = ms / 1000;
    // The bounds are inclusive, as the le label demands: 0.3 ms is 0.0003 s, passes 0.0001 and
    // 0.00025 and stops at index 2 (0.0005). Anything above 2.5 s ends at index 14, the +Inf
    // bucket.
    size_t b = 0;
    while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
    Shard& sh = shard();
    sh.requests[slot][s].fetch_add(1, std::memory_order_relaxed);
    sh.buckets[slot][b].fetch_add(1, std::memory_order_relaxed);
    sh.nanos[slot].fetch_add(static_cast<uint64_t>(ms * 1e6), std::memory_order_relaxed);
}

void ServerMetrics::renderRequests(std::string& out) const {
    header(out, "tarvo_requests_total", "counter", "Requests answered, by function and status.");
    for (size_t f = 0; f < kFunctionSlots; ++f) {
        for (size_t s = 0; s < kStatuses.size(); ++s) {
            uint64_t n = 0;
            for (const Shard& sh : shards_) n += sh.requests[f][s].load(std::memory_order_relaxed);
            if (n == 0) continue;
            out.append("tarvo_requests_total{function=\"").append(slotName(f)).append("\",status=\"");
            out.append(kStatuses[s] ? std::to_string(kStatuses[s]) : "other").append("\"} ");
            appendCount(out, n);
            out += '\n';
        }
    }
}

void ServerMetrics::renderLatency(std::string& out) const {
    header(out, "tarvo_request_duration_seconds", "histogram",
           "Time to answer a request read whole (inside the handler), by function.");
    for (size_t f = 0; f < kFunctionSlots; ++f) {
        // Not reset between buckets: the format wants each bucket to include the smaller ones,
        // while record adds to a single one. Requests of 0.3 ms and 3 ms give 1 at le 0.0005 and 2
        // from 0.005 on.
        uint64_t cumulative = 0, nanos = 0;
        for (const Shard& sh : shards_) nanos += sh.nanos[f].load(std::memory_order_relaxed);
        const std::string labels = "function=\"" + std::string(slotName(f)) + "\"";
        for (size_t b = 0; b <= kBuckets.size(); ++b) {
            for (const Shard& sh : shards_) cumulative += sh.buckets[f][b].load(std::memory_order_relaxed);
            out.append("tarvo_request_duration_seconds_bucket{").append(labels).append(",le=\"");
            if (b < kBuckets.size()) appendNumber(out, kBuckets[b], "%g");
            else out.append("+Inf");
            out.append("\"} ");
            appendCount(out, cumulative);
            out += '\n';
        }
        out.append("tarvo_request_duration_seconds_sum{").append(labels).append("} ");
        appendNumber(out, static_cast<double>(nanos) / 1e9);
        out.append("\ntarvo_request_duration_seconds_count{").append(labels).append("} ");
        // The same total the +Inf bucket printed, so the two agree even when requests are recorded
        // during the scrape.
        appendCount(out, cumulative);
        out += '\n';
    }
}

std::string ServerMetrics::render(const Source& sources) const {
    std::string out;
    out.reserve(16 * 1024);
    renderRequests(out);
    renderLatency(out);
    // A family's header once, before its first sample.
    std::set<std::string, std::less<>> named;
    const Sink sink = [&](const Sample& s) {
        // The set copies the name, as a sample's views need not outlive the call. Samples of one
        // family must come one after another, since the header is not repeated.
        if (named.insert(std::string(s.name)).second) header(out, s.name, s.type, s.help);
        sampleLine(out, s.name, s.labels, s.value);
    };
    if (sources) sources(sink);
    processSamples(sink);
    return out;
}

// A value from /proc that cannot be read goes out as -1, whereas the samples of the two system
// calls are left out when the call fails.
void processSamples(const ServerMetrics::Sink& sink) {
    std::ifstream statusFile("/proc/self/status");
    const std::string status((std::istreambuf_iterator<char>(statusFile)), {});
    sink({"process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", statusBytes(status, "VmRSS:")});
    sink({"process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", statusBytes(status, "VmSize:")});
    sink({"process_open_fds", "gauge", "Number of open file descriptors.", static_cast<double>(openDescriptors())});
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0)
        sink({"process_max_fds", "gauge", "Maximum number of open file descriptors.", static_cast<double>(files.rlim_cur)});
    rusage use{};
    if (::getrusage(RUSAGE_SELF, &use) == 0) {
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        sink({"process_cpu_seconds_total", "counter", "Total user and system CPU time spent in seconds.",
              seconds(use.ru_utime) + seconds(use.ru_stime)});
    }
    sink({"process_start_time_seconds", "gauge", "Start time of the process since unix epoch in seconds.", startTime()});
}

}  // namespace tarvo::server
