// One connection carrying a thousand pipelined requests with heads near the 16 KiB limit, sent
// all at once while the answers are read: every request answered, in order, plain and TLS. (The
// server once answered a request already buffered from inside the write of the last answer,
// one stack frame deeper each time, and a connection like this one ran it off its stack.)

#include "server/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/tcp.h>
#include <poll.h>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

// Sends `bytes` while reading what comes back, on one non-blocking socket (TLS or not), until
// the server closes or nothing comes for 20 s; what came back.
std::string exchange(int port, bool tls, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        SSL_set_tlsext_host_name(ssl, "localhost");
        if (SSL_connect(ssl) != 1) return {};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string in;
    size_t sent = 0;
    std::vector<char> buf(65536);
    for (;;) {
        pollfd p{fd, static_cast<short>(POLLIN | (sent < bytes.size() ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 20000) <= 0) break;
        if (sent < bytes.size()) {
            const size_t chunk = std::min<size_t>(bytes.size() - sent, 1 << 20);
            const long n = tls ? SSL_write(ssl, bytes.data() + sent, static_cast<int>(chunk))
                               : ::send(fd, bytes.data() + sent, chunk, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
        }
        const long n = tls ? SSL_read(ssl, buf.data(), static_cast<int>(buf.size())) : ::recv(fd, buf.data(), buf.size(), 0);
        if (n > 0) in.append(buf.data(), static_cast<size_t>(n));
        else if (n == 0 || (tls ? SSL_get_error(ssl, static_cast<int>(n)) != SSL_ERROR_WANT_READ &&
                                      SSL_get_error(ssl, static_cast<int>(n)) != SSL_ERROR_WANT_WRITE
                                : errno != EAGAIN))
            break;
    }
    if (ssl) SSL_free(ssl);
    SSL_CTX_free(ctx);
    ::close(fd);
    return in;
}

TEST(PipeliningTest, AThousandLargeHeadsOnOneConnectionAreAnsweredInOrder) {
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        TestServer server;
        if (!tls) server.extraArgs = {"--plain-http"};
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        // Seven records, so the order of the answers shows.
        constexpr int kRecords = 7;
        std::string saves;
        for (int i = 0; i < kRecords; ++i)
            saves += rawRequest("POST", "/default/tarvo-save-playerdata",
                                "uid=pipe" + std::to_string(i) + "&data=%7B%22n%22%3A" + std::to_string(i) + "%7D",
                                "Content-Type: application/x-www-form-urlencoded\r\n");
        std::string saved = exchange(server.port, tls, saves + rawRequest("GET", "/default/x", "", "Connection: close\r\n"));
        ASSERT_NE(saved.find("HTTP/1.1 200"), std::string::npos) << saved;

        std::string bytes;
        constexpr int kRequests = 1000;
        for (int i = 0; i < kRequests; ++i) {
            const std::string target = "/default/tarvo-get-playerdata?uid=pipe" + std::to_string(i % kRecords);
            const size_t base = rawRequest("GET", target, "").size();
            bytes += rawRequest("GET", target, "", "x-pad: " + std::string(16000 - base - 9, 'p') + "\r\n");
        }
        const std::string in = exchange(server.port, tls, bytes);
        size_t at = 0;
        int answers = 0;
        for (; answers < kRequests; ++answers) {
            const size_t end = in.find("\r\n\r\n", at);
            if (end == std::string::npos) break;
            const std::string head = in.substr(at, end - at);
            ASSERT_EQ(head.substr(0, 12), "HTTP/1.1 200") << "answer " << answers;
            const size_t length = std::stoul(head.substr(head.find("Content-Length: ") + 16));
            const json body = json::parse(in.substr(end + 4, length), nullptr, false);
            ASSERT_EQ(body["info"]["data"], "{\"n\":" + std::to_string(answers % kRecords) + "}") << "answer " << answers;
            at = end + 4 + length;
        }
        EXPECT_EQ(answers, kRequests);
        EXPECT_EQ(at, in.size());
        EXPECT_EQ(::kill(server.pid, 0), 0) << "the server is gone";
    }
}

}  // namespace
}  // namespace tarvo::test
