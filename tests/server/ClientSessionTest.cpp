// The game's HTTP client resumes its TLS session on every connection after the first: a server
// that closes its connections (at its request limit, after idling) costs the client a short
// handshake, not a whole one.

#include "server/TestServer.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <optional>

namespace tarvo::test {
namespace {

// A TLS server on loopback that answers `connections` connections one after another, each
// with one answer and "Connection: close", and records whether each resumed a session.
class ClosingTlsServer {
public:
    ClosingTlsServer(const std::filesystem::path& cert, const std::filesystem::path& key, int connections) {
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(ctx_, cert.c_str());
        SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread_ = std::thread([this, connections] {
            for (int i = 0; i < connections; ++i) serveOne();
        });
    }
    ~ClosingTlsServer() {
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
        SSL_CTX_free(ctx_);
    }
    std::vector<bool> finish() {
        thread_.join();
        return resumed_;
    }
    int port = 0;

private:
    void serveOne() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1) return;
        const int c = ::accept(fd_, nullptr, nullptr);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, c);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            resumed_.push_back(SSL_session_reused(ssl) == 1);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(c);
    }
    SSL_CTX* ctx_ = nullptr;
    int fd_ = -1;
    std::thread thread_;
    std::vector<bool> resumed_;
};

TEST(ClientSessionTest, ConnectionsAfterTheFirstResumeTheTlsSession) {
    // The local authority and a certificate for the endpoint hosts, as the server makes them.
    TestServer made;
    std::string error;
    ASSERT_TRUE(made.start(error)) << error;
    made.stop();
    ClosingTlsServer server(made.dataDir() / "server.pem", made.dataDir() / "server-key.pem", 3);
    CurlHttpClient http(CurlHttpClient::Options{made.caFile().string()});
    for (int i = 0; i < 3; ++i) {
        HttpRequest r;
        r.method = "GET";
        r.url = "https://" + made.host("tarvo-get-playerdata") + ":" + std::to_string(server.port) + "/x";
        r.timeoutSeconds = 10;
        std::optional<HttpResponse> got;
        http.send(r, [&](const HttpResponse& a) { got = a; });
        ASSERT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
        EXPECT_EQ(got->status, 200) << got->error;
    }
    EXPECT_EQ(server.finish(), (std::vector<bool>{false, true, true}));
}

}  // namespace
}  // namespace tarvo::test
