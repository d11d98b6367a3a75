#pragma once
// The transport to the cloud API. Every server function has an HTTPS endpoint of its own,
// "https://<endpoint id>.<gateway domain>/default/<function name>"; get() and post() build a
// routine that, once started, sends the request and ends by calling exactly one of its two
// callbacks, on the main thread (inside HttpClient::poll()). Only a 2xx status is a success;
// redirects are not followed and, like every other status, fail.
//
// Retries (at most three attempts in all): only an attempt that got no answer (no network, a
// time-out) or a 5xx answer is tried again, after a pause that doubles from one retry to the
// next, with jitter, so that a server in trouble is not met with a wall of retries. A 429 (too
// many requests from this device) is the one refusal waited on: tried again after the
// server's Retry-After (the growing pause when it gives none), unless that is longer than
// retryAfterMaxSeconds. Any other answer (4xx, 3xx) is final: the same request would get the
// same refusal.

#include "platform/HttpClient.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class Random;
class Settings;

class ApiRequest {
public:
    using Success = std::function<void(std::string result)>;
    using Failure = std::function<void(std::string result)>;
    using Progress = std::function<void(int result)>;
    // Parameters in insertion order.
    using Params = std::vector<std::pair<std::string, std::string>>;

    struct Options {
        std::string apiKey;                  // sent as "x-api-key"; never logged
        std::string gatewayDomain = "localhost";
        int port = 0;                        // 0 or 443: the scheme's own port
        // Every function at "/default/<function>" of the origin the game was loaded from (a
        // page), instead of a host per function.
        bool sameOrigin = false;
        double getTimeoutSeconds = 15;
        double postTimeoutSeconds = 60;
        int attempts = 3;
        // The pause before retry k (from 1) is drawn from [d/2, d] with d = base x 2^(k-1),
        // at most retryMaxSeconds.
        double retryBaseSeconds = 1;
        double retryMaxSeconds = 8;
        // The longest Retry-After of a 429 still waited for; a longer one fails at once.
        double retryAfterMaxSeconds = 30;
    };

    // A request that has not been sent yet. start() sends it; starting it again does nothing.
    class Routine {
    public:
        Routine() = default;
        void start();
        bool started() const;
        bool finished() const;

        struct State;  // internal

    private:
        friend class ApiRequest;
        explicit Routine(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    ApiRequest(HttpClient& http, Options options);

    // Options from the "cloud" settings: apiKey, gatewayDomain, port, getTimeoutSeconds,
    // postTimeoutSeconds, retryBaseSeconds, retryMaxSeconds (the defaults stand where a setting
    // is missing).
    static Options optionsFromSettings(const Settings& settings);

    Routine get(std::string func_id, std::string func_name, Params p, Success success, Failure fail,
                Progress progress = {});
    Routine post(std::string func_id, std::string func_name, Params p, Success success, Failure fail);

    // Whether an attempt that ended so is tried again: no answer at all, a 5xx status, or a 429
    // whose Retry-After is within retryAfterMaxSeconds.
    static bool retryable(const HttpResponse& r, const Options& o);
    // The pause before retry `retry` (1 for the first) for a draw `unit` from [0, 1).
    static double retryDelay(const Options& o, int retry, double unit);
    // The pause before retrying after the answer r: its Retry-After when a 429 gave one, else
    // retryDelay.
    static double pauseAfter(const HttpResponse& r, const Options& o, int retry, double unit);

    // "https://<id>.<domain>[:port]/default/<name>".
    std::string functionUrl(const std::string& func_id, const std::string& func_name) const;
    // The query string of a GET, "?" included; empty for no parameters. Entries with an empty key
    // are skipped; keys and values are percent-encoded so no value can add parameters.
    static std::string queryString(const Params& p);
    // The form body of a POST: percent-encoded UTF-8 fields joined by "&".
    static std::string formBody(const Params& p);
    static std::string percentEncode(const std::string& text);

    const Options& options() const { return options_; }

private:
    HttpClient& http_;
    Options options_;
    std::shared_ptr<Random> random_;  // the jitter of the pauses
};

}  // namespace tarvo
