#pragma once
// Helpers for tests that talk to a real local cloud server: TestServer starts build/tarvo-server
// on a free port with a temporary data folder; SilentServer accepts connections and never
// answers; DropFirstProxy holds its first connections silent and forwards later ones.

#include "platform/CurlHttpClient.h"
#include "ServerProcess.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvo::test {

inline const std::string kTestApiKey = "TestKey0123456789abcdefghijklmnopqrstuvw";  // 40 characters

inline const std::map<std::string, std::string>& testEndpoints() {
    static const std::map<std::string, std::string> e = {
        {"tarvo-get-grade", "aaaaaaaa01"},         {"tarvo-update-grade", "aaaaaaaa02"},
        {"tarvo-get-leaderboard", "aaaaaaaa03"},   {"tarvo-new-player", "aaaaaaaa04"},
        {"tarvo-update-playername", "aaaaaaaa05"}, {"tarvo-get-playerdata", "aaaaaaaa06"},
        {"tarvo-save-playerdata", "aaaaaaaa07"},
    };
    return e;
}

inline std::filesystem::path makeTempDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("tarvo-" + tag + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TestServer {
public:
    std::filesystem::path dir;  // holds settings.json, server.log and the server's data folder
    int port = 0;
    pid_t pid = -1;
    std::vector<std::string> extraArgs;  // more options for the server
    std::vector<std::string> wrapper;    // a program that runs the server (prlimit ...)
    std::string serverSettings;          // a JSON object written as the settings' "server" member

    TestServer() = default;
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer() {
        stop();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dataDir() const { return dir / "data"; }
    std::filesystem::path settingsFile() const { return dir / "settings.json"; }
    std::filesystem::path caFile() const { return dataDir() / "ca.pem"; }
    std::string log() const { return readFile(dir / "server.log"); }

    // Starts the server and waits until it listens; false with the reason in error.
    bool start(std::string& error) {
        if (dir.empty()) {
            dir = makeTempDir("server");
            std::ofstream settings(dir / "settings.json");
            settings << "{\"cloud\": {\"apiKey\": \"" << kTestApiKey
                     << "\", \"gatewayDomain\": \"localhost\", \"endpoints\": {";
            bool first = true;
            for (const auto& [f, id] : testEndpoints()) {
                settings << (first ? "" : ", ") << "\"" << f << "\": \"" << id << "\"";
                first = false;
            }
            settings << "}}";
            if (!serverSettings.empty()) settings << ", \"server\": " << serverSettings;
            settings << "}\n";
        }
        const std::string binary = std::string(TARVO_TEST_BINARY_DIR) + "/tarvo-server";
        std::vector<std::string> args = {binary, "--port", "0", "--settings", (dir / "settings.json").string()};
        // A data folder of its own unless the extra options name one (an option is given once).
        if (std::find(extraArgs.begin(), extraArgs.end(), "--data-dir") == extraArgs.end())
            args.insert(args.end(), {"--data-dir", dataDir().string()});
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        args.insert(args.begin(), wrapper.begin(), wrapper.end());
        const bool ok = process_.start(std::move(args), dir / "server.log", std::chrono::seconds(20), error);
        pid = process_.pid;
        port = process_.port;
        return ok;
    }

    // Stops it with the signal; the wait status.
    int stop(int signal = SIGTERM) {
        const int status = process_.stop(signal);
        pid = -1;
        return status;
    }

    std::string host(const std::string& function) const { return testEndpoints().at(function) + ".localhost"; }
    std::string url(const std::string& function) const {
        return "https://" + host(function) + ":" + std::to_string(port) + "/default/" + function;
    }

private:
    server::ServerProcess process_;
};

// One TLS connection to a server on 127.0.0.1, for sending raw bytes (the certificate is not
// checked: these tests are about what the server does with what it is sent).
class RawTls {
public:
    explicit RawTls(int port) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        timeval tv{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        SSL_set_tlsext_host_name(ssl_, "localhost");
        connected_ = SSL_connect(ssl_) == 1;
    }
    ~RawTls() {
        if (ssl_) SSL_free(ssl_);
        if (fd_ >= 0) ::close(fd_);
        SSL_CTX_free(ctx_);
    }
    RawTls(const RawTls&) = delete;
    RawTls& operator=(const RawTls&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return connected_ && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    // Ends our side of the conversation (the server sees the end of the stream).
    void finishSending() {
        if (connected_) SSL_shutdown(ssl_);
    }
    // Reads one answer: its status and body; status 0 when the connection ended first.
    std::pair<int, std::string> answer() {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (SSL_read(ssl_, &c, 1) != 1) return {0, head};
            head += c;
        }
        const int status = std::atoi(head.c_str() + 9);
        size_t length = 0;
        const auto at = head.find("Content-Length: ");
        if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 16, nullptr, 10);
        std::string body(length, '\0');
        size_t got = 0;
        while (got < length) {
            const int n = SSL_read(ssl_, body.data() + got, static_cast<int>(length - got));
            if (n <= 0) return {0, body};
            got += static_cast<size_t>(n);
        }
        lastHead = head;
        return {status, body};
    }
    // True when the server closed the connection (no further bytes).
    bool closedByServer() {
        char c;
        return SSL_read(ssl_, &c, 1) <= 0;
    }
    std::string lastHead;

private:
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
};

// A raw request with the test key.
inline std::string rawRequest(const std::string& method, const std::string& target, const std::string& body,
                              const std::string& extraHeaders = "", const std::string& key = kTestApiKey) {
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: localhost\r\nx-api-key: " + key + "\r\n" +
                    extraHeaders;
    if (method == "POST") r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

// Sends `bytes` while reading what comes back, on one non-blocking socket (TLS or not), until
// the server closes or nothing comes for 20 s; what came back.
inline std::string exchangeRaw(int port, bool tls, const std::string& bytes) {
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

// Polls the client until pred() holds or the time runs out; true when it held.
inline bool pollUntil(tarvo::HttpClient& http, const std::function<bool()>& pred, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A loopback listener on a free port, run by one thread.
class Listener {
public:
    int port = 0;

    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    virtual ~Listener() { ::close(fd_); }

protected:
    // Runs onAccept for every connection until stopped.
    void run(std::atomic<bool>& stopping, const std::function<void(int)>& onAccept) {
        while (!stopping) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) onAccept(c);
        }
    }
    int fd_ = -1;
};

// Accepts and never answers: every attempt of a client times out.
class SilentServer : public Listener {
public:
    std::atomic<int> accepted{0};
    SilentServer() {
        thread_ = std::thread([this] {
            run(stopping_, [this](int c) {
                ++accepted;
                held_.push_back(c);
            });
        });
    }
    ~SilentServer() override {
        stopping_ = true;
        thread_.join();
        for (int c : held_) ::close(c);
    }

private:
    std::atomic<bool> stopping_{false};
    std::vector<int> held_;
    std::thread thread_;
};

// Holds its first `silent` connections without answering; forwards later ones to a port.
class DropFirstProxy : public Listener {
public:
    std::atomic<int> accepted{0};
    DropFirstProxy(int silent, int targetPort) : silent_(silent), target_(targetPort) {
        thread_ = std::thread([this] {
            run(stopping_, [this](int c) {
                if (accepted++ < silent_) {
                    held_.push_back(c);
                    return;
                }
                pipes_.emplace_back([this, c] { forward(c); });
            });
        });
    }
    ~DropFirstProxy() override {
        stopping_ = true;
        thread_.join();
        for (auto& t : pipes_) t.join();
        for (int c : held_) ::close(c);
    }

private:
    void forward(int client) {
        const int up = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(target_));
        if (::connect(up, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            char buf[16384];
            pollfd p[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
            while (!stopping_) {
                if (::poll(p, 2, 20) <= 0) continue;
                bool closed = false;
                for (int i = 0; i < 2 && !closed; ++i) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
                    if (n <= 0 || ::write(p[1 - i].fd, buf, static_cast<size_t>(n)) != n) closed = true;
                }
                if (closed) break;
            }
        }
        ::close(up);
        ::close(client);
    }

    int silent_, target_;
    std::atomic<bool> stopping_{false};
    std::vector<int> held_;
    std::vector<std::thread> pipes_;
    std::thread thread_;
};

}  // namespace tarvo::test
