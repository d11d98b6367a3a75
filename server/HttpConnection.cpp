#include "HttpConnection.h"

#include <algorithm>

namespace tarvo::server {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

HttpConnection::HttpConnection(uint64_t id, std::unique_ptr<ByteStream> stream, const ConnectionSettings& settings,
                               ConnectionHost& host, std::string peer)
    : id_(id), stream_(std::move(stream)), settings_(settings), host_(&host), peer_(std::move(peer)),
      reader_(settings.limits), start_(Clock::now()), deadline_(after(settings.requestSeconds)) {}

HttpConnection::~HttpConnection() { releaseAll(); }

bool HttpConnection::idle() const {
    return state_ == State::Opening || (state_ == State::Reading && !reader_.started() && out_.empty());
}

HttpConnection::Want HttpConnection::advance(std::span<char> scratch) {
    for (;;) {
        Step step;
        switch (state_) {
        case State::Opening: step = openStep(); break;
        case State::Reading: step = readStep(scratch); break;
        case State::Working: return Want::Nothing;
        case State::Writing: step = writeStep(); break;
        case State::Draining: step = drainStep(scratch); break;
        case State::Closed: return Want::Close;
        }
        if (step) return *step;
    }
}

HttpConnection::Step HttpConnection::openStep() {
    const Io io = stream_->open();
    if (io != Io::Ok) return waitFor(io);
    state_ = State::Reading;
    return Want::Opened;
}

HttpConnection::Step HttpConnection::readStep(std::span<char> scratch) {
    // Once the last answer is queued nothing more is read.
    if (last_) {
        startWriting();
        return std::nullopt;
    }
    switch (reader_.state()) {
    case HttpRequestReader::State::Done:
        if (queued_ >= kQueuedAnswers || outBytes_ >= kQueuedBytes) {
            startWriting();
            return std::nullopt;
        }
        if (host_->spent()) {
            refuseBusy();
            return std::nullopt;
        }
        return takeRequest();
    case HttpRequestReader::State::Refused:
        queueRefusal(reader_.refusal().status, reader_.refusal().error);
        return std::nullopt;
    default: break;
    }
    // A request on its way is read further only while the shared budget holds what it takes.
    if (!account(false)) {
        refuseBusy();
        return std::nullopt;
    }
    // The answers gathered go out before more is read.
    if (!out_.empty()) {
        startWriting();
        return std::nullopt;
    }
    size_t got = 0;
    const Io io = stream_->read(scratch.data(), scratch.size(), got);
    if (io == Io::Ok) {
        feed(scratch.data(), got);
        return std::nullopt;
    }
    if (io != Io::Closed) return waitFor(io);
    // The peer is done sending: a request cut short is refused, else the connection ends.
    if (reader_.finish() == HttpRequestReader::State::Refused) return std::nullopt;
    return close();
}

void HttpConnection::feed(const char* data, size_t n) {
    if (!reader_.started()) {
        start_ = Clock::now();
        deadline_ = after(settings_.requestSeconds);
    }
    reader_.feed(data, n);
}

size_t HttpConnection::holding() const {
    size_t bytes = reader_.capacity();
    if (reader_.state() == HttpRequestReader::State::Partial) bytes = std::max(bytes, reader_.expectedBody());
    if (stalled_) bytes += outBytes_;
    return bytes > kFreeBytes ? bytes - kFreeBytes : 0;
}

bool HttpConnection::account(bool force) {
    const size_t want = holding();
    if (want > held_) {
        if (!host_->reserve(want - held_, force)) return false;
    } else if (want < held_) {
        host_->unreserve(held_ - want);
    }
    held_ = want;
    return true;
}

void HttpConnection::shed() {
    if (holding() < held_) account(false);
}

void HttpConnection::refuseBusy() { queueRefusal(503, "the server is busy, try again later"); }

HttpConnection::Step HttpConnection::takeRequest() {
    HttpRequest request = reader_.take();
    // Read whole, the body is no longer buffered here: what it takes from now on is bounded by
    // the handlers, one request each.
    shed();
    request.peer = peer_;
    // The last request a connection may carry says so in its answer.
    const bool keep = request.keepAlive && answers_ + 1 < settings_.maxRequests && !host_->stopping();
    ++answers_;
    if (!keep) last_ = true;
    HttpReply answer;
    if (host_->handle(*this, std::move(request), keep, answer)) {
        queue(std::move(answer));
        return std::nullopt;
    }
    state_ = State::Working;
    deadline_ = Clock::time_point::max();
    return Want::Nothing;
}

void HttpConnection::answered(HttpReply reply) {
    queue(std::move(reply));
    state_ = State::Reading;
}

void HttpConnection::queue(HttpReply reply) {
    outBytes_ += reply.size();
    ++queued_;
    // Small answers gather in one piece, so answers to pipelined requests go out in one write.
    if (out_.empty() || out_.back().shared || out_.back().bytes.size() > HttpReply::kInlineBody)
        out_.push_back({std::move(reply.bytes), nullptr});
    else
        out_.back().bytes += reply.bytes;
    if (!reply.body.empty()) out_.push_back({std::move(reply.body), nullptr});
    if (reply.shared) out_.push_back({std::string(), std::move(reply.shared)});
}

std::string_view HttpConnection::nextOut() const { return out_.front().view().substr(outPos_); }

void HttpConnection::queueRefusal(int status, const std::string& error) {
    // Nothing more is read: what the reader holds goes with the connection, soon.
    releaseAll();
    queue({host_->refuse(status, error, start_), {}, nullptr});
    last_ = true;
}

void HttpConnection::startWriting() {
    state_ = State::Writing;
    deadline_ = after(settings_.idleSeconds);
}

HttpConnection::Step HttpConnection::writeStep() {
    bool moved = false;
    while (!out_.empty()) {
        const std::string_view rest = nextOut();
        if (rest.empty()) {
            // Its memory goes only now: until then all of it counts.
            outBytes_ -= out_.front().view().size();
            out_.pop_front();
            outPos_ = 0;
            continue;
        }
        size_t put = 0;
        const Io io = stream_->write(rest.data(), rest.size(), put);
        if (io == Io::Ok) {
            outPos_ += put;
            moved = true;
            continue;
        }
        if (io == Io::Closed) return close();
        // The rest waits for the peer: it counts against the budget (it exists already, so it
        // is taken even past it), and a peer that takes nothing for the idle time is closed.
        stalled_ = true;
        account(true);
        if (moved) deadline_ = after(settings_.idleSeconds);
        return waitFor(io);
    }
    // No answer is kept: a large one leaves no large buffer behind.
    outPos_ = 0;
    outBytes_ = 0;
    queued_ = 0;
    stalled_ = false;
    shed();
    if (last_ || host_->stopping()) {
        // Tell the peer we are done, then take what it still sends for a moment.
        stream_->finish();
        state_ = State::Draining;
        deadline_ = after(kDrainSeconds);
        return std::nullopt;
    }
    state_ = State::Reading;
    deadline_ = after(reader_.started() ? settings_.requestSeconds : settings_.idleSeconds);
    return std::nullopt;
}

HttpConnection::Step HttpConnection::drainStep(std::span<char> scratch) {
    for (;;) {
        size_t got = 0;
        const Io io = stream_->drain(scratch.data(), scratch.size(), got);
        if (io == Io::WantRead) return Want::Read;
        if (io != Io::Ok) return close();
        drained_ += got;
        if (drained_ > kDrainBytes) return close();
    }
}

HttpConnection::Want HttpConnection::expire(std::span<char> scratch) {
    if (state_ == State::Reading && reader_.started() && out_.empty()) {
        queueRefusal(408, "the request took too long");
        return advance(scratch);
    }
    return close();
}

void HttpConnection::releaseAll() {
    if (held_ == 0) return;
    host_->unreserve(held_);
    held_ = 0;
}

HttpConnection::Want HttpConnection::waitFor(Io io) {
    switch (io) {
    case Io::WantRead: return Want::Read;
    case Io::WantWrite: return Want::Write;
    default: return close();
    }
}

HttpConnection::Want HttpConnection::close() {
    state_ = State::Closed;
    releaseAll();
    return Want::Close;
}

}  // namespace tarvo::server
