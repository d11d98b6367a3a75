// The server as a service runs it: readiness told to the manager's notify socket once the port
// listens, and the key clients sign with read from a file (a systemd credential).

#include "server/TestServer.h"

#include <gtest/gtest.h>

#include <sys/un.h>

namespace tarvo::test {
namespace {

// A datagram socket standing in for systemd's notify socket, in a folder of its own.
class NotifySocket {
public:
    NotifySocket() : dir_(makeTempDir("notify")) {
        path_ = (dir_ / "notify").string();
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path_.copy(addr.sun_path, sizeof addr.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~NotifySocket() {
        if (fd_ >= 0) ::close(fd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The next message, or empty when none comes within the time.
    std::string next(int milliseconds) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, milliseconds) != 1) return {};
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    }

private:
    std::filesystem::path dir_;
    std::string path_;
    int fd_ = -1;
};

TEST(ServiceTest, ReadinessComesOnceThePortListensAndStoppingOnTheStopSignal) {
    NotifySocket notify;
    ASSERT_TRUE(notify.ok());
    TestServer server;
    server.wrapper = {"/usr/bin/env", "NOTIFY_SOCKET=" + notify.path()};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    const std::string ready = notify.next(10000);
    EXPECT_NE(ready.find("READY=1\n"), std::string::npos) << ready;
    EXPECT_NE(ready.find("STATUS=listening on 127.0.0.1:" + std::to_string(server.port)), std::string::npos) << ready;
    // Ready means answering: a call made at once is served.
    RawTls client(server.port);
    ASSERT_TRUE(client.send(rawRequest("GET", "/default/tarvo-get-grade?uid=n1", "")));
    EXPECT_EQ(client.answer().first, 200);
    EXPECT_EQ(notify.next(200), "") << "one READY only";
    server.stop(SIGTERM);
    EXPECT_EQ(notify.next(10000), "STOPPING=1");
}

TEST(ServiceTest, KeyFromAFileReplacesTheSettingsKey) {
    TestServer server;
    server.dir = makeTempDir("server");
    {
        // The settings name no key: the file's first line is the key, its line end not part of it.
        std::ofstream(server.dir / "settings.json") << "{\"cloud\": {\"gatewayDomain\": \"localhost\"}}\n";
        std::ofstream(server.dir / "api-key") << "FileKey0123456789abcdefghijklmnopqrstuv\n";
    }
    server.extraArgs = {"--api-key-file", (server.dir / "api-key").string()};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    RawTls right(server.port), wrong(server.port);
    ASSERT_TRUE(right.send(rawRequest("GET", "/default/tarvo-get-grade?uid=k1", "", "",
                                      "FileKey0123456789abcdefghijklmnopqrstuv")));
    EXPECT_EQ(right.answer().first, 200);
    ASSERT_TRUE(wrong.send(rawRequest("GET", "/default/tarvo-get-grade?uid=k1", "")));
    EXPECT_EQ(wrong.answer().first, 403);
}

TEST(ServiceTest, AMissingKeyFileOrTwoKeysStopTheStart) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--api-key-file", "/nonexistent/api-key"},
          std::vector<std::string>{"--api-key-file", "/dev/null", "--api-key", kTestApiKey}}) {
        SCOPED_TRACE(args[1]);
        TestServer server;
        server.extraArgs = args;
        std::string error;
        EXPECT_FALSE(server.start(error));
    }
}

}  // namespace
}  // namespace tarvo::test
