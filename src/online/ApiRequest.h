#pragma once
// The transport to the cloud API. Every server function has an HTTPS endpoint of its own,
// "https://<endpoint id>.<gateway domain>/default/<function name>"; get() and post() build a
// routine that, once started, sends the request, retries a failed attempt at once (at most three
// attempts in all) and ends by calling exactly one of its two callbacks, on the main thread
// (inside HttpClient::poll()). Only a 2xx status is a success; redirects are not followed and,
// like every other status, fail.

#include "platform/HttpClient.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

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
        double getTimeoutSeconds = 15;
        double postTimeoutSeconds = 60;
        int attempts = 3;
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
    // postTimeoutSeconds (the defaults stand where a setting is missing).
    static Options optionsFromSettings(const Settings& settings);

    Routine get(std::string func_id, std::string func_name, Params p, Success success, Failure fail,
                Progress progress = {});
    Routine post(std::string func_id, std::string func_name, Params p, Success success, Failure fail);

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
};

}  // namespace tarvo
