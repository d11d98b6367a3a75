/*
 * Decides whether a request may go on by taking a token from its address's bucket and then from
 * its device's. admit() copies the current settings pointer, sorts the request into save or read,
 * finds the client and the device, and calls take() for each; the first empty bucket turns into a
 * 429. Buckets live in shards, each with its own lock, so requests with different keys seldom wait
 * for one another. Settings sit behind a separate lock and are replaced whole.
 */
#include "RateLimiter.h"

#include "CloudServer.h"
#include "cloudapi/CloudFunctions.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace tarvo::server {
namespace {

constexpr std::string_view kPrefix = "/default/";
// A shard's buckets are swept of full (idle) ones past this many; a shard still larger after the
// sweep is cleared, which only forgets what clients spent.
constexpr size_t kSweepAt = 16384;
// The key's hash modulo this picks the shard, so one key is found under the same lock each time.
constexpr size_t kShards = 32;

// A known function counts by the method it is declared with, whatever method the request used;
// other paths go by the request's own method.
bool isSave(const HttpRequest& r) {
    if (r.path.compare(0, kPrefix.size(), kPrefix) != 0) return r.method == "POST";
    const cloud::FunctionInfo* f = cloud::findFunction(std::string_view(r.path).substr(kPrefix.size()));
    return f ? f->method == cloud::Method::Post : r.method == "POST";
}

// The first "uid" field of a form, its key decoded as the handler decodes it (so an encoded key
// does not slip past); only short keys are decoded, the values skipped.
std::string uidField(std::string_view form) {
    // For "a=1&uid=x7" the first field is passed over and the second returns "x7". A field without
    // "=" is all key, so a bare "uid" gives an empty value. The first uid field settles the answer
    // even when its value cannot be decoded; the result is then empty, meaning no device.
    std::string key, value;
    size_t start = 0;
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        if (end == std::string_view::npos) end = form.size();
        const std::string_view field = form.substr(start, end - start);
        const size_t eq = field.find('=');
        const std::string_view rawKey = field.substr(0, eq);
        if (rawKey.size() <= 12 && decodeFormComponent(rawKey, key) && key == "uid") {
            // A uid is at most 128 characters (longer ones are refused): 512 encoded bytes hold any.
            const std::string_view raw = eq == std::string_view::npos ? std::string_view() : field.substr(eq + 1);
            if (decodeFormComponent(raw.substr(0, 512), value)) return value;
            return {};
        }
        start = end + 1;
    }
    return {};
}

// An absent group, bucket or field is not an error and leaves the default in b. Values must be
// above 0 because take() divides by the rate.
bool readBucket(const nlohmann::json& j, const char* group, const char* name, RateLimitSettings::Bucket& b,
                std::string& error) {
    if (!j.is_object() || !j.contains(group) || !j[group].is_object() || !j[group].contains(name)) return true;
    const auto& v = j[group][name];
    for (const auto& [key, field] : {std::pair{"rate", &b.rate}, std::pair{"burst", &b.burst}}) {
        if (!v.contains(key)) continue;
        if (!v[key].is_number() || v[key].get<double>() <= 0) {
            error = std::string("server.rateLimits.") + group + "." + name + "." + key + " must be a number above 0";
            return false;
        }
        *field = v[key].get<double>();
    }
    return true;
}

std::string bucketText(const RateLimitSettings::Bucket& b) {
    char text[64];
    std::snprintf(text, sizeof text, "%g/s burst %g", b.rate, b.burst);
    return text;
}

}  // namespace

bool RateLimitSettings::from(const Settings& settings, RateLimitSettings& out, std::string& error) {
    // Filled apart and copied at the end, so a bad value leaves out as it was.
    RateLimitSettings s;
    const auto& j = settings.get("server.rateLimits");
    if (!j.is_null() && !j.is_object()) {
        error = "server.rateLimits must be an object";
        return false;
    }
    s.enabled = settings.getBool("server.rateLimits.enabled", false);
    s.trustedFront = settings.getString("server.rateLimits.trustedFront");
    if (!readBucket(j, "device", "read", s.deviceRead, error) || !readBucket(j, "device", "save", s.deviceSave, error) ||
        !readBucket(j, "address", "read", s.addressRead, error) ||
        !readBucket(j, "address", "save", s.addressSave, error))
        return false;
    out = s;
    return true;
}

std::string RateLimitSettings::describe() const {
    if (!enabled) return "off";
    return "per device reads " + bucketText(deviceRead) + ", saves " + bucketText(deviceSave) + "; per address reads " +
           bucketText(addressRead) + ", saves " + bucketText(addressSave) +
           (trustedFront.empty() ? std::string() : "; front " + trustedFront);
}

struct RateLimiter::Table {
    struct Bucket {
        double tokens;
        double last;  // seconds on the steady clock
        // Each bucket keeps the burst and rate it was last used with, so a sweep can judge it
        // without knowing which kind it is.
        double burst;
        double rate;
    };
    // The alignment keeps the locks of two shards off one 64-byte cache line, so threads working
    // on different shards do not slow each other.
    struct alignas(64) Shard {
        std::mutex m;
        std::unordered_map<std::string, Bucket> buckets;
    };
    std::array<Shard, kShards> shards;
};

RateLimiter::RateLimiter() : settings_(std::make_shared<RateLimitSettings>()), table_(std::make_unique<Table>()) {}
RateLimiter::~RateLimiter() = default;

void RateLimiter::configure(const RateLimitSettings& settings) {
    std::lock_guard lock(settingsMutex_);
    // A new object replaces the old one; a request that already took the old pointer finishes with
    // consistent values.
    settings_ = std::make_shared<RateLimitSettings>(settings);
    enabled_ = settings.enabled;
}

RateLimitSettings RateLimiter::settings() const {
    std::lock_guard lock(settingsMutex_);
    return *settings_;
}

const char* RateLimiter::nameOf(Kind kind) {
    switch (kind) {
    case Kind::DeviceRead: return "device_read";
    case Kind::DeviceSave: return "device_save";
    case Kind::AddressRead: return "address_read";
    case Kind::AddressSave: return "address_save";
    }
    return "?";
}

// The peer's address is the fallback whenever the header is missing, empty or implausible. For "a,
// b" from the trusted front the answer is "b".
std::string RateLimiter::clientOf(const HttpRequest& r, const std::string& trustedFront) {
    if (trustedFront.empty() || r.peer != trustedFront) return r.peer;
    const std::string* forwarded = r.header("x-forwarded-for");
    if (!forwarded) return r.peer;
    // The front appends the address it saw; anything before it came from the client itself.
    const size_t comma = forwarded->rfind(',');
    std::string_view last = comma == std::string::npos ? std::string_view(*forwarded)
                                                       : std::string_view(*forwarded).substr(comma + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
    // 45 characters is the longest text form of an IPv6 address.
    if (last.empty() || last.size() > 45) return r.peer;
    return std::string(last);
}

std::string RateLimiter::deviceOf(const HttpRequest& r) {
    return uidField(r.method == "POST" ? std::string_view(r.body) : std::string_view(r.query));
}

int RateLimiter::take(Kind kind, const std::string& key, const RateLimitSettings::Bucket& b, double now) {
    Table::Shard& shard = table_->shards[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.m);
    if (shard.buckets.size() >= kSweepAt) {
        // A bucket that would be full by now behaves exactly like a new one, so dropping it
        // changes nothing for its client.
        std::erase_if(shard.buckets, [now](const auto& entry) {
            const Table::Bucket& e = entry.second;
            return e.tokens + (now - e.last) * e.rate >= e.burst;
        });
        if (shard.buckets.size() >= kSweepAt) shard.buckets.clear();
    }
    // A key seen for the first time starts with its full burst; an existing bucket is left as it
    // is.
    auto [it, fresh] = shard.buckets.try_emplace(key, Table::Bucket{b.burst, now, b.burst, b.rate});
    Table::Bucket& bucket = it->second;
    // Taken over on each use, so reloaded settings reach old buckets, and a lowered burst also
    // cuts the tokens saved up.
    bucket.rate = b.rate;
    bucket.burst = b.burst;
    // Refills for the time since the last use: at 2 a second with burst 20, 5 tokens after 3
    // seconds become 11, and after a minute 20.
    bucket.tokens = std::min(b.burst, bucket.tokens + (now - bucket.last) * b.rate);
    bucket.last = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    refused_[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
    // Rounded up to whole seconds, at least 1: with 0.5 tokens at 0.25 a second the missing half
    // takes 2 seconds. A refused request costs no token.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / b.rate)));
}

std::optional<HttpAnswer> RateLimiter::admit(const HttpRequest& r, Clock::time_point now) {
    // Lets requests through without touching the lock while limits are off; the copy taken below
    // is checked again because a reload may come in between.
    if (!enabled_.load(std::memory_order_relaxed)) return std::nullopt;
    std::shared_ptr<const RateLimitSettings> s;
    {
        std::lock_guard lock(settingsMutex_);
        s = settings_;
    }
    if (!s->enabled) return std::nullopt;
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    const bool save = isSave(r);
    // The address first: a flood of made-up devices from one address stops there, and builds no
    // bucket per device.
    int wait = take(save ? Kind::AddressSave : Kind::AddressRead, (save ? "as:" : "ar:") + clientOf(r, s->trustedFront),
                    save ? s->addressSave : s->addressRead, seconds);
    // The address's token stays spent even if the device's bucket then refuses. A request that
    // names no device is limited by address alone.
    if (wait == 0) {
        const std::string device = deviceOf(r);
        if (!device.empty())
            wait = take(save ? Kind::DeviceSave : Kind::DeviceRead, (save ? "ds:" : "dr:") + device,
                        save ? s->deviceSave : s->deviceRead, seconds);
    }
    if (wait == 0) return std::nullopt;
    HttpAnswer refused{429, refusalBody(429, "too many requests, try again later")};
    refused.headers = {{"Retry-After", std::to_string(wait)}};
    return refused;
}

}  // namespace tarvo::server
