#pragma once
// The HTTPS front of the cloud server. Event threads own every connection: they accept, run the
// TLS handshake without blocking, read each request whole within a time bound and write the
// answers; a pool of workers runs only the handler, on requests that arrived whole. So a client
// that drips its bytes, or never finishes its handshake, holds no worker, and connections stay
// open for further requests (a bounded count, closed when idle).
//
// In layers, each in its own files: the byte streams (PlainSocket, TlsSocket over TlsContext),
// one HTTP/1.1 connection over a stream (HttpConnection, which knows no socket), the event
// threads (EventLoop: epoll, accepting, the deadlines in a DeadlineHeap), the workers
// (WorkerPool), and what they all share (FrontState).

#include "HttpMessage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::server {

struct FrontState;

struct HttpAnswer {
    int status = 200;
    std::string body;
    // When set, the body instead: a text its owner keeps unchanged (a stored record's answer),
    // written as it is, without a copy.
    std::shared_ptr<const std::string> shared = nullptr;
    HttpHeaderLines headers = {};  // further header lines (the browser build's files: their type, caching)
};

// One answered request, as the logger sees it.
struct HttpExchange {
    const HttpRequest* request;  // null when none was read whole (a refusal of the front)
    const std::string& peer;     // the client's address; empty when not known
    int status;
    double ms;     // inside the handler for a request read whole, else from the request's first byte
    size_t bytes;  // of the answer's body
};

struct HttpFrontOptions {
    HttpLimits limits;
    // Plain HTTP instead of TLS: only for a front on the same machine (nginx) that terminates
    // TLS itself; bind() then accepts loopback addresses only.
    bool plain = false;
    int workers = 8;
    int eventThreads = 0;        // 0: one per core
    double stopSeconds = 5;      // at stop, for requests under way to finish
    int backlog = 4096;
    double requestSeconds = 10;  // handshake, head and body of one request
    double idleSeconds = 5;      // between requests on a kept connection; for a peer to take answer bytes
    int maxRequestsPerConnection = 1000;
    int maxConnections = 20000;  // also kept below the descriptor limit (see run())
    // Descriptors the handler may hold open on each thread that runs it (event threads and
    // workers): the SQLite store keeps a reader connection per thread, its database and log.
    int descriptorsPerThread = 2;
    // Bytes buffered across all connections beyond 16 KiB each (bodies being read, answers
    // waiting for their peers); a request whose body would pass it is answered 503 before its
    // body is read, and so is every request while answers waiting have passed it.
    size_t maxBufferedBytes = 256 * 1024 * 1024;
    // Requests for which this holds are answered on the event thread that read them, without
    // the hand-over to a worker and back (for handlers that never wait long: reads of a local
    // store). Null: every request goes to a worker.
    std::function<bool(const HttpRequest&)> runInline;
    // Requests for which this holds are answered on the event thread that read them while it
    // serves no other connection (a handler that waits a moment, such as a save for its group
    // commit, then holds up no one); on a shared event thread, by a worker.
    std::function<bool(const HttpRequest&)> runInlineAlone;
    // The body of a refusal made before a request reached the handler (malformed, too large,
    // too slow).
    std::function<std::string(int status, const std::string& error)> refusalBody;
};

class HttpFront {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    // Called after every answer.
    using Logger = std::function<void(const HttpExchange& exchange)>;

    HttpFront(HttpFrontOptions options, Handler handler, Logger logger);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Loads the certificate and key; false with the reason in error.
    bool useCertificate(const std::string& certFile, const std::string& keyFile, std::string& error);
    // Binds (port 0 picks a free one); the port bound, or -1 with the reason in error.
    int bind(const std::string& address, int port, std::string& error);
    // Serves until stop() is called: then stops accepting, lets the requests under way finish
    // (at most stopSeconds), closes every connection and returns.
    void run();
    void stop();
    // The connection cap in force (after run() started: kept below the descriptor limit).
    int connectionCap() const;
    // For the metrics: the connections open now, and the bytes buffered of the shared budget.
    int openConnections() const;
    size_t bufferedBytes() const;

private:
    // Connections stay below the descriptor limit, leaving room for every descriptor the
    // process needs besides them.
    int connectionCapFor(int loops) const;

    std::unique_ptr<FrontState> state_;
};

}  // namespace tarvo::server
