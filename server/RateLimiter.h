#pragma once
// Limits per client: a token bucket per device (the request's uid) and per address, with a rate
// and a burst for each class of function (saves, the POST functions, stricter than reads). Past
// either bucket the answer is 429 with Retry-After. Behind a front (nginx) every request comes
// from the front's address: the client's is then the last one in X-Forwarded-For, believed only
// from the configured front address. Off unless the settings turn it on.

#include "HttpFront.h"

#include "platform/Settings.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tarvo::server {

struct RateLimitSettings {
    struct Bucket {
        double rate = 0;   // requests a second, refilled continuously
        double burst = 0;  // requests at once after a quiet time
        bool operator==(const Bucket&) const = default;
    };
    bool enabled = false;
    Bucket deviceRead{10, 40}, deviceSave{2, 20}, addressRead{200, 400}, addressSave{40, 100};
    std::string trustedFront;  // the address whose X-Forwarded-For is believed; empty: none

    // From "server.rateLimits" ({"enabled", "device": {"read": {"rate", "burst"}, "save": ...},
    // "address": ..., "trustedFront"}); what is absent keeps its default. False with the reason
    // when a value is not a number above 0.
    static bool from(const Settings& settings, RateLimitSettings& out, std::string& error);
    // One line for the log: "off", or the rates and bursts.
    std::string describe() const;
    bool operator==(const RateLimitSettings&) const = default;
};

class RateLimiter {
public:
    enum class Kind { DeviceRead, DeviceSave, AddressRead, AddressSave };
    static constexpr size_t kKinds = 4;
    using Clock = std::chrono::steady_clock;

    RateLimiter();
    ~RateLimiter();

    // Takes new settings at once (a reload); the buckets already filled stay.
    void configure(const RateLimitSettings& settings);
    RateLimitSettings settings() const;
    // The 429 for a request past a limit; none when it may go on.
    std::optional<HttpAnswer> admit(const HttpRequest& request, Clock::time_point now = Clock::now());
    // Requests refused by a bucket of this kind since start.
    unsigned long long refused(Kind kind) const { return refused_[static_cast<size_t>(kind)].load(); }
    static const char* nameOf(Kind kind);

    // The client address a request is limited by (X-Forwarded-For's last entry when it came
    // from the trusted front), and the device it names (its uid field; empty when none).
    static std::string clientOf(const HttpRequest& request, const std::string& trustedFront);
    static std::string deviceOf(const HttpRequest& request);

private:
    struct Table;
    // Takes a token of the key's bucket: 0 when there was one, else the seconds to wait.
    int take(Kind kind, const std::string& key, const RateLimitSettings::Bucket& b, double now);

    mutable std::mutex settingsMutex_;
    std::shared_ptr<const RateLimitSettings> settings_;
    std::atomic<bool> enabled_{false};
    std::unique_ptr<Table> table_;
    std::array<std::atomic<unsigned long long>, kKinds> refused_{};
};

}  // namespace tarvo::server
