#pragma once
// The HTTPS front of the cloud server. Event threads own every connection: they accept, run the
// TLS handshake without blocking, read each request whole within a time bound and write the
// answers; a pool of workers runs only the handler, on requests that arrived whole. So a client
// that drips its bytes, or never finishes its handshake, holds no worker, and connections stay
// open for further requests (a bounded count, closed when idle).

#include "HttpMessage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::server {

struct HttpAnswer {
    int status = 200;
    std::string body;
    // Further header lines; a Content-Type among them replaces the API's JSON one.
    std::vector<std::pair<std::string, std::string>> headers;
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
    double idleSeconds = 5;      // between requests on a kept connection
    double writeSeconds = 10;    // to take an answer
    int maxRequestsPerConnection = 1000;
    int maxConnections = 20000;  // also kept below the descriptor limit (see run())
    // Bytes of request bodies being read at once across all connections; a request whose body
    // would pass it is answered 503 before its body is read.
    size_t maxBufferedBytes = 256 * 1024 * 1024;
    // Requests for which this holds are answered on the event thread that read them, without
    // the hand-over to a worker and back (for handlers that never wait long: reads of a local
    // store). Null: every request goes to a worker.
    std::function<bool(const HttpRequest&)> runInline;
    // The body of a refusal made before a request reached the handler (malformed, too large,
    // too slow).
    std::function<std::string(int status, const std::string& error)> refusalBody;
};

class HttpFront {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    // Called after every answer with the request (null when none was read whole), the status and
    // the time: inside the handler for a request read whole, else from the request's first byte.
    using Logger = std::function<void(const HttpRequest* request, int status, double ms)>;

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

    struct Loop;
    struct Shared;

private:
    std::unique_ptr<Shared> shared_;
};

}  // namespace tarvo::server
