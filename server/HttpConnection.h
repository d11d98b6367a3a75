#pragma once
// One HTTP/1.1 connection over a byte stream: the opening (TLS handshake), requests read whole
// within their time, answers written in order, keep-alive, and the close. It knows no socket
// and no event loop: the event thread calls advance() when the stream is ready and is told what
// to wait for next. advance() is a loop over the connection's state, never a recursion: a
// request already buffered is answered on the next turn, not from inside the write that
// finished the last, so any number of pipelined requests takes the same stack.
//
// Requests read ahead are bounded: at most one read of bytes waits beyond the request being
// answered, and answers to pipelined requests are gathered only up to kQueuedAnswers and
// kQueuedBytes before they are written; the rest of what the peer sent waits in its socket.
//
// Memory: every byte a connection buffers past kFreeBytes (a head, a body on its way, answers
// its peer has not taken) counts against the budget all connections share. A body that would
// pass the budget is refused 503 before it is read, and so is a request while answers waiting
// for their peers have spent it; a peer that takes nothing for the idle time is closed, which
// gives its bytes back.

#include "ByteStream.h"
#include "HttpMessage.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvo::server {

class HttpConnection;

struct ConnectionSettings {
    HttpLimits limits;
    double requestSeconds = 10;  // handshake, head and body of one request
    double idleSeconds = 5;      // between requests on a kept connection, and for a peer to take answer bytes
    int maxRequests = 1000;      // answers one connection carries
};

// What a connection asks of the server around it.
class ConnectionHost {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~ConnectionHost() = default;
    // Takes bytes from the budget all connections share; false when they would pass it, unless
    // forced (for bytes that exist already: an answer its peer has not taken).
    virtual bool reserve(size_t bytes, bool force) = 0;
    virtual void unreserve(size_t bytes) = 0;
    // The budget is passed: no request is taken until answers waiting for their peers go.
    virtual bool spent() const = 0;
    // A request read whole: answered at once (true, with the answer's bytes in `answer`), or
    // handed on (false: the answer comes later through HttpConnection::answered()).
    virtual bool handle(HttpConnection& connection, HttpRequest&& request, bool keepAlive, HttpReply& answer) = 0;
    // The bytes of an answer refused before any handler (it closes the connection), logged with
    // the time since the request's first byte.
    virtual std::string refuse(int status, const std::string& error, Clock::time_point start) = 0;
    // The server is stopping: no answer keeps its connection.
    virtual bool stopping() const = 0;
};

class HttpConnection {
public:
    using Clock = std::chrono::steady_clock;
    // Opened is said once, when the opening is done: the event thread may hand the connection
    // to another thread before it serves (advance() then goes on from there).
    enum class Want { Read, Write, Nothing, Close, Opened };
    static constexpr int kQueuedAnswers = 16;
    static constexpr size_t kQueuedBytes = 64 * 1024;
    // At the close, what the peer still sends is read (so the last answer is not lost to a
    // reset over unread bytes) for this long, and at most this much.
    static constexpr double kDrainSeconds = 1;
    static constexpr size_t kDrainBytes = 8 * 1024 * 1024;
    // What a connection may buffer without asking the shared budget.
    static constexpr size_t kFreeBytes = 16 * 1024;

    // `peer` is the client's address as text, handed to every request.
    HttpConnection(uint64_t id, std::unique_ptr<ByteStream> stream, const ConnectionSettings& settings,
                   ConnectionHost& host, std::string peer);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    uint64_t id() const { return id_; }
    // From now on it asks another host (the event thread it was handed to).
    void moveTo(ConnectionHost& host) { host_ = &host; }
    // Runs until the stream must wait: what for. `scratch` takes each read (16 KiB is enough).
    Want advance(std::span<char> scratch);
    // The answer to a request that was handed on; advance() then writes it.
    void answered(HttpReply reply);
    // Its deadline passed: a request under way is answered 408, anything else closes.
    Want expire(std::span<char> scratch);
    // When it must be advanced or expired by; time_point::max() while a handler has its request.
    Clock::time_point deadline() const { return deadline_; }
    // Between requests or still opening: what a stopping server closes at once.
    bool idle() const;

private:
    enum class State { Opening, Reading, Working, Writing, Draining, Closed };
    using Step = std::optional<Want>;  // nothing: go on with the next state

    Step openStep();
    Step readStep(std::span<char> scratch);
    Step writeStep();
    Step drainStep(std::span<char> scratch);
    Step takeRequest();
    void feed(const char* data, size_t n);
    // What the connection buffers past kFreeBytes: the reader (at least the declared body while
    // it is on its way) and answers waiting for the peer.
    size_t holding() const;
    // Takes from the budget or gives back so that it holds holding(); false when more was
    // needed and the budget refused it.
    bool account(bool force);
    // Gives back what it no longer holds (never takes more).
    void shed();
    void refuseBusy();
    void releaseAll();
    void queue(HttpReply reply);
    // The bytes still to write of the oldest piece of out_.
    std::string_view nextOut() const;
    void queueRefusal(int status, const std::string& error);
    void startWriting();
    Want waitFor(Io io);
    Want close();

    uint64_t id_;
    std::unique_ptr<ByteStream> stream_;
    const ConnectionSettings& settings_;
    ConnectionHost* host_;
    std::string peer_;
    State state_ = State::Opening;
    HttpRequestReader reader_;
    // Answers not yet written, in order: pieces of their own (heads and small answers gathered
    // in one) and large bodies, owned or shared.
    struct Piece {
        std::string bytes;
        std::shared_ptr<const std::string> shared;
        std::string_view view() const { return shared ? std::string_view(*shared) : std::string_view(bytes); }
    };
    std::deque<Piece> out_;
    size_t outPos_ = 0;         // written of out_.front()
    size_t outBytes_ = 0;       // held by out_ (a piece until it is written whole)
    int queued_ = 0;            // answers in out_
    int answers_ = 0;           // answers promised on this connection
    bool last_ = false;         // an answer that closes the connection is queued
    size_t held_ = 0;           // of the shared budget
    bool stalled_ = false;      // out_ waits for the peer to take it
    size_t drained_ = 0;
    Clock::time_point start_;   // first byte of the request being read
    Clock::time_point deadline_;
};

}  // namespace tarvo::server
