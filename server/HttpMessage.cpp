/*
 * Turns raw bytes from a stream into whole HTTP/1.x requests, and statuses with bodies into the
 * bytes of an answer. Input gathers in buffer_ until a blank line ends the head; parseHead() then
 * checks it and fixes the body length, and parse() waits for that many bytes before the state
 * becomes Done. take() hands the request out and at once parses whatever was read beyond it. A
 * refusal is kept as a state with a status and text, not thrown. The answer functions share one
 * head builder and differ in how they carry the body.
 */
#include "HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace tarvo::server {
namespace {

bool isToken(std::string_view s) {
    if (s.empty()) return false;
    // The unsigned type matters: std::isalnum is undefined for negative values, which a plain char
    // may hold for bytes from 0x80 up.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos))
            return false;
    return true;
}

// The result views the same storage as the argument; a value of blanks only becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

}  // namespace

// Names are compared exactly, and parseHead() stores them in lower case, so ask in lower case.
// With duplicates the first wins. The pointer leads into this request's own headers; null means
// absent, while an empty value gives a pointer to an empty string.
const std::string* HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (k == name) return &v;
    return nullptr;
}

// Once Refused, parse() and feed() return early, so the first refusal stands and later bytes are
// dropped.
HttpRequestReader::State HttpRequestReader::refuse(int status, std::string error) {
    refusal_ = {status, std::move(error)};
    return state_ = State::Refused;
}

// Takes the head without its closing blank line. On false, refuse() has already set the state that
// parse() returns. The views point into buffer_, so whatever is kept must be copied into request_
// before parse() erases the head.
bool HttpRequestReader::parseHead(std::string_view head) {
    request_ = HttpRequest{};
    size_t eol = head.find("\r\n");
    const std::string_view line = head.substr(0, eol);
    const size_t sp1 = line.find(' ');
    // Without the check, npos + 1 would wrap to 0 and the search would start again at the front of
    // the line.
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        refuse(400, "malformed request line");
        return false;
    }
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
    // "/a?x=1", split below into path "/a" and query "x=1".
    const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                           version = line.substr(sp2 + 1);
    if (!isToken(method) || target.empty() || target[0] != '/') {
        refuse(400, "malformed request line");
        return false;
    }
    for (unsigned char c : target)
        if (c <= 0x20 || c >= 0x7F) {
            refuse(400, "malformed request line");
            return false;
        }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        refuse(505, "only HTTP/1.1 is spoken");
        return false;
    }
    request_.method = std::string(method);
    const size_t q = target.find('?');
    request_.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) request_.query = std::string(target.substr(q + 1));
    // The version sets only the default; a Connection header may override it below.
    request_.keepAlive = version == "HTTP/1.1";

    size_t at = eol == std::string_view::npos ? head.size() : eol + 2;
    while (at < head.size()) {
        eol = head.find("\r\n", at);
        if (eol == std::string_view::npos) eol = head.size();
        const std::string_view field = head.substr(at, eol - at);
        // On the last line this passes head.size(), which ends the loop.
        at = eol + 2;
        const size_t colon = field.find(':');
        // The token check also refuses a blank before the colon and a folded continuation line,
        // since neither leaves a valid name.
        if (colon == std::string_view::npos || !isToken(field.substr(0, colon))) {
            refuse(400, "malformed header line");
            return false;
        }
        const std::string_view value = trim(field.substr(colon + 1));
        for (unsigned char c : value)
            if ((c < 0x20 && c != '\t') || c == 0x7F) {
                refuse(400, "malformed header line");
                return false;
            }
        // Tested before the insertion, so exactly maxHeaders fields are accepted.
        if (request_.headers.size() >= limits_.maxHeaders) {
            refuse(431, "too many headers");
            return false;
        }
        request_.headers.emplace_back(lower(field.substr(0, colon)), std::string(value));
    }

    // Content-Length is the only framing the reader knows, so the header's mere presence refuses
    // the request, whatever its value.
    if (request_.header("transfer-encoding")) {
        refuse(411, "Transfer-Encoding is not accepted; send Content-Length");
        return false;
    }
    if (request_.header("content-encoding")) {
        refuse(415, "Content-Encoding is not accepted");
        return false;
    }
    bodyLength_ = 0;
    bool haveLength = false;
    for (const auto& [k, v] : request_.headers) {
        if (k != "content-length") continue;
        // At most 15 digits keeps the number far below the 64-bit limit, so std::stoull cannot
        // throw here. Signs, blanks and lists are refused too.
        if (v.empty() || v.size() > 15 || v.find_first_not_of("0123456789") != std::string::npos) {
            refuse(400, "bad Content-Length");
            return false;
        }
        const size_t n = std::stoull(v);
        // Repeated lengths must agree as numbers: 5 and 5 pass, 5 and 6 are refused, as the end of
        // the body would be ambiguous.
        if (haveLength && n != bodyLength_) {
            refuse(400, "bad Content-Length");
            return false;
        }
        haveLength = true;
        bodyLength_ = n;
    }
    // Decided from the declared length alone, before parse() makes room for the body.
    if (bodyLength_ > limits_.maxBodyBytes) {
        refuse(413, "body larger than " + std::to_string(limits_.maxBodyBytes) + " bytes");
        return false;
    }
    if (const std::string* c = request_.header("connection")) {
        const std::string v = lower(*c);
        // Tested first, so "close" wins when the value names both.
        if (v.find("close") != std::string::npos) request_.keepAlive = false;
        else if (v.find("keep-alive") != std::string::npos) request_.keepAlive = true;
    }
    return true;
}

HttpRequestReader::State HttpRequestReader::parse() {
    if (state_ == State::Refused || state_ == State::Done) return state_;
    if (!haveHead_) {
        // Blank lines before a request line are allowed and skipped.
        size_t skip = 0;
        while (skip + 1 < buffer_.size() && buffer_[skip] == '\r' && buffer_[skip + 1] == '\n') skip += 2;
        // Left in place, two leading blank lines would match the search below as an empty head.
        if (skip) buffer_.erase(0, skip);
        const size_t end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (buffer_.size() > limits_.maxHeadBytes) return refuse(431, "request head too large");
            return state_ = buffer_.empty() ? State::Empty : State::Partial;
        }
        // The check above covers only a head still without its end; one that arrives complete in a
        // single read is measured here, its 4 closing bytes included.
        if (end + 4 > limits_.maxHeadBytes) return refuse(431, "request head too large");
        if (!parseHead(std::string_view(buffer_).substr(0, end))) return state_;
        buffer_.erase(0, end + 4);
        // Later calls skip the head and only compare the buffer with the body length.
        haveHead_ = true;
        // The body's room at once: no doubling past it (its length counts against a budget).
        if (bodyLength_ > buffer_.capacity()) buffer_.reserve(bodyLength_);
    }
    if (buffer_.size() < bodyLength_) return state_ = State::Partial;
    if (buffer_.size() == bodyLength_) {
        // The usual case: the buffer is the body; it goes with the request, whatever its size.
        request_.body = std::move(buffer_);
        // A moved-from string has unspecified contents, and the next request's bytes will be
        // appended here.
        buffer_ = std::string();
    } else {
        // With a length of 5 and 30 bytes buffered, the body takes 5 and the other 25 stay as the
        // start of the next request.
        request_.body = buffer_.substr(0, bodyLength_);
        buffer_.erase(0, bodyLength_);
    }
    // A large body leaves no large buffer behind on a kept connection.
    if (buffer_.capacity() > kKeptBytes) std::string(buffer_).swap(buffer_);
    return state_ = State::Done;
}

HttpRequestReader::State HttpRequestReader::feed(const char* data, size_t n) {
    if (state_ == State::Refused || state_ == State::Done) {
        // Bytes that come after a finished request wait unparsed until take(), because parsing
        // them now would overwrite request_.
        if (state_ == State::Done) buffer_.append(data, n);
        return state_;
    }
    buffer_.append(data, n);
    return parse();
}

// For input that has ended: a request begun but not complete becomes a 400, its text depending on
// whether the head was read. Other states stay as they are.
HttpRequestReader::State HttpRequestReader::finish() {
    if (state_ == State::Partial || (state_ == State::Empty && !buffer_.empty()))
        return refuse(400, haveHead_ ? "body shorter than its Content-Length" : "request ended early");
    return state_;
}

HttpRequest HttpRequestReader::take() {
    HttpRequest r = std::move(request_);
    request_ = HttpRequest{};
    haveHead_ = false;
    bodyLength_ = 0;
    // Must leave Done before parse(), which otherwise returns at once. The next request may
    // already be Done or Refused when take() returns, so look at the state again.
    state_ = State::Empty;
    parse();
    return r;
}

namespace {

std::string httpHead(int status, size_t length, bool keepAlive, const HttpHeaderLines& headers) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    bool typed = false;
    for (const auto& [name, value] : headers) {
        // Only this exact spelling replaces the default JSON type.
        typed = typed || name == "Content-Type";
        out += name + ": " + value + "\r\n";
    }
    if (!typed) out += "Content-Type: application/json\r\n";
    return out + "Content-Length: " + std::to_string(length) +
           (keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
}

}  // namespace

std::string httpResponse(int status, const std::string& body, bool keepAlive, const HttpHeaderLines& headers) {
    std::string out = httpHead(status, body.size(), keepAlive, headers);
    out.reserve(out.size() + body.size());
    out += body;
    return out;
}

// A body up to kInlineBody is copied in behind the head to make one piece; a larger one is moved
// beside it, uncopied.
HttpReply httpReply(int status, std::string body, bool keepAlive, const HttpHeaderLines& headers) {
    HttpReply r;
    if (body.size() <= HttpReply::kInlineBody) {
        r.bytes = httpResponse(status, body, keepAlive, headers);
    } else {
        r.bytes = httpHead(status, body.size(), keepAlive, headers);
        r.body = std::move(body);
    }
    return r;
}

HttpReply httpReply(int status, std::shared_ptr<const std::string> body, bool keepAlive,
                    const HttpHeaderLines& headers) {
    // A null body is answered as an empty one, with Content-Length 0.
    if (!body) return httpReply(status, std::string(), keepAlive, headers);
    HttpReply r;
    if (body->size() <= HttpReply::kInlineBody) {
        r.bytes = httpResponse(status, *body, keepAlive, headers);  // one copy, beside the head
        return r;
    }
    r.bytes = httpHead(status, body->size(), keepAlive, headers);
    // The reply becomes a co-owner, so the text lives until the reply lets go of it.
    r.shared = std::move(body);
    return r;
}

// Announces bodyLength although no body bytes follow, as an answer to a HEAD request does.
HttpReply httpHeadReply(int status, size_t bodyLength, bool keepAlive, const HttpHeaderLines& headers) {
    HttpReply r;
    r.bytes = httpHead(status, bodyLength, keepAlive, headers);
    return r;
}

}  // namespace tarvo::server
