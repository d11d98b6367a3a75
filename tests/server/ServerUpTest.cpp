// scripts/server-up.sh (what ./play runs) beside a server on the game's port: a server of
// another user is not trusted, the user's own starts on a free port that the user's settings
// override records; the user's own server, started by hand, is used as it is. A server started
// for games stops when the last of them closes; one that ran before keeps running until --stop.
// With --web it serves the browser build's page too, and one running without the page is
// restarted with it.

#include "server/Backends.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

struct ServerUp {
    std::filesystem::path home = makeTempDir("xdg");
    std::filesystem::path serverDir() const { return home / "tarvo" / "server"; }

    // Runs the script against a game port (its options first); its exit status and output.
    std::pair<int, std::string> run(int gamePort, const std::vector<std::string>& options = {}) const {
        const auto out = home / "server-up.log";
        std::filesystem::remove(out);
        std::vector<std::string> args = {"env", "XDG_DATA_HOME=" + home.string(),
                                         "TARVO_SERVER_PORT=" + std::to_string(gamePort), "TARVO_WEB_PORT=0",
                                         std::string(TARVO_TEST_SOURCE_DIR) + "/scripts/server-up.sh"};
        args.insert(args.end(), options.begin(), options.end());
        if (options.empty() || options[0] == "--game" || options[0] == "--web") args.push_back(TARVO_TEST_BINARY_DIR);
        const int rc = runProgram(args, out.string());
        return {rc, readFile(out)};
    }
    // The pid of the server the script started, or 0 when none of its runs.
    int serverPid() const {
        const int p = std::atoi(readFile(serverDir() / "server.pid").c_str());
        return p > 0 && ::kill(p, 0) == 0 ? p : 0;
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

// A stand-in for a game process: alive until killed.
struct FakeGame {
    pid_t pid = startProgram({"sleep", "60"}, "/dev/null");
    std::string id() const { return std::to_string(pid); }
    ~FakeGame() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

TEST(ServerUpTest, AServerStartedForGamesStopsWithTheLastOneAndAServerThatRanBeforeOnlyOnStop) {
    ServerUp up;
    const int port = freePort();
    FakeGame first, second;
    auto [rc, out] = up.run(port, {"--game", first.id()});
    ASSERT_EQ(rc, 0) << out;
    const int started = up.serverPid();
    ASSERT_GT(started, 0) << out;
    std::tie(rc, out) = up.run(port, {"--game", second.id()});
    EXPECT_NE(out.find("already runs"), std::string::npos) << out;
    up.run(port, {"--release", first.id()});
    EXPECT_EQ(up.serverPid(), started) << "the second game still uses it";
    std::tie(rc, out) = up.run(port, {"--release", second.id()});
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("stopped"), std::string::npos) << out;
    EXPECT_EQ(up.serverPid(), 0);

    // Started without a game (by hand): a game that comes and goes leaves it running and says how to stop it.
    std::tie(rc, out) = up.run(port);
    ASSERT_EQ(rc, 0) << out;
    const int byHand = up.serverPid();
    ASSERT_GT(byHand, 0) << out;
    FakeGame third;
    up.run(port, {"--game", third.id()});
    std::tie(rc, out) = up.run(port, {"--release", third.id()});
    EXPECT_NE(out.find("--stop"), std::string::npos) << out;
    EXPECT_EQ(up.serverPid(), byHand);
    std::tie(rc, out) = up.run(port, {"--stop"});
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(up.serverPid(), 0) << out;
}

TEST(ServerUpTest, WithTheBrowserBuildTheServerServesThePageAndOneWithoutItIsRestartedWithIt) {
    ServerUp up;
    const std::filesystem::path site = up.home / "site";
    std::filesystem::create_directories(site);
    std::ofstream(site / "index.html") << "<html>the kitchen</html>";
    const int port = freePort();
    FakeGame game;
    auto [rc, out] = up.run(port, {"--game", game.id()});  // ./play before the browser build was made
    ASSERT_EQ(rc, 0) << out;
    const int plain = up.serverPid();
    ASSERT_GT(plain, 0) << out;

    std::tie(rc, out) = up.run(port, {"--web", site.string()});
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("restarting it with the page"), std::string::npos) << out;
    const int withPage = up.serverPid();
    EXPECT_GT(withPage, 0);
    EXPECT_NE(withPage, plain);
    EXPECT_TRUE(up.trusted(port)) << "the games keep their port";
    const int pagePort = std::atoi(readFile(up.serverDir() / "web.port").c_str());
    ASSERT_GT(pagePort, 0) << out;
    EXPECT_NE(out.find("page is on http://127.0.0.1:" + std::to_string(pagePort) + "/"), std::string::npos) << out;
    const std::string page = exchangeRaw(pagePort, false, rawRequest("GET", "/", "", "Connection: close\r\n"));
    EXPECT_NE(page.find("the kitchen"), std::string::npos) << page;

    std::tie(rc, out) = up.run(port, {"--web", site.string()});
    EXPECT_NE(out.find("already runs"), std::string::npos) << out;
    EXPECT_EQ(up.serverPid(), withPage);
    // Restarted for the page, it still ends with the game it was started for.
    std::tie(rc, out) = up.run(port, {"--release", game.id()});
    EXPECT_EQ(up.serverPid(), 0) << out;
    EXPECT_FALSE(std::filesystem::exists(up.serverDir() / "web.port"));
}

}  // namespace
}  // namespace tarvo::test
