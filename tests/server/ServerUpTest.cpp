// scripts/server-up.sh (what ./play runs) beside a server on the game's port: a server of
// another user is not trusted, the user's own starts on a free port that the user's settings
// override records; the user's own server, started by hand, is used as it is.

#include "server/Backends.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

struct ServerUp {
    std::filesystem::path home = makeTempDir("xdg");
    std::filesystem::path serverDir() const { return home / "tarvo" / "server"; }

    // Runs the script against a game port; its exit status and output.
    std::pair<int, std::string> run(int gamePort) const {
        const auto out = home / "server-up.log";
        std::filesystem::remove(out);
        const int rc = runProgram({"env", "XDG_DATA_HOME=" + home.string(), "TARVO_SERVER_PORT=" + std::to_string(gamePort),
                                   std::string(TARVO_TEST_SOURCE_DIR) + "/scripts/server-up.sh", TARVO_TEST_BINARY_DIR},
                                  out.string());
        return {rc, readFile(out)};
    }
    // The port the game would talk to: the shipped settings with the user's override.
    int gamePort() const {
        std::string error;
        auto s = Settings::load(std::filesystem::path(TARVO_TEST_SOURCE_DIR) / "data" / "settings.json",
                                home / "tarvo" / "settings.json", error);
        return s ? s->getInt("cloud.port", 0) : -1;
    }
    // True when a server on the port is trusted by the user's authority.
    bool trusted(int port) const {
        CurlHttpClient http(CurlHttpClient::Options{(serverDir() / "ca.pem").string()});
        HttpRequest r;
        r.url = "https://localhost:" + std::to_string(port) + "/default/tarvo-get-grade";
        r.timeoutSeconds = 5;
        std::optional<HttpResponse> got;
        http.send(r, [&](const HttpResponse& resp) { got = resp; });
        pollUntil(http, [&] { return got.has_value(); });
        return got && got->status > 0;
    }
    ~ServerUp() {
        // Stops a server the script started (it outlives the script on purpose).
        const std::string pid = readFile(serverDir() / "server.pid");
        if (const int p = std::atoi(pid.c_str()); p > 0 && ::kill(p, SIGTERM) == 0) {
            for (int i = 0; i < 500 && ::kill(p, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

TEST(ServerUpTest, AForeignServerOnThePortIsNotTrustedAndTheUsersOwnStartsOnAFreePortTheGameIsToldOf) {
    TestServer foreign;  // another user's server: an authority of its own
    std::string error;
    ASSERT_TRUE(foreign.start(error)) << error;
    ServerUp up;
    auto [rc, out] = up.run(foreign.port);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("cannot trust"), std::string::npos) << out;
    const int port = up.gamePort();
    EXPECT_NE(port, foreign.port);
    EXPECT_TRUE(up.trusted(port)) << out;
    EXPECT_FALSE(up.trusted(foreign.port));
    // Run again: the server it started is found, and the override still points at it.
    std::tie(rc, out) = up.run(foreign.port);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("already runs"), std::string::npos) << out;
    EXPECT_EQ(up.gamePort(), port);
}

TEST(ServerUpTest, TheUsersOwnServerOnThePortIsUsedAsItIs) {
    ServerUp up;
    TestServer own;  // started by hand on the user's own data folder
    own.extraArgs = {"--data-dir", up.serverDir().string()};
    std::string error;
    ASSERT_TRUE(own.start(error)) << error;
    const auto [rc, out] = up.run(own.port);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("user's own"), std::string::npos) << out;
    EXPECT_EQ(up.gamePort(), own.port);
    EXPECT_FALSE(std::filesystem::exists(up.serverDir() / "server.pid"));
}

}  // namespace
}  // namespace tarvo::test
