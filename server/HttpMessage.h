#pragma once
// One HTTP/1.1 request as the cloud functions see it, and the reader that takes it from the bytes
// of a connection: bounded head, Content-Length bodies only, nothing acted on before it is whole.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo::server {

struct HttpRequest {
    std::string method;
    std::string path;   // the target before '?'
    std::string query;  // the target after '?', still encoded
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    bool keepAlive = true;
    std::string peer;   // the client's address, as text ("127.0.0.1", "::1")

    // The first value of a header (name in lower case); null when absent.
    const std::string* header(std::string_view name) const;
};

struct HttpLimits {
    size_t maxHeadBytes = 16 * 1024;
    size_t maxHeaders = 100;
    size_t maxBodyBytes = 4 * 1024 * 1024;
};

// Reads one request at a time from the bytes of a connection. feed() takes what arrived and
// returns the state; after Done, take() hands the request over and keeps any bytes that follow
// for the next one. A refused request (Refused) is not read further: the connection answers
// refusal() and closes.
class HttpRequestReader {
public:
    enum class State { Empty, Partial, Done, Refused };
    struct Refusal {
        int status = 0;
        std::string error;
    };

    explicit HttpRequestReader(HttpLimits limits) : limits_(limits) {}

    State feed(const char* data, size_t n);
    // The peer closed its side: a request that started and is not whole is refused (400).
    State finish();
    HttpRequest take();
    State state() const { return state_; }
    const Refusal& refusal() const { return refusal_; }
    // True when bytes of a request have arrived since the last one was taken.
    bool started() const { return !buffer_.empty() || state_ != State::Empty; }
    // The Content-Length of the request being read, once its head has arrived (else 0).
    size_t expectedBody() const { return haveHead_ ? bodyLength_ : 0; }
    // The memory the reader holds between requests: at most kKeptBytes once a request is taken.
    size_t capacity() const { return buffer_.capacity(); }
    static constexpr size_t kKeptBytes = 16 * 1024;

private:
    State parse();
    State refuse(int status, std::string error);
    bool parseHead(std::string_view head);

    HttpLimits limits_;
    std::string buffer_;
    State state_ = State::Empty;
    bool haveHead_ = false;
    size_t bodyLength_ = 0;
    HttpRequest request_;
    Refusal refusal_;
};

// Further header lines of an answer (name, value); a Content-Type among them replaces the JSON one.
using HttpHeaderLines = std::vector<std::pair<std::string, std::string>>;

// The bytes of an answer: JSON unless the further header lines name a Content-Type.
std::string httpResponse(int status, const std::string& body, bool keepAlive, const HttpHeaderLines& headers = {});

// An answer as it is queued on its connection: its head with a small body in one buffer, and a
// large body beside it, its own or shared with whoever keeps it (unchanged while it is written),
// so a large body is never copied into the answer.
struct HttpReply {
    static constexpr size_t kInlineBody = 16 * 1024;  // bodies up to this go into `bytes`
    std::string bytes;
    std::string body;
    std::shared_ptr<const std::string> shared;
    size_t size() const { return bytes.size() + body.size() + (shared ? shared->size() : 0); }
};
HttpReply httpReply(int status, std::string body, bool keepAlive, const HttpHeaderLines& headers = {});
HttpReply httpReply(int status, std::shared_ptr<const std::string> body, bool keepAlive,
                    const HttpHeaderLines& headers = {});
// The answer to a HEAD: the head a GET gets, with the length of its body, and no body.
HttpReply httpHeadReply(int status, size_t bodyLength, bool keepAlive, const HttpHeaderLines& headers = {});

}  // namespace tarvo::server
