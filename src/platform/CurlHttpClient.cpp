/*
 * Runs HTTP requests side by side on one thread through libcurl's multi interface. A request
 * enters through send, which either parks it in a list until its delay has passed or sets up an
 * easy handle and adds it to the multi handle. Data moves only when poll is called: it starts the
 * requests that are due, lets curl work, gathers the finished transfers and then hands each
 * response to its completion. Until then a map keyed by the easy handle owns the transfer.
 */
#include "platform/CurlHttpClient.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <curl/curl.h>

#include <cassert>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tarvo {

// Owns the curl handle and header list of one request and frees both. Curl holds raw pointers to
// this object and to errorText inside it, so it must stay at one address until the handle is gone;
// that is why it lives behind a unique_ptr.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Completion done;
    std::string body;
    bool tooLarge = false;
    size_t maxBytes = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

struct CurlHttpClient::Impl {
    Options options;
    CURLM* multi = nullptr;  // its connection cache keeps each server's connection for the next request
    // The TLS sessions and name look-ups of every transfer: a connection the server closed (at
    // its request limit, after idling) is made again with the session resumed, not a whole new
    // handshake. One thread uses the client, so the share needs no locks.
    CURLSH* share = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        HttpRequest request;
        Completion done;
    };
    std::vector<Delayed> delayed;  // requests waiting for their time
};

namespace {

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    const size_t n = size * count;
    // The limit itself still fits: with maxBytes at 16777216, a body of exactly that size passes
    // and one more byte fails. The chunk that would cross it is not stored, so body never grows
    // past maxBytes.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttpClient::CurlHttpClient(Options options) : impl_(std::make_unique<Impl>()) {
    globalInit();
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
    assert(impl_->multi && "curl_multi_init failed: libcurl is unusable");
    impl_->share = curl_share_init();
    if (impl_->share) {
        curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
}

CurlHttpClient::~CurlHttpClient() {
    // Unfinished transfers are dropped without their completions: their owners are going away.
    for (auto& [easy, t] : impl_->transfers) curl_multi_remove_handle(impl_->multi, easy);
    // Freeing the transfers cleans up their easy handles. That has to come after their removal
    // from the multi handle and before the share is cleaned up, since curl refuses to free a share
    // still in use.
    impl_->transfers.clear();
    curl_multi_cleanup(impl_->multi);
    if (impl_->share) curl_share_cleanup(impl_->share);
}

CurlHttpClient::Options CurlHttpClient::optionsFromSettings(const Settings& settings,
                                                            const std::filesystem::path& userDir) {
    Options o;
    std::string ca = settings.getString("cloud.caFile");
    const std::string token = "{userDir}";
    // Only the first occurrence is replaced: with userDir "/data", "{userDir}/ca.pem" becomes
    // "/data/ca.pem". A path without the token is kept as it is.
    if (auto at = ca.find(token); at != std::string::npos) ca.replace(at, token.size(), userDir.string());
    o.caFile = ca;
    return o;
}

void CurlHttpClient::send(HttpRequest request, Completion done) {
    assert(done && "CurlHttpClient::send needs a completion");
    if (request.delaySeconds > 0) {
        const auto due = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(request.delaySeconds));
        // Cleared so that poll can pass the request to send again and have it start, not be parked
        // a second time.
        request.delaySeconds = 0;
        impl_->delayed.push_back({due, std::move(request), std::move(done)});
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->maxBytes = impl_->options.maxResponseBytes;
    CURL* easy = curl_easy_init();
    if (!easy) {
        HttpResponse r;
        r.error = "cannot create a transfer";
        // This completion runs inside send, before it returns, so a caller must not count on
        // having control back first.
        t->done(r);
        return;
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are answers, never followed: the caller sees the 3xx status and fails.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (impl_->share) curl_easy_setopt(easy, CURLOPT_SHARE, impl_->share);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!impl_->options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, impl_->options.caFile.c_str());
    const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000.0);
    // Curl reads a timeout of 0 as no limit, so a value that is negative or cut down to 0 becomes
    // 1 ms: 2.5 seconds give 2500, while 0.0004 seconds give 0 and then 1.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (request.method == "POST") {
        // The size goes first because COPYPOSTFIELDS copies that many bytes at once; without it
        // curl would stop at the first zero byte. The copy is needed because request ends with
        // this call while the transfer goes on.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    } else if (request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // Suppress curl's own "Expect: 100-continue" pause on larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(impl_->multi, easy);
    impl_->transfers.emplace(easy, std::move(t));
}

void CurlHttpClient::poll() {
    if (!impl_->delayed.empty()) {
        const auto now = std::chrono::steady_clock::now();
        // Moved out before anything is sent: a completion that send runs at once on failure may
        // queue a new delayed request, which would invalidate the iterator over delayed.
        std::vector<Impl::Delayed> due;
        for (auto it = impl_->delayed.begin(); it != impl_->delayed.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = impl_->delayed.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& d : due) send(std::move(d.request), std::move(d.done));
    }
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        auto it = impl_->transfers.find(easy);
        if (it == impl_->transfers.end()) continue;
        auto t = std::move(it->second);
        impl_->transfers.erase(it);
        curl_multi_remove_handle(impl_->multi, easy);
        HttpResponse r;
        const CURLcode code = msg->data.result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        curl_off_t retryAfter = 0;
        if (curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
            r.retryAfterSeconds = static_cast<double>(retryAfter);
        if (code != CURLE_OK) {
            // A failed transfer reports status 0 even when the server had answered, so a 200 whose
            // body broke off is not taken for success.
            r.status = 0;
            if (t->tooLarge) {
                r.error = "response larger than " + std::to_string(t->maxBytes) + " bytes";
            } else {
                r.error = curl_easy_strerror(code);
                if (t->errorText[0]) r.error += std::string(" (") + t->errorText + ")";
            }
        }
        r.body = std::move(t->body);
        finished.emplace_back(std::move(t), std::move(r));
    }
    // Completions run after the bookkeeping, so they may send new requests.
    for (auto& [t, r] : finished) {
        Completion done = std::move(t->done);
        // The handle and headers are freed before the completion runs; done is moved out first
        // because it lives in the transfer.
        t.reset();
        done(r);
    }
}

size_t CurlHttpClient::pending() const { return impl_->transfers.size() + impl_->delayed.size(); }

}  // namespace tarvo
