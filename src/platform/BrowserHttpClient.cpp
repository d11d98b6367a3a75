/*
 * Carries each request to the browser and brings its answer back to the frame loop. A request
 * starts at once or waits until poll() finds it due; the browser's callback then puts the answer
 * in a shared queue, and a later poll() hands it to the completion. Completions run only inside
 * poll(), so without regular calls delayed requests never leave and answers are never delivered.
 */
#include "platform/BrowserHttpClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

namespace tarvo {

struct BrowserHttpClient::Transfer {
    HttpRequest request;
    Completion done;
    double dueMs = 0;  // when a delayed request is sent (emscripten_get_now's clock)
    HttpResponse response;
    // The request's header list as the fetch reads it: name, value, ..., null.
    std::vector<const char*> headerList;
    // Weak, so an answer that arrives after the client is gone finds no queue and is dropped.
    std::weak_ptr<std::deque<std::shared_ptr<Transfer>>> answered;
    std::shared_ptr<Transfer> self;  // keeps the transfer alive while the browser holds it
};

namespace {

void finish(emscripten_fetch_t* fetch, bool ok) {
    auto* t = static_cast<BrowserHttpClient::Transfer*>(fetch->userData);
    t->response.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) t->response.body.assign(fetch->data, size_t(fetch->numBytes));
    // Status 0 means no HTTP answer came. A 404 also ends in failed(), but keeps its status and
    // body and gets no error text here.
    if (!ok && fetch->status == 0)
        t->response.error = std::string("no answer from ") + t->request.url + " (" +
                            (fetch->statusText[0] ? fetch->statusText : "the browser could not reach it") + ")";
    // Closing releases the fetch and its data, so the body and status text are copied out before
    // this.
    emscripten_fetch_close(fetch);
    // Ends the transfer's ownership of itself; keep holds it until this function returns.
    std::shared_ptr<BrowserHttpClient::Transfer> keep = std::move(t->self);
    if (auto queue = keep->answered.lock()) queue->push_back(keep);
}

void succeeded(emscripten_fetch_t* fetch) { finish(fetch, true); }
void failed(emscripten_fetch_t* fetch) { finish(fetch, false); }

}  // namespace

BrowserHttpClient::BrowserHttpClient() : answered_(std::make_shared<std::deque<std::shared_ptr<Transfer>>>()) {}

BrowserHttpClient::~BrowserHttpClient() = default;

void BrowserHttpClient::send(HttpRequest request, Completion done) {
    assert(done && "BrowserHttpClient::send needs a completion");
    auto t = std::make_shared<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    t->answered = answered_;
    if (t->request.delaySeconds > 0) {
        t->dueMs = emscripten_get_now() + t->request.delaySeconds * 1000.0;
        waiting_.push_back(std::move(t));
        return;
    }
    start(std::move(t));
}

void BrowserHttpClient::start(std::shared_ptr<Transfer> t) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(std::max(0.0, t->request.timeoutSeconds) * 1000.0);
    // The list holds bare pointers into the transfer's own strings, so the request must stay
    // unchanged while the browser reads it.
    for (const auto& [name, value] : t->request.headers) {
        t->headerList.push_back(name.c_str());
        t->headerList.push_back(value.c_str());
    }
    t->headerList.push_back(nullptr);
    attr.requestHeaders = t->headerList.data();
    if (!t->request.body.empty()) {
        attr.requestData = t->request.body.data();
        attr.requestDataSize = t->request.body.size();
    }
    attr.onsuccess = succeeded;
    attr.onerror = failed;
    attr.userData = t.get();
    // The browser gets only a raw pointer, so the transfer must own itself before the fetch
    // begins.
    t->self = t;
    running_.push_back(t);
    emscripten_fetch(&attr, t->request.url.c_str());
}

void BrowserHttpClient::poll() {
    const double now = emscripten_get_now();
    std::vector<std::shared_ptr<Transfer>> due;
    std::erase_if(waiting_, [&](std::shared_ptr<Transfer>& t) {
        if (t->dueMs > now) return false;
        due.push_back(std::move(t));
        return true;
    });
    for (auto& t : due) start(std::move(t));
    // A completion may send again: the answered ones are taken out first.
    std::deque<std::shared_ptr<Transfer>> answered;
    answered.swap(*answered_);
    for (auto& t : answered) {
        // Removed before its completion runs, so pending() no longer counts it there.
        std::erase(running_, t);
        t->done(t->response);
    }
}

size_t BrowserHttpClient::pending() const { return waiting_.size() + running_.size(); }

}  // namespace tarvo
