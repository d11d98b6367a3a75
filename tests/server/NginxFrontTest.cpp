// The documented production layout, run: Debian's nginx terminating TLS in front of two server
// processes that speak plain HTTP on loopback, on one PostgreSQL and one Redis. The largest
// legal record passes, a body past the server's own limit is refused by nginx already, a grade
// written through one process is ranked by the other, and the game's client plays through it.

#include "server/Backends.h"

#include "online/ApiRequest.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

// nginx from the machine's packages, with its configuration, logs and temporary files in a
// folder of its own, on a free loopback port.
class LocalNginx {
public:
    // Filled on each path where start() returns false; the suite's assertion prints it.
    std::string why;
    int port = 0;
    // Stays empty until start() has found the program, which tells the destructor whether there is
    // a folder to remove.
    std::filesystem::path dir;

    // Fronts the upstream ports with TLS from the certificate and key; `limits` are the
    // server's own directives (tarvo-server --print-nginx-limits).
    bool start(const std::vector<int>& upstream, const std::filesystem::path& cert,
               const std::filesystem::path& key, const std::string& limits) {
        const std::string bin = findProgram("nginx", {});
        if (bin.empty()) {
            why = "nginx is not installed";
            return false;
        }
        dir = makeTempDir("nginx");
        // nginx prepares a temporary folder for each of these modules at startup even when no
        // location uses them. All five are pointed here by the *_temp_path directives below, so
        // the packaged paths are not touched.
        for (const char* sub : {"body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            std::filesystem::create_directory(dir / sub);
            std::filesystem::permissions(dir / sub, std::filesystem::perms::all);  // for the workers' user
        }
        port = freePort();
        std::ofstream conf(dir / "nginx.conf");
        // With "daemon off" the started process remains the nginx master, so pid_ is the process
        // that stop() signals and waits for. If it daemonized, the started process would exit at
        // once and the wait loop below would take that for a failed start.
        conf << "worker_processes 2;\ndaemon off;\npid " << (dir / "nginx.pid").string() << ";\n"
             << "error_log " << (dir / "error.log").string() << " warn;\n"
             << "events { worker_connections 512; }\n"
             << "http {\n  access_log off;\n"
             << "  client_body_temp_path " << (dir / "body").string() << ";\n"
             << "  proxy_temp_path " << (dir / "proxy").string() << ";\n"
             << "  fastcgi_temp_path " << (dir / "fastcgi").string() << ";\n"
             << "  uwsgi_temp_path " << (dir / "uwsgi").string() << ";\n"
             << "  scgi_temp_path " << (dir / "scgi").string() << ";\n"
             << "  limit_conn_zone $binary_remote_addr zone=perclient:1m;\n"
             << "  upstream tarvo {\n";
        // No weights or balancing method are given, so nginx's default round robin shares requests
        // between the ports.
        for (int p : upstream) conf << "    server 127.0.0.1:" << p << ";\n";
        // The limits go into the server block as they are, so they must be complete directives
        // ending in semicolons. The upstream keepalive pool works together with HTTP/1.1 and the
        // emptied Connection header in each location: a forwarded "close" would end the connection
        // after one request. limit_conn refers to the perclient zone declared at http level above.
        conf << "    keepalive 32;\n  }\n"
             << "  server {\n    listen 127.0.0.1:" << port << " ssl;\n    server_name _;\n"
             << "    ssl_certificate " << cert.string() << ";\n    ssl_certificate_key " << key.string() << ";\n"
             << "    " << limits << "\n"
             << "    client_body_buffer_size 4m;\n    limit_conn perclient 64;\n"
             << "    location /default/ {\n      proxy_pass http://tarvo;\n      proxy_http_version 1.1;\n"
             << "      proxy_set_header Connection \"\";\n      proxy_set_header Host $host;\n"
             << "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n    }\n"
             // The browser build's files, from the same processes (tarvo-server --web).
             << "    location / {\n      proxy_pass http://tarvo;\n      proxy_http_version 1.1;\n"
             << "      proxy_set_header Connection \"\";\n    }\n"
             << "  }\n}\n";
        // Flushes the configuration to disk before nginx reads it; the stream itself lives until
        // start() returns.
        conf.close();
        // -e names the error log used before the configuration has been read, so even a syntax
        // error is written to this folder, where the failure message picks it up.
        std::vector<std::string> args = {bin, "-p", dir.string(), "-e", (dir / "error.log").string(), "-c",
                                         (dir / "nginx.conf").string()};
        pid_ = startProgram(std::move(args), (dir / "stdout.log").string(), true);
        if (pid_ < 0) {
            why = "nginx cannot be started";
            return false;
        }
        // An open port counts as ready. The 500 rounds with 10 ms sleeps give nginx about five
        // seconds.
        for (int i = 0; i < 500; ++i) {
            if (loopbackPortOpen(port)) return true;
            int status = 0;
            // WNOHANG returns 0 while nginx runs and its pid once it has exited, so a rejected
            // configuration ends the wait early. That call also reaps the child, and pid_ must
            // then be cleared so that stop() cannot signal a number the system may have reused.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why = "nginx did not start: " + readFile(dir / "error.log") + readFile(dir / "stdout.log");
        stop();
        return false;
    }
    void stop() {
        // Makes repeated calls harmless: the failure path of start() and the destructor may both
        // come here.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        // Blocks until the master has exited, so its folder is not removed while it is still
        // shutting down.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    ~LocalNginx() {
        stop();
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

private:
    pid_t pid_ = -1;
};

// The server's own limits as nginx directives.
std::string nginxLimits() {
    const std::string out = (std::filesystem::temp_directory_path() / "tarvo-limits.txt").string();
    // Clears an earlier run's output so it cannot be taken for this one's.
    std::filesystem::remove(out);
    // A failed run yields an empty string, which the suite's check for client_max_body_size then
    // rejects.
    if (runProgram({std::string(TARVO_TEST_BINARY_DIR) + "/tarvo-server", "--print-nginx-limits"}, out) != 0) return {};
    std::string text = readFile(out);
    std::filesystem::remove(out);
    // nginx treats any whitespace alike, so the directives can be joined into one line of the
    // configuration.
    for (auto& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// One database, two processes and one front serve all tests of the suite, so what one test stores
// is still there for the next. The tests keep apart by uid, and the leaderboard positions checked
// below hold only while no other test writes grades. Each test gets its own HTTP client.
class NginxFrontTest : public ::testing::Test {
protected:
    // A missing program or backend only records a reason here, and SetUp() turns it into a skip
    // for each test. A failed assertion leaves this function early, with the later pointers still
    // null.
    static void SetUpTestSuite() {
        if (!postgres().available()) {
            skip_ = postgres().why;
            return;
        }
        if (!redis().available()) {
            skip_ = redis().why;
            return;
        }
        if (findProgram("nginx", {}).empty()) {
            skip_ = "nginx is not installed";
            return;
        }
        // Both processes get this same database and the same Redis address, which is what lets one
        // rank a grade written through the other.
        const std::string db = postgres().freshDatabase();
        a_ = new TestServer();
        b_ = new TestServer();
        std::string error;
        site_ = makeTempDir("site");
        // The temporary stream closes at the end of the statement, so the page is complete before
        // a server starts on the folder.
        std::ofstream(site_ / "index.html") << "<html>the game's page</html>";
        a_->extraArgs = {"--db", db, "--rank", redis().url(), "--plain-http", "--web", site_.string()};
        // The first process must be up before the second and nginx start, since both take files
        // from its data folder.
        ASSERT_TRUE(a_->start(error)) << error;
        // The second shares the first one's data folder: its certificate authority and key.
        b_->extraArgs = {"--db", db,          "--rank", redis().url(),         "--plain-http",
                         "--data-dir", a_->dataDir().string(), "--web", site_.string()};
        ASSERT_TRUE(b_->start(error)) << error;
        nginx_ = new LocalNginx();
        const std::string limits = nginxLimits();
        // 4194304 is 4 * 1024 * 1024, the size the oversized upload below is built to exceed.
        ASSERT_NE(limits.find("client_max_body_size 4194304;"), std::string::npos) << limits;
        ASSERT_TRUE(nginx_->start({a_->port, b_->port}, a_->dataDir() / "server.pem", a_->dataDir() / "server-key.pem",
                                  limits))
            << nginx_->why;
    }
    static void TearDownTestSuite() {
        // The front goes first, while its upstreams still run. After a skipped setup the pointers
        // are null and deleting them does nothing.
        delete nginx_;
        delete a_;
        delete b_;
        nginx_ = nullptr;
        a_ = b_ = nullptr;
        std::error_code ec;
        if (!site_.empty()) std::filesystem::remove_all(site_, ec);
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        // Catches a suite setup that stopped at a failed assertion before the front existed.
        ASSERT_TRUE(nginx_ && nginx_->port > 0);
        // nginx presents the certificate from the first process's data folder, so that process's
        // authority is the one to trust.
        http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::Options{a_->caFile().string()});
    }

    // The game's own transport, aimed at nginx.
    ApiRequest api() {
        ApiRequest::Options o;
        o.apiKey = kTestApiKey;
        o.gatewayDomain = "localhost";
        o.port = nginx_->port;
        o.getTimeoutSeconds = o.postTimeoutSeconds = 20;
        o.retryBaseSeconds = 0.05;
        return ApiRequest(*http_, o);
    }
    static const std::string& id(const std::string& f) { return testEndpoints().at(f); }
    // One call; its body, or nothing when it failed.
    std::optional<std::string> call(bool post, const std::string& f, ApiRequest::Params p) {
        // The transport and the variables captured by reference live in this frame, so the wait
        // below has to finish before returning. A failed call sets only done and returns nothing
        // at once; a timeout also records a test failure. The 60 seconds leave room for retries
        // beyond a single 20-second request.
        ApiRequest transport = api();
        std::optional<std::string> out;
        bool done = false;
        auto ok = [&](std::string b) {
            out = std::move(b);
            done = true;
        };
        auto failed = [&](std::string) { done = true; };
        (post ? transport.post(id(f), f, std::move(p), ok, failed) : transport.get(id(f), f, std::move(p), ok, failed))
            .start();
        EXPECT_TRUE(pollUntil(*http_, [&] { return done; }, 60));
        return out;
    }
    // A raw call straight to one process over plain HTTP.
    HttpResponse direct(TestServer& s, const std::string& method, const std::string& f, const std::string& data) {
        HttpRequest r;
        r.method = method;
        // For GET, data is the query string with its question mark, such as "?uid=g2"; for POST it
        // is the form body.
        r.url = "http://127.0.0.1:" + std::to_string(s.port) + "/default/" + f + (method == "GET" ? data : "");
        if (method == "POST") r.body = data;
        r.headers["x-api-key"] = kTestApiKey;
        r.headers["content-type"] = "application/x-www-form-urlencoded";
        r.timeoutSeconds = 10;
        std::optional<HttpResponse> got;
        http_->send(r, [&](const HttpResponse& resp) { got = resp; });
        EXPECT_TRUE(pollUntil(*http_, [&] { return got.has_value(); }));
        // After a timeout the caller gets a default response beside the recorded failure, not an
        // empty optional.
        return got.value_or(HttpResponse{});
    }

    static inline std::string skip_;
    static inline std::filesystem::path site_;
    static inline TestServer* a_ = nullptr;
    static inline TestServer* b_ = nullptr;
    static inline LocalNginx* nginx_ = nullptr;
    LogCapture log_;  // the transport's lines (whole records among them) stay out of the output
    std::unique_ptr<CurlHttpClient> http_;
};

TEST_F(NginxFrontTest, TheLargestLegalRecordPassesAndABodyPastTheServersLimitIsRefusedInFront) {
    // 1 MiB of two-byte characters: three times that once percent-encoded, under 4 MiB.
    std::string record = "{\"pad\":\"";
    while (record.size() + 2 + 2 <= 1024 * 1024) record += "\xC3\xA9";
    // The opening is 8 bytes and each step adds 2, so the loop ends at 1,048,574 bytes; these last
    // two make exactly 1 MiB.
    record += "\"}";
    ASSERT_LE(record.size(), 1024u * 1024u);
    // The 1,048,566 bytes of padding triple to 3,145,698 when encoded; the JSON punctuation and
    // the form fields carry the body just past 3,145,728.
    ASSERT_GT(ApiRequest::formBody({{"uid", "big1"}, {"data", record}}).size(), 3u * 1024 * 1024);
    for (int i = 0; i < 2; ++i) {  // both processes, by the front's turns
        ASSERT_TRUE(call(true, "tarvo-save-playerdata", {{"uid", "big1"}, {"data", record}}));
        const auto loaded = call(false, "tarvo-get-playerdata", {{"uid", "big1"}});
        ASSERT_TRUE(loaded);
        // The record travels as a string inside the reply's JSON, so this compares it byte for
        // byte after the round trip.
        EXPECT_EQ(json::parse(*loaded)["info"]["data"].get<std::string>(), record);
    }
    // Past the server's limit: nginx answers 413 without passing it on.
    HttpRequest r;
    // Built by hand because call() reports only that a request failed, while this test needs the
    // status.
    r.method = "POST";
    r.url = "https://" + a_->host("tarvo-save-playerdata") + ":" + std::to_string(nginx_->port) +
            "/default/tarvo-save-playerdata";
    r.headers["x-api-key"] = kTestApiKey;
    r.headers["content-type"] = "application/x-www-form-urlencoded";
    // The 14-byte prefix puts the body at 4,194,318 bytes, 14 over the limit.
    r.body = "uid=big2&data=" + std::string(4 * 1024 * 1024, 'a');
    r.timeoutSeconds = 20;
    std::optional<HttpResponse> got;
    http_->send(r, [&](const HttpResponse& resp) { got = resp; });
    ASSERT_TRUE(pollUntil(*http_, [&] { return got.has_value(); }, 30));
    EXPECT_EQ(got->status, 413);
}

TEST_F(NginxFrontTest, AGradeWrittenThroughOneProcessIsRankedByTheOtherAndTheGamePlaysThroughTheFront) {
    ASSERT_EQ(direct(*a_, "POST", "tarvo-update-grade", "uid=g1&name=First&level=3&score=900").status, 200);
    ASSERT_EQ(direct(*a_, "POST", "tarvo-update-grade", "uid=g2&name=Second&level=3&score=800").status, 200);
    const HttpResponse own = direct(*b_, "GET", "tarvo-get-grade", "?uid=g2");
    ASSERT_EQ(own.status, 200) << own.body;
    // Ranks count from one: 800 stands behind the 900 of g1.
    EXPECT_EQ(json::parse(own.body)["info"]["num"], 2);

    // The game's calls, through the front.
    ASSERT_TRUE(call(true, "tarvo-new-player", {{"uid", "game1"}, {"name", "Cook"}}));
    EXPECT_FALSE(call(true, "tarvo-new-player", {{"uid", "game1"}, {"name", "Cook"}}));  // 409, not retried
    // 850 falls between the two earlier scores, so this player takes rank 2 and moves g2 to third.
    // The higher level does not lift it above First, whose score is greater.
    ASSERT_TRUE(call(true, "tarvo-update-grade", {{"uid", "game1"}, {"name", "Cook"}, {"level", "5"}, {"score", "850"}}));
    const auto grade = call(false, "tarvo-get-grade", {{"uid", "game1"}});
    ASSERT_TRUE(grade);
    EXPECT_EQ(json::parse(*grade)["info"]["num"], 2);
    const auto page = call(false, "tarvo-get-leaderboard", {{"page", "0"}});
    ASSERT_TRUE(page);
    const json board = json::parse(*page)["info"];
    // Guards the three indexed reads below.
    ASSERT_GE(board.size(), 3u);
    EXPECT_EQ(board[0]["name"], "First");
    EXPECT_EQ(board[1]["name"], "Cook");
    EXPECT_EQ(board[2]["name"], "Second");
    ASSERT_TRUE(call(true, "tarvo-save-playerdata", {{"uid", "game1"}, {"data", "{\"saveNum\":3}"}}));
    const auto data = call(false, "tarvo-get-playerdata", {{"uid", "game1"}});
    ASSERT_TRUE(data);
    EXPECT_EQ(json::parse(*data)["info"]["data"], "{\"saveNum\":3}");
    // Both processes served requests (the request log is written out within a moment).
    const auto logged = [](TestServer& s, const char* text) {
        // Reads the log again every 20 ms, for about two seconds at most.
        for (int i = 0; i < 100 && s.log().find(text) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return s.log().find(text) != std::string::npos;
    };
    EXPECT_TRUE(logged(*a_, "POST tarvo-"));
    EXPECT_TRUE(logged(*b_, "GET tarvo-"));
}

TEST(PlainHttpTest, PlainHttpIsServedOnLoopbackOnly) {
    TestServer s;
    s.extraArgs = {"--plain-http", "--bind", "0.0.0.0"};
    std::string error;
    EXPECT_FALSE(s.start(error));
    EXPECT_NE(error.find("loopback addresses only"), std::string::npos) << error;
}

TEST_F(NginxFrontTest, TheBrowserBuildsFilesComeThroughTheFrontBesideTheApi) {
    // Sends no API key: these paths fall under the front's "/" location, not "/default/".
    auto get = [&](const std::string& path) {
        HttpRequest r;
        r.url = "https://localhost:" + std::to_string(nginx_->port) + path;
        r.timeoutSeconds = 10;
        std::optional<HttpResponse> got;
        http_->send(r, [&](const HttpResponse& resp) { got = resp; });
        EXPECT_TRUE(pollUntil(*http_, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    };
    const HttpResponse page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<html>the game's page</html>");
    EXPECT_EQ(get("/missing.js").status, 404);
    // %2e%2e decodes to "..", so the path tries to climb out of the site folder.
    const HttpResponse out = get("/%2e%2e/%2e%2e/etc/passwd");  // nginx itself refuses it, or the server
    EXPECT_TRUE(out.status == 400 || out.status == 404) << out.status;
    // Entries in a passwd file start with the user name and a colon, so "root:" in the body would
    // show that the file had been served.
    EXPECT_EQ(out.body.find("root:"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::test
