/*
 * Builds HTTP requests for the cloud functions and carries each through its attempts until one
 * callback gets the outcome. get() and post() fill a shared State and wrap it in a Routine;
 * start() hands the request to the HttpClient, and each answer reaches onAttemptDone, which
 * reports success, sends the request again after a pause, or reports failure. The completion
 * handler shares ownership of the State, so a Routine may be dropped once started. The HttpClient
 * is held by plain pointer and must outlive the requests.
 */
#include "online/ApiRequest.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tarvo {

// Copies of a Routine share one State, so starting one copy counts for all. It has its own options
// and a share of the random generator, and so does not need the ApiRequest that built it to stay
// alive.
struct ApiRequest::Routine::State {
    HttpClient* http = nullptr;
    HttpRequest request;
    std::string prefix;  // "ApiRequest::get()" or "ApiRequest::post()"
    int maxAttempts = 3;
    // Attempts that have failed so far. It is raised before it is compared with maxAttempts, so a
    // limit of 3 allows the first try and two retries.
    int attempt = 0;
    ApiRequest::Options options;
    std::shared_ptr<Random> random;
    bool started = false;
    bool finished = false;
    Success success;
    Failure fail;
    Progress progress;
};

namespace {

using State = ApiRequest::Routine::State;

void sendAttempt(const std::shared_ptr<State>& s);

void onAttemptDone(const std::shared_ptr<State>& s, const HttpResponse& r) {
    // Only a 2xx answer is one: redirects are not followed (they may lead anywhere, a captive
    // portal's login page for one) and count as failures like every other status.
    const bool ok = r.ok();
    if (ok) {
        if (s->progress) s->progress(100);
        Log::debug(s->prefix + " success: " + r.body);
        // Set before the callback runs, so finished() is already true inside it. The callback is
        // moved out and the others are cleared, so the State lets go of what they captured.
        s->finished = true;
        ApiRequest::Success success = std::move(s->success);
        s->fail = nullptr;
        s->progress = nullptr;
        success(r.body);
        return;
    }
    const std::string error = !r.error.empty() ? r.error : "HTTP status " + std::to_string(r.status);
    Log::debug(s->prefix + " failed, " + error + ", and retry=" + std::to_string(s->attempt + 1));
    ++s->attempt;
    if (s->attempt < s->maxAttempts && ApiRequest::retryable(r, s->options)) {
        // Draws a fraction for the jitter; without a generator the middle value 0.5 is used.
        // attempt has just been raised, so the first retry passes 1 to pauseAfter.
        const double unit = s->random ? s->random->range(0, 1 << 30) / static_cast<double>(1 << 30) : 0.5;
        s->request.delaySeconds = ApiRequest::pauseAfter(r, s->options, s->attempt, unit);
        sendAttempt(s);
        return;
    }
    Log::debug(s->prefix + " failed: " + error);
    s->finished = true;
    ApiRequest::Failure fail = std::move(s->fail);
    s->success = nullptr;
    s->progress = nullptr;
    // The caller gets the body of a refusal, or an empty string when no answer came.
    fail(r.status > 0 ? r.body : std::string());
}

void sendAttempt(const std::shared_ptr<State>& s) {
    // The completion keeps the routine alive until it has called back.
    auto keep = s;
    s->http->send(s->request, [keep](const HttpResponse& r) { onAttemptDone(keep, r); });
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

}  // namespace

void ApiRequest::Routine::start() {
    assert(state_ && "ApiRequest::Routine::start on an empty routine");
    if (!state_ || state_->started) return;
    state_->started = true;
    // Progress is reported as 70 once, on starting, and as 100 on success; retries report nothing.
    if (state_->progress) state_->progress(70);
    state_->attempt = 0;
    sendAttempt(state_);
}

bool ApiRequest::Routine::started() const { return state_ && state_->started; }
bool ApiRequest::Routine::finished() const { return state_ && state_->finished; }

ApiRequest::ApiRequest(HttpClient& http, Options options)
    : http_(http), options_(std::move(options)), random_(std::make_shared<Random>(Random::clockSeed())) {}

bool ApiRequest::retryable(const HttpResponse& r, const Options& o) {
    // Tested first, since the rule below would make a 429 final. With a limit of 30, a requested
    // wait of 12 seconds is accepted and one of 45 ends the request.
    if (r.status == 429) return r.retryAfterSeconds <= o.retryAfterMaxSeconds;
    return r.status == 0 || r.status >= 500;
}

double ApiRequest::pauseAfter(const HttpResponse& r, const Options& o, int retry, double unit) {
    // The server's wait is used as given, without jitter and without the retryMaxSeconds cap.
    if (r.status == 429 && r.retryAfterSeconds > 0) return r.retryAfterSeconds;
    return retryDelay(o, retry, unit);
}

double ApiRequest::retryDelay(const Options& o, int retry, double unit) {
    // With base 1 and cap 8, retries 1, 2 and 5 give full as 1, 2 and 8 (16, capped). The pause
    // falls in the upper half of that: unit 0.5 on retry 2 gives 1 + 0.5 = 1.5 seconds.
    const double full = std::min(o.retryMaxSeconds, o.retryBaseSeconds * std::pow(2.0, std::max(0, retry - 1)));
    return full / 2 + full / 2 * std::clamp(unit, 0.0, 1.0);
}

ApiRequest::Options ApiRequest::optionsFromSettings(const Settings& settings) {
    Options o;
    o.apiKey = settings.getString("cloud.apiKey");
    o.gatewayDomain = settings.getString("cloud.gatewayDomain", o.gatewayDomain);
    o.port = settings.getInt("cloud.port", o.port);
    o.sameOrigin = settings.getBool("cloud.sameOrigin", o.sameOrigin);
    o.getTimeoutSeconds = settings.getDouble("cloud.getTimeoutSeconds", o.getTimeoutSeconds);
    o.postTimeoutSeconds = settings.getDouble("cloud.postTimeoutSeconds", o.postTimeoutSeconds);
    o.retryBaseSeconds = settings.getDouble("cloud.retryBaseSeconds", o.retryBaseSeconds);
    o.retryMaxSeconds = settings.getDouble("cloud.retryMaxSeconds", o.retryMaxSeconds);
    o.retryAfterMaxSeconds = settings.getDouble("cloud.retryAfterMaxSeconds", o.retryAfterMaxSeconds);
    return o;
}

std::string ApiRequest::percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works on bytes, unsigned because a negative char would index outside hex. The UTF-8 bytes C3
    // A9 become %C3%A9, and a space becomes %20, not a plus sign.
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ApiRequest::functionUrl(const std::string& func_id, const std::string& func_name) const {
    // A relative address: endpoint id, domain and port play no part in it.
    if (options_.sameOrigin) return "/default/" + func_name;
    std::string url = "https://" + func_id + "." + options_.gatewayDomain;
    if (options_.port > 0 && options_.port != 443) url += ":" + std::to_string(options_.port);
    return url + "/default/" + func_name;
}

std::string ApiRequest::queryString(const Params& p) {
    if (p.empty()) return {};
    std::string q = "?";
    bool first = true;
    for (const auto& [key, value] : p) {
        if (key.empty()) continue;
        // The position in the list cannot decide on the separator, because entries with an empty
        // key are skipped and the first one written may come later.
        if (!first) q += '&';
        first = false;
        q += percentEncode(key) + "=" + percentEncode(value);
    }
    return q;
}

std::string ApiRequest::formBody(const Params& p) {
    std::string body;
    for (const auto& [key, value] : p) {
        if (key.empty()) continue;
        if (!body.empty()) body += '&';
        body += percentEncode(key) + "=" + percentEncode(value);
    }
    return body;
}

ApiRequest::Routine ApiRequest::get(std::string func_id, std::string func_name, Params p, Success success,
                                    Failure fail, Progress progress) {
    // Both are required because onAttemptDone calls them without testing, and calling an empty
    // std::function throws.
    assert(success && fail && "ApiRequest::get needs both a success and a failure callback");
    auto s = std::make_shared<Routine::State>();
    s->http = &http_;
    s->prefix = "ApiRequest::get()";
    s->maxAttempts = options_.attempts;
    s->options = options_;
    s->random = random_;
    s->request.method = "GET";
    s->request.url = functionUrl(func_id, func_name) + queryString(p);
    s->request.headers["x-api-key"] = options_.apiKey;
    s->request.timeoutSeconds = options_.getTimeoutSeconds;
    s->success = std::move(success);
    s->fail = std::move(fail);
    s->progress = std::move(progress);
    return Routine(std::move(s));
}

ApiRequest::Routine ApiRequest::post(std::string func_id, std::string func_name, Params p, Success success,
                                     Failure fail) {
    assert(success && fail && "ApiRequest::post needs both a success and a failure callback");
    auto s = std::make_shared<Routine::State>();
    s->http = &http_;
    s->prefix = "ApiRequest::post()";
    s->maxAttempts = options_.attempts;
    s->options = options_;
    s->random = random_;
    s->request.method = "POST";
    s->request.url = functionUrl(func_id, func_name);
    s->request.headers["x-api-key"] = options_.apiKey;
    s->request.headers["content-type"] = "application/x-www-form-urlencoded;charset=UTF-8";
    s->request.body = formBody(p);
    s->request.timeoutSeconds = options_.postTimeoutSeconds;
    s->success = std::move(success);
    s->fail = std::move(fail);
    return Routine(std::move(s));
}

}  // namespace tarvo
