// Running the server as an operator does: the metrics port, signals, a request log that never
// holds a request (a stalled reader, a file rotated under load), rate limits per client, and
// backups taken under load and put back.

#include "server/Backends.h"

#include "RateLimiter.h"
#include "online/ApiRequest.h"
#include "SqliteStore.h"
#include "StoreBackup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <regex>
#include <set>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

// One answer of a plain HTTP GET on loopback: status and body (status 0 when none came).
std::pair<int, std::string> plainGet(int port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A receive that waits ten seconds fails, which ends the read loop below, so a port that
    // accepts and never answers costs a test a bounded time instead of hanging it.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string all;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // The loop below reads until the other side closes, so the request asks for the close. On
        // a connection kept open it would sit out the receive timeout after a complete answer.
        const std::string req = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a connection already closed by the peer into a failed send. Without
        // it SIGPIPE would end the whole test program.
        if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size())) {
            char buf[16384];
            for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) all.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    const size_t body = all.find("\r\n\r\n");
    // Twelve characters are the length of "HTTP/1.1 200", so past this check the status digits
    // read below are there. Whatever came instead is handed back as the body, for the failure
    // message.
    if (all.size() < 12 || body == std::string::npos) return {0, all};
    // The code starts after the nine characters of "HTTP/1.1 ", and atoi stops at the space behind
    // it. The four skipped after `body` are the blank line itself.
    return {std::atoi(all.c_str() + 9), all.substr(body + 4)};
}

// Tests pass port 0 for the metrics, so the port in use has to be read from the server's log. The
// result is 0 when the log has no such line, which callers can check before they connect.
int metricsPort(const TestServer& server) {
    const std::string log = server.log();
    const std::string marker = "metrics on http://127.0.0.1:";
    const auto at = log.find(marker);
    return at == std::string::npos ? 0 : std::atoi(log.c_str() + at + marker.size());
}

// The samples of a Prometheus text exposition by their full name with labels; false with the
// first line that is not well-formed. Counters (and a histogram's parts) are marked in `counters`.
bool parseExposition(const std::string& text, std::map<std::string, double>& samples, std::set<std::string>& counters,
                     std::string& bad) {
    static const std::regex help(R"(# HELP [a-zA-Z_:][a-zA-Z0-9_:]* .*)");
    static const std::regex type(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped))");
    // Group 1 is the name, group 2 the labels with their braces (unmatched when there are none)
    // and group 3 the value. A label value may hold escaped characters such as \" but no bare
    // quote, and nothing may follow the value, so a sample with a timestamp is refused.
    static const std::regex sample(
        R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*"(?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*")*\})? ([-+]?(?:[0-9]+(?:\.[0-9]*)?(?:[eE][-+]?[0-9]+)?|\.[0-9]+|Inf|NaN)))");
    std::map<std::string, std::string> types;
    std::istringstream in(text);
    std::string line;
    // Each line has to be a TYPE, a HELP or a sample. An empty line or any other comment is
    // therefore reported as malformed.
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, type)) {
            types[m[1]] = m[2];
            continue;
        }
        if (std::regex_match(line, help)) continue;
        if (!std::regex_match(line, m, sample)) {
            bad = line;
            return false;
        }
        const std::string name = m[1];
        std::string family = name;
        // A histogram is declared once, while its samples carry suffixes:
        // tarvo_request_duration_seconds_count belongs to the TYPE of
        // tarvo_request_duration_seconds. A suffix is cut just while the name has no TYPE of its
        // own, so a plain metric that happens to end in _count keeps its full name.
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (!types.count(family) && family.size() > std::strlen(suffix) &&
                family.compare(family.size() - std::strlen(suffix), std::string::npos, suffix) == 0) {
                family.resize(family.size() - std::strlen(suffix));
            }
        // The types are gathered as the lines go by, so a TYPE that comes after its samples fails
        // here too.
        if (!types.count(family)) {
            bad = "no TYPE before " + line;
            return false;
        }
        // The key is the text as exposed, label order included, so a lookup in a test must spell
        // the labels exactly as the server writes them. An unmatched label group adds nothing.
        const std::string key = name + std::string(m[2]);
        if (samples.count(key)) {
            bad = "repeated " + line;
            return false;
        }
        samples[key] = std::stod(m[3]);
        // These are the values that may not fall between two scrapes. Gauges are left out because
        // they may go down.
        if (types[family] == "counter" || types[family] == "histogram") counters.insert(key);
    }
    // A text without one sample is a failure as well, and `bad` then stays as the caller passed
    // it.
    return !samples.empty();
}

// Requests a test client sends on one connection before it opens another: well within the
// server's count, and few enough that a connection answered back to back stays shallow.
constexpr int kPerConnection = 100;

// Threads that each keep one connection busy with requests until stopped, counting the answers.
class Load {
public:
    Load(int port, int threads, std::function<std::string(int thread, int n)> request) {
        // Each thread gets its own copy of `request`, but copies of a lambda that captures by
        // reference would still share what it refers to. The thread number and the running count
        // let the callback make different requests per thread.
        for (int t = 0; t < threads; ++t)
            threads_.emplace_back([this, port, t, request] {
                auto c = std::make_unique<RawTls>(port);
                // The stop flag is looked at between requests, so a request under way still gets
                // its answer counted. Comparing the count with the server's own log lines depends
                // on that.
                for (int n = 0; !stopping_ && c->connected(); ++n) {
                    // Renewed now and then: a connection carries a bounded count of requests.
                    if (n > 0 && n % kPerConnection == 0) c = std::make_unique<RawTls>(port);
                    if (!c->send(request(t, n))) break;
                    const int status = c->answer().first;
                    // The lock is taken after the answer has arrived, so one slow answer does not
                    // hold up the other threads.
                    std::lock_guard lock(m_);
                    ++statuses_[status];
                }
            });
    }
    // A test that leaves early on a failed assertion still joins the threads here. Destroying a
    // std::thread that is still joinable would terminate the program.
    ~Load() { stop(); }
    // May be called more than once: threads already joined are passed over, and the same counts
    // come back. After it returns the counts no longer change.
    std::map<int, int> stop() {
        stopping_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
        std::lock_guard lock(m_);
        return statuses_;
    }
    // Entries under status 0 are not counted as answers. During the load this is a snapshot; the
    // final number needs stop() first.
    int answered() {
        std::lock_guard lock(m_);
        int n = 0;
        for (const auto& [status, count] : statuses_) n += status ? count : 0;
        return n;
    }

private:
    std::atomic<bool> stopping_{false};
    std::mutex m_;
    std::map<int, int> statuses_;
    std::vector<std::thread> threads_;
};

// Each thread cycles through seven players of its own: thread 2 asks for load-2-0 to load-2-6,
// then load-2-0 again.
std::string readOf(int t, int n) {
    return rawRequest("GET", "/default/tarvo-get-grade?uid=load-" + std::to_string(t) + "-" + std::to_string(n % 7), "");
}

// Both values go into the form as they are, so the caller must percent-encode them: {} is passed
// as %7B%7D.
std::string saveOf(const std::string& uid, const std::string& data) {
    return rawRequest("POST", "/default/tarvo-save-playerdata", "uid=" + uid + "&data=" + data,
                      "Content-Type: application/x-www-form-urlencoded\r\n");
}

TEST(MetricsTest, ScrapesParseAsPrometheusTextAndCountersNeverGoDownUnderLoad) {
    TestServer server;
    // Port 0 leaves the choice of a free port to the system, so tests running side by side do not
    // collide; metricsPort() finds out which one it was.
    server.extraArgs = {"--metrics-port", "0"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    const int port = metricsPort(server);
    ASSERT_GT(port, 0) << server.log();
    EXPECT_EQ(plainGet(port, "/healthz").first, 200);
    EXPECT_EQ(plainGet(port, "/readyz").first, 200);
    EXPECT_EQ(plainGet(port, "/other").first, 404);

    Load load(server.port, 4, [](int t, int n) {
        // Requests 0, 3, 6 and so on are saves and the rest are reads, so both functions have
        // samples. For n = 3 the data decodes to {"n":3}.
        return n % 3 ? readOf(t, n) : saveOf("load-" + std::to_string(t), "%7B%22n%22%3A" + std::to_string(n) + "%7D");
    });
    std::vector<std::map<std::string, double>> scrapes;
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto [status, text] = plainGet(port, "/metrics");
        ASSERT_EQ(status, 200);
        std::map<std::string, double> samples;
        std::set<std::string> counters;
        ASSERT_TRUE(parseExposition(text, samples, counters, error)) << error;
        for (const auto& name : counters) {
            // A series may first appear in a later scrape, once its first request has been made,
            // and then has nothing to be compared with.
            if (!scrapes.empty() && scrapes.back().count(name)) {
                EXPECT_GE(samples[name], scrapes.back()[name]) << name;
            }
        }
        scrapes.push_back(std::move(samples));
    }
    const auto statuses = load.stop();
    ASSERT_GT(load.answered(), 0);
    // The map has one key per status seen, so a single other answer, or a 0, would make it larger
    // than one.
    EXPECT_EQ(statuses.size(), 1u) << "only 200s expected";

    // This scrape was taken before load.stop(), while the load threads were still holding
    // connections, which the check for an open connection needs.
    auto& last = scrapes.back();
    EXPECT_GT(last["tarvo_requests_total{function=\"tarvo-get-grade\",status=\"200\"}"], 0);
    EXPECT_GT(last["tarvo_requests_total{function=\"tarvo-save-playerdata\",status=\"200\"}"], 0);
    EXPECT_GT(last["tarvo_request_duration_seconds_count{function=\"tarvo-save-playerdata\"}"], 0);
    EXPECT_GE(last["tarvo_open_connections"], 1);
    // Presence is checked by itself because operator[] on the map creates a missing sample as 0.
    // Without this loop the check below for zero store errors would also pass if the metric did
    // not exist.
    for (const char* name : {"tarvo_body_budget_used_bytes", "tarvo_sqlite_wal_bytes", "tarvo_sqlite_checkpoints_total",
                             "tarvo_store_errors_total", "tarvo_rank_comparisons_total", "tarvo_rank_mends_total",
                             "tarvo_log_lines_dropped_total", "process_resident_memory_bytes", "process_open_fds"})
        EXPECT_TRUE(last.count(name)) << name;
    EXPECT_EQ(last["tarvo_store_errors_total"], 0);
    EXPECT_GT(last["process_resident_memory_bytes"], 1e6);

    // The metrics port takes no client's requests, and the clients' port no scrape.
    EXPECT_EQ(plainGet(port, "/default/tarvo-get-grade?uid=a").first, 404);
    // A separate TLS connection to the clients' port; plainGet() speaks plain HTTP and serves for
    // the metrics port alone.
    RawTls client(server.port);
    ASSERT_TRUE(client.send(rawRequest("GET", "/metrics", "")));
    EXPECT_EQ(client.answer().first, 404);
}

TEST(MetricsTest, TheMetricsPortIsLoopbackOnly) {
    TestServer server;
    server.extraArgs = {"--metrics-port", "0", "--metrics-bind", "0.0.0.0"};
    std::string error;
    EXPECT_FALSE(server.start(error));
    EXPECT_NE(error.find("loopback"), std::string::npos) << error;
}

// The server started with its standard output and error on a pipe of ours, read only when we say.
class PipedServer {
public:
    std::filesystem::path dir = makeTempDir("piped");
    // Positive while there is a child to end. stopWithin() sets it back to -1 after reaping, so
    // the destructor does not signal a process number the system may have given to another
    // process.
    pid_t pid = -1;
    int port = 0;
    int out = -1;  // our end of the pipe
    std::string startText;  // what it said up to where it listens
    std::vector<std::string> extraArgs;

    ~PipedServer() {
        // Covers a test that returns before stopWithin(). The wait after the kill reaps the child,
        // which would otherwise stay as a zombie until the test program ends.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
        // With an error_code a failed removal is ignored; the other overload could throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Spawns the server with its standard output on the pipe and returns once its listening line
    // has been read. From then on nobody empties the pipe until readToEnd() is called, which is
    // the stall the tests are about.
    bool start(std::string& error) {
        // The stream is a temporary, closed at the end of this statement, so the settings are
        // written out in full before the server is spawned.
        std::ofstream(dir / "settings.json") << "{\"cloud\": {\"apiKey\": \"" << kTestApiKey
                                             << "\", \"gatewayDomain\": \"localhost\"}}\n";
        int fds[2];
        if (::pipe(fds) != 0) return false;
        // Kept in the member at once, so the destructor closes it on the failure paths below as
        // well.
        out = fds[0];
        std::vector<std::string> args = {std::string(TARVO_TEST_BINARY_DIR) + "/tarvo-server", "--port", "0",
                                         "--settings", (dir / "settings.json").string(), "--data-dir",
                                         (dir / "data").string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, which must not be changed or go out of
        // scope before the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        // Only standard output stalls: what the server says on error stays readable.
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child must not hold a reading end of its own pipe: with one, its writes could never
        // fail for want of a reader.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        // Once our copy of the writing end is closed too, the server is its last holder and its
        // exit ends the pipe. With a copy left open here readToEnd() would never return.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            error = "cannot start the server";
            return false;
        }
        // Read up to the line that says where it listens, then leave the pipe unread.
        const std::string marker = "listening on https://127.0.0.1:";
        std::string text;
        // Read byte by byte so that nothing after the listening line is taken out of the pipe. A
        // larger read could swallow request lines that the tests later count.
        char c;
        // The line must be complete as well, or the port could be cut short: 54 in place of 54321.
        // `text.back()` is reached only after the marker was found, so `text` is not empty there.
        while (text.find(marker) == std::string::npos || text.back() != '\n') {
            if (::read(out, &c, 1) != 1) {
                error = "the server ended at start: " + text;
                return false;
            }
            text += c;
        }
        port = std::atoi(text.c_str() + text.find(marker) + marker.size());
        // All lines before the listening line are kept too, since the metrics port is announced
        // among them.
        startText = text;
        return port > 0;
    }
    // Sends SIGTERM and waits for the end, at most `seconds` (then kills it); the wait status, or
    // -1 when it had to be killed.
    int stopWithin(double seconds) {
        ::kill(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        // With WNOHANG the call returns 0 while the child still runs, and its process number once
        // it has ended and been reaped.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                // Replaces the real wait status of the killed process. Callers test for `status >=
                // 0` before they use WIFEXITED, which makes no sense of -1.
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = -1;
        return status;
    }
    // Standard error goes to a file of its own, so this can be read even while the pipe is full.
    std::string errors() const { return readFile(dir / "stderr.log"); }
    // Everything the pipe holds until the server's end.
    std::string readToEnd() {
        // Blocks until the server has exited, so it runs on a thread of its own beside
        // stopWithin(). Called first on the same thread, it would wait for an end that nobody has
        // asked for.
        std::string all;
        char buf[65536];
        for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
        return all;
    }
};

TEST(RequestLogTest, AStalledStandardOutputHoldsNoRequestAndLosesNoLineOnceItIsReadAgain) {
    PipedServer server;
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // A pipe holds 64 KiB: 6,000 lines of about 36 bytes are three times that.
    constexpr int kRequests = 6000;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            auto c = std::make_unique<RawTls>(server.port);
            // Each of the four clients sends 1,500 requests over 15 connections. None of them
            // reads the pipe, so an answer that waited for its log line to be written would stop
            // here.
            for (int n = 0; n < kRequests / 4; ++n) {
                if (n > 0 && n % kPerConnection == 0) c = std::make_unique<RawTls>(server.port);
                if (c->send(readOf(t, n)) && c->answer().first == 200) ++ok;
            }
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(ok, kRequests);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    // Read again: the lines waited in the queue and are all there, and the server stops as ever.
    std::string all;
    // Reading begins before the signal, so the waiting lines can flow out while the server is
    // still running and while it stops.
    std::thread reader([&] { all = server.readToEnd(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int status = server.stopWithin(20);
    reader.join();
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << server.errors();
    size_t lines = 0;
    // Moving one character past each hit is enough to find the next, since the text cannot overlap
    // itself.
    for (size_t at = 0; (at = all.find("GET tarvo-get-grade 200", at)) != std::string::npos; ++at) ++lines;
    // One line per request, no more and no fewer: a line written twice would fail this as surely
    // as a lost one.
    EXPECT_EQ(lines, static_cast<size_t>(kRequests));
    EXPECT_EQ(all.find("dropped"), std::string::npos);
    EXPECT_NE(all.find("tarvo-server stopped"), std::string::npos);
}

TEST(RequestLogTest, PastItsQueueAStalledLogDropsLinesCountedAndSaysSoOnceReadAgain) {
    PipedServer server;
    server.extraArgs = {"--log-queue-kb", "16", "--metrics-port", "0"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // 5,000 lines are far past the pipe and the 16 KiB queue: every request is answered anyway.
    std::atomic<int> ok{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 5; ++t)
        clients.emplace_back([&, t] {
            auto c = std::make_unique<RawTls>(server.port);
            for (int i = 0; i < 1000; ++i) {
                if (i > 0 && i % kPerConnection == 0) c = std::make_unique<RawTls>(server.port);
                if (c->send(readOf(t, i)) && c->answer().first == 200) ++ok;
            }
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(ok, 5000);
    // The port is taken from the text read at start, because the pipe itself has to stay unread
    // while the metrics are fetched.
    const std::string marker = "metrics on http://127.0.0.1:";
    ASSERT_NE(server.startText.find(marker), std::string::npos);
    const std::string metrics =
        plainGet(std::atoi(server.startText.c_str() + server.startText.find(marker) + marker.size()), "/metrics").second;
    // The leading newline ties the match to the sample's own line; the name also occurs in the
    // middle of comment lines such as TYPE.
    const auto at = metrics.find("\ntarvo_log_lines_dropped_total ");
    ASSERT_NE(at, std::string::npos);
    // 31 is the length of the text searched for: the newline, 29 characters of name and the space.
    // The value starts right behind it.
    EXPECT_GT(std::atof(metrics.c_str() + at + 31), 0);
    // Read again: the log says how many it lost.
    std::string all;
    std::thread reader([&] { all = server.readToEnd(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto stopAt = std::chrono::steady_clock::now();
    const int status = server.stopWithin(20);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << server.errors();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(10));
    reader.join();
    size_t logged = 0, dropped = 0;
    for (size_t at = 0; (at = all.find("GET tarvo-get-grade 200", at)) != std::string::npos; ++at) ++logged;
    // There may be several such notices, so their numbers are added up. The 13 characters skipped
    // are "request log: ".
    for (size_t at = 0; (at = all.find("request log: ", at)) != std::string::npos; ++at)
        dropped += std::strtoull(all.c_str() + at + 13, nullptr, 10);
    EXPECT_GT(dropped, 0u) << all.substr(0, 2000);
    // Each request is either in the log or in a notice's count. If 2,100 lines were written, the
    // notices must come to 2,900.
    EXPECT_EQ(logged + dropped, 5000u);
}

TEST(SignalTest, UserAndAlarmSignalsAreIgnoredAndHangupReloadsWhileRequestsGoOn) {
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    RawTls c(server.port);
    // The default action of most of these ends the process, and that of SIGTTOU suspends it, so
    // each needs handling by the server. All are sent over the life of one connection, which must
    // survive them.
    for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGHUP, SIGTTOU, SIGVTALRM}) {
        SCOPED_TRACE(sig);
        ASSERT_EQ(::kill(server.pid, sig), 0);
        // A signal is handled apart from the requests; the pause gives its effect time to show
        // before the next request is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(c.send(readOf(0, sig)));
        EXPECT_EQ(c.answer().first, 200);
    }
    EXPECT_EQ(server.stop(), 0);  // exited with status 0, not by a signal
    const std::string log = server.log();
    EXPECT_NE(log.find("signal USR1 ignored"), std::string::npos) << log;
    // The settings file was not touched, so the hangup has to reload it and find no difference.
    EXPECT_NE(log.find("settings reloaded: nothing changed"), std::string::npos) << log;
    EXPECT_NE(log.find("tarvo-server stopped"), std::string::npos);
}

// Counts matching lines over all files in the directory whose names begin with `prefix`.
// "requests.log" takes in the current file and the moved ones, "requests.log." just the moved
// ones.
size_t countLines(const std::filesystem::path& dir, const std::string& prefix, const std::string& text) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename().string().rfind(prefix, 0) != 0) continue;
        std::ifstream in(e.path());
        // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
        for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    }
    return n;
}

TEST(RequestLogTest, LogFileRotatedWithHangupsDuringLoadLosesNoLineAndJsonLinesCarryTheFields) {
    TestServer server;
    std::string error;
    const auto logs = makeTempDir("rotate");
    server.extraArgs = {"--log-file", (logs / "requests.log").string(), "--log-format", "json"};
    ASSERT_TRUE(server.start(error)) << error;
    Load load(server.port, 3, readOf);
    // The pause also gives the server time to create requests.log again after the last hangup; if
    // the file were missing, the rename would throw. Between the rename and the signal the server
    // still writes to the moved file, and those lines count too.
    for (int i = 1; i <= 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // What logrotate does: move the file away, then tell the server.
        std::filesystem::rename(logs / "requests.log", logs / ("requests.log." + std::to_string(i)));
        ASSERT_EQ(::kill(server.pid, SIGHUP), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    load.stop();
    // Read after stop(), when the number is final, and compared after the server has stopped too,
    // when no more lines can be written.
    const int answered = load.answered();
    ASSERT_EQ(server.stop(), 0);
    ASSERT_GT(answered, 100);
    EXPECT_EQ(countLines(logs, "requests.log", "\"function\":\"tarvo-get-grade\""), static_cast<size_t>(answered));
    EXPECT_GT(countLines(logs, "requests.log.1", "tarvo-get-grade"), 0u);
    EXPECT_GT(countLines(logs, "requests.log.4", "tarvo-get-grade"), 0u);
    // All files less the moved ones leaves the current file: 900 lines in all and 700 in the four
    // moved files would mean 200 written since the last hangup.
    EXPECT_GT(countLines(logs, "requests.log", "tarvo-get-grade") - countLines(logs, "requests.log.", "tarvo-get-grade"), 0u)
        << "the file opened again after the last move";
    std::ifstream first(logs / "requests.log.1");
    std::string line;
    std::getline(first, line);
    // A line that is not valid JSON makes parse() throw, which fails the test.
    const json j = json::parse(line);
    for (const char* key : {"time", "client", "method", "function", "status", "duration_ms", "bytes"})
        EXPECT_TRUE(j.contains(key)) << key << " in " << line;
    EXPECT_EQ(j["client"], "127.0.0.1");
    EXPECT_EQ(j["status"], 200);
    std::filesystem::remove_all(logs);
}

// The device's save limit is the tight one. The address limits are set far above what the test
// sends, because both devices come from the same address and must not hold each other back.
const char* kLimits = R"({"rateLimits": {"enabled": true, "trustedFront": "127.0.0.1",
    "device": {"read": {"rate": 50, "burst": 50}, "save": {"rate": 2, "burst": 5}},
    "address": {"read": {"rate": 1000, "burst": 1000}, "save": {"rate": 1000, "burst": 1000}}}})";

TEST(RateLimitTest, AFloodFromOneDeviceIsAnswered429WithRetryAfterWhileAnotherDeviceIsServed) {
    TestServer server;
    server.serverSettings = kLimits;
    server.extraArgs = {"--metrics-port", "0"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    RawTls flood(server.port), calm(server.port);
    std::map<int, int> flooded, served;
    std::string retryAfter;
    // Of 60 saves sent back to back, the burst lets 5 through and the rate of 2 adds a few while
    // the loop runs. Asking for at least 40 refusals leaves room for 15 such extra saves on a slow
    // machine.
    for (int n = 0; n < 60; ++n) {
        ASSERT_TRUE(flood.send(saveOf("flooder", "%7B%7D")));
        const int status = flood.answer().first;
        ++flooded[status];
        if (status == 429 && retryAfter.empty()) {
            const auto at = flood.lastHead.find("Retry-After: ");
            // Takes what stands between the 13 characters of "Retry-After: " and the end of that
            // header line.
            if (at != std::string::npos) retryAfter = flood.lastHead.substr(at + 13, flood.lastHead.find('\r', at) - at - 13);
        }
        // True for n = 0, 15, 30 and 45: four saves, within the burst of 5 even if nothing is
        // refilled.
        if (n % 15 == 0) {  // the other device saves within its own limit
            ASSERT_TRUE(calm.send(saveOf("calm", "%7B%7D")));
            ++served[calm.answer().first];
        }
    }
    EXPECT_GE(flooded[200], 5);
    EXPECT_GE(flooded[429], 40);
    EXPECT_EQ(served[200], 4) << "every save of the other device succeeds";
    EXPECT_GE(std::atoi(retryAfter.c_str()), 1) << flood.lastHead;
    const auto metrics = plainGet(metricsPort(server), "/metrics").second;
    // The server's counter must equal the refusals this client saw. It can, since the server is
    // fresh and no one else was refused.
    EXPECT_NE(metrics.find("tarvo_rate_limited_total{bucket=\"device_save\"} " + std::to_string(flooded[429])),
              std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("status=\"429\"}"), std::string::npos);

    // Turned off by a reload: the flood is served again, and the log says what changed.
    std::ofstream(server.settingsFile()) << "{\"cloud\": {\"apiKey\": \"" << kTestApiKey << "\"}}";
    ::kill(server.pid, SIGHUP);
    // The signal returns before the reload is done, so the log is polled for it. After five
    // seconds the test goes on regardless and the checks below decide.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.log().find("settings reloaded") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(flood.send(saveOf("flooder", "%7B%7D")));
    EXPECT_EQ(flood.answer().first, 200);
    EXPECT_NE(server.log().find("-> off"), std::string::npos) << server.log();
}

TEST(RateLimitTest, TheGamesClientWaitsTheServersRetryAfterAndItsSaveGoesThrough) {
    TestServer server;
    // One save empties the allowance, so the second, started right behind it, has to wait for the
    // refill.
    server.serverSettings = R"({"rateLimits": {"enabled": true, "device": {"save": {"rate": 1, "burst": 1}}}})";
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    CurlHttpClient http(CurlHttpClient::Options{server.caFile().string()});
    ApiRequest::Options o;
    o.apiKey = kTestApiKey;
    o.port = server.port;
    ApiRequest api(http, o);
    const std::string id = testEndpoints().at("tarvo-save-playerdata");
    int saved = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2; ++i)
        api.post(id, "tarvo-save-playerdata", {{"uid", "busy-player"}, {"data", "{}"}}, [&](std::string) { ++saved; },
                 [&](std::string) { ++failed; })
            .start();
    ASSERT_TRUE(pollUntil(http, [&] { return saved + failed == 2; }, 20));
    // Both ended in the success callback, so the refusal was dealt with inside the client and did
    // not reach the caller as a failure.
    EXPECT_EQ(saved, 2);
    // The second save was refused once and sent again after the server's second.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    // Shows that a refusal did happen. Without it the test could pass with both saves let through
    // at once.
    EXPECT_NE(server.log().find("POST tarvo-save-playerdata 429"), std::string::npos);
}

TEST(RateLimitTest, AddressesBehindTheTrustedFrontAreLimitedApartAndAForgedForwardIsNotBelieved) {
    // Saves limited by address only (devices are generous), as for many players behind one front.
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "from the trusted front" : "from another address");
        TestServer server;
        // At a rate of 0.1 a new save is earned after ten seconds, so within this short test an
        // address gets its burst of 3 and no more.
        server.serverSettings = std::string(R"({"rateLimits": {"enabled": true, "trustedFront": ")") +
                                (trusted ? "127.0.0.1" : "127.0.0.2") +
                                R"(", "device": {"save": {"rate": 1000, "burst": 1000}}, "address": {"save": {"rate": 0.1, "burst": 3}}}})";
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        RawTls c(server.port);
        int n = 0;
        // Each save names a new player, which keeps the device limit out of play. The checks
        // inside are EXPECT because ASSERT returns without a value and cannot be used in a lambda
        // that returns one.
        const auto save = [&](const std::string& forwardedFor) {
            EXPECT_TRUE(c.send(rawRequest("POST", "/default/tarvo-save-playerdata",
                                          "uid=u" + std::to_string(++n) + "&data=%7B%7D",
                                          "Content-Type: application/x-www-form-urlencoded\r\nX-Forwarded-For: " +
                                              forwardedFor + "\r\n")));
            return c.answer().first;
        };
        // Three saves for each of two players' addresses, then a fourth for the first.
        std::map<int, int> statuses;
        for (const char* address : {"10.0.0.1", "10.0.0.2"})
            for (int i = 0; i < 3; ++i) ++statuses[save(std::string("6.6.6.6, ") + address)];
        ++statuses[save("10.0.0.1")];
        // Believed, the two addresses are limited apart; not believed, all is one connection's.
        EXPECT_EQ(statuses[200], trusted ? 6 : 3);
        EXPECT_EQ(statuses[429], trusted ? 1 : 4);
    }
}

TEST(RateLimitTest, ClientAddressComesFromTheTrustedFrontsLastForwardedEntry) {
    server::HttpRequest r;
    r.peer = "127.0.0.1";
    r.headers = {{"x-forwarded-for", "6.6.6.6, 10.0.0.7"}};
    // The header counts only when the request's peer is the configured front. With another front,
    // or none, the peer's own address is used, and so it is when the front sent no header.
    EXPECT_EQ(server::RateLimiter::clientOf(r, "127.0.0.1"), "10.0.0.7");
    EXPECT_EQ(server::RateLimiter::clientOf(r, "127.0.0.2"), "127.0.0.1");
    EXPECT_EQ(server::RateLimiter::clientOf(r, ""), "127.0.0.1");
    r.headers.clear();
    EXPECT_EQ(server::RateLimiter::clientOf(r, "127.0.0.1"), "127.0.0.1");
    // The device is the form's uid, its key decoded as the handler decodes it.
    r.method = "POST";
    // The second case has the key written as %75id, which decodes to uid, behind another field. In
    // the third the "=" is encoded, so "uid=x" is the value of data and names no device.
    for (const auto& [body, device] : std::vector<std::pair<std::string, std::string>>{
             {"uid=abc&data=x", "abc"}, {"data=x&%75id=abc", "abc"}, {"data=uid%3Dx", ""}, {"", ""}}) {
        r.body = body;
        EXPECT_EQ(server::RateLimiter::deviceOf(r), device) << body;
    }
}

// Finds the number by plain search, so {"v":7} gives 7. A record without one gives -1, which is
// below every version the writers send.
long long versionOf(const std::string& record) {
    const auto at = record.find("\"v\":");
    return at == std::string::npos ? -1 : std::atoll(record.c_str() + at + 4);
}

TEST(BackupTest, ABackupUnderWriteLoadRestoresEveryWriteAcknowledgedBeforeItAndNoSecondServerTakesTheFile) {
    TestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // Each writer saves its player's record with a rising version; the last version acknowledged
    // before the backup started must be in the copy.
    constexpr int kWriters = 4;
    std::atomic<bool> stopping{false}, backupStarted{false};
    std::array<std::atomic<long long>, kWriters> ackedBefore{};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Set before the thread starts. -1 stands for nothing acknowledged yet, since versions
        // begin at 0.
        ackedBefore[w] = -1;
        writers.emplace_back([&, w] {
            RawTls c(server.port);
            // Each writer stays on one connection, and a connection carries a bounded count of
            // requests; the cap keeps the writer from going on without limit.
            for (long long v = 0; !stopping && v < 900; ++v) {
                const bool before = !backupStarted;
                if (!c.send(saveOf("writer-" + std::to_string(w), "%7B%22v%22%3A" + std::to_string(v) + "%7D")) ||
                    c.answer().first != 200)
                    return;
                if (before) ackedBefore[w] = v;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto backup = server.dir / "backup.db";
    backupStarted = true;
    const std::string binary = std::string(TARVO_TEST_BINARY_DIR) + "/tarvo-server";
    // The backup is a program of its own, working on the data directory of the running server
    // while the writers go on saving.
    EXPECT_EQ(runProgram({binary, "backup", backup.string(), "--data-dir", server.dataDir().string()},
                         (server.dir / "backup.log").string()),
              0)
        << readFile(server.dir / "backup.log");
    stopping = true;
    for (auto& t : writers) t.join();
    // A writer still at -1 would make the comparison at the end pass whatever was restored, so the
    // test stops here instead.
    for (int w = 0; w < kWriters; ++w) ASSERT_GE(ackedBefore[w], 0);

    // Refused while the server runs; once it has stopped, put back and served.
    const auto restoreLog = (server.dir / "restore.log").string();
    const std::vector<std::string> restore = {binary, "restore", backup.string(), "--data-dir", server.dataDir().string()};
    EXPECT_EQ(runProgram(restore, restoreLog), 1);
    EXPECT_NE(readFile(restoreLog).find("stop the server first"), std::string::npos) << readFile(restoreLog);
    // So is a second server on the same file: what each keeps of the records would go stale.
    const auto secondLog = (server.dir / "second.log").string();
    // If the second server did start, `timeout` would end it after 30 seconds and exit with 124,
    // so the check for 1 fails and the test does not hang.
    EXPECT_EQ(runProgram({"timeout", "30", binary, "--port", "0", "--data-dir", server.dataDir().string()}, secondLog), 1);
    EXPECT_NE(readFile(secondLog).find("another server is using it"), std::string::npos) << readFile(secondLog);
    ASSERT_EQ(server.stop(), 0);
    ASSERT_EQ(runProgram(restore, restoreLog), 0) << readFile(restoreLog);
    // The store that was in place is set aside under another name rather than overwritten, and the
    // program says which.
    EXPECT_NE(readFile(restoreLog).find("kept as"), std::string::npos);
    ASSERT_TRUE(server.start(error)) << error;
    // A new connection, as the old server's are gone and the one just started may listen on
    // another port.
    RawTls c(server.port);
    for (int w = 0; w < kWriters; ++w) {
        ASSERT_TRUE(c.send(rawRequest("GET", "/default/tarvo-get-playerdata?uid=writer-" + std::to_string(w), "")));
        const auto [status, body] = c.answer();
        ASSERT_EQ(status, 200);
        // The record is a string inside the answer's JSON, holding the JSON text the writer saved,
        // so it is taken out first and then searched.
        const std::string record = json::parse(body)["info"]["data"].get<std::string>();
        // Later versions are allowed, since saves made while the backup ran may be in the copy. A
        // lower one means that an acknowledged save was lost.
        EXPECT_GE(versionOf(record), ackedBefore[w]) << "writer " << w;
    }
}

// A SQLite file with the given statements run in it.
void makeDb(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it is missing, so each call makes a new database.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(BackupTest, RestoreRefusesAFileThatIsNotATarvoStoreOrHasANewerSchemaAndKeepsTheStore) {
    const auto dir = makeTempDir("restore");
    const auto store = dir / "cloud.db";
    {
        server::SqliteStore made;
        std::string error;
        ASSERT_TRUE(made.open(store, error)) << error;
        ASSERT_EQ(made.saveData("kept", "{}", "\"{}\""), server::CloudStore::Result::Ok);
        // The store is closed before any restore is tried, as restoring expects no one to be using
        // it.
        made.close();
    }
    std::ofstream(dir / "text.db") << "not a database at all, just some words in a file";
    makeDb(dir / "other.db", "CREATE TABLE notes(t TEXT);");
    // It has a players table and a version, so it looks like a store and is refused for the
    // version alone.
    makeDb(dir / "newer.db", "CREATE TABLE players(uid TEXT); CREATE TABLE schema_version(version INTEGER); "
                             "INSERT INTO schema_version VALUES(999);");
    // missing.db is never created; it stands for a mistyped name. Each reason is checked by its
    // text, so a refusal for the wrong cause fails too.
    for (const auto& [file, why] : std::vector<std::pair<std::string, std::string>>{
             {"text.db", "not a Tarvo store"}, {"other.db", "not a Tarvo store"}, {"newer.db", "newer server"},
             {"missing.db", "cannot be opened"}}) {
        std::filesystem::path aside;
        std::string error;
        EXPECT_FALSE(server::restoreStore(dir / file, store, aside, error)) << file;
        EXPECT_NE(error.find(why), std::string::npos) << file << ": " << error;
        // An empty path means that the current store was not moved away before the refusal.
        EXPECT_TRUE(aside.empty());
    }
    // The store is as it was, and nothing was left beside it.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    // The exact set shows up a half-made copy, a side file of SQLite, or a missing.db created by
    // the attempt to open it.
    EXPECT_EQ(names, (std::set<std::string>{"cloud.db", "text.db", "other.db", "newer.db"}));
    std::string error;
    server::BackupReport report;
    // The same call with a real copy succeeds, so the refusals above came from the files and not
    // from the way the store was set up.
    ASSERT_TRUE(server::backupStore(store, dir / "copy.db", report, error)) << error;
    std::filesystem::path aside;
    ASSERT_TRUE(server::restoreStore(dir / "copy.db", store, aside, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(aside));
    std::filesystem::remove_all(dir);
}

// The lines docs/server.md gives operators of a PostgreSQL store, run as written there.
TEST(BackupTest, PostgresStoreDumpedAndRestoredIntoAnotherDatabaseIsServedWhole) {
    if (!postgres().available()) GTEST_SKIP() << postgres().why;
    const std::string pgDump = findProgram("pg_dump", {"/usr/lib/postgresql/*/bin/pg_dump"});
    const std::string pgRestore = findProgram("pg_restore", {"/usr/lib/postgresql/*/bin/pg_restore"});
    if (pgDump.empty() || pgRestore.empty()) GTEST_SKIP() << "pg_dump and pg_restore are not installed";
    // Two separate databases: what the second server answers can have come only through the dump.
    const std::string from = postgres().freshDatabase(), to = postgres().freshDatabase();
    std::string error;
    {
        TestServer server;
        server.extraArgs = {"--db", from};
        ASSERT_TRUE(server.start(error)) << error;
        RawTls c(server.port);
        ASSERT_TRUE(c.send(saveOf("pg-player", "%7B%22v%22%3A7%7D")));
        ASSERT_EQ(c.answer().first, 200);
        ASSERT_TRUE(c.send(rawRequest("POST", "/default/tarvo-update-grade", "uid=pg-player&name=Chef&level=3&score=120",
                                      "Content-Type: application/x-www-form-urlencoded\r\n")));
        ASSERT_EQ(c.answer().first, 200);
    }
    const auto dir = makeTempDir("pgdump");
    const std::string dump = (dir / "tarvo.dump").string(), log = (dir / "pg.log").string();
    ASSERT_EQ(runProgram({pgDump, "--format=custom", "--file=" + dump, from}, log), 0) << readFile(log);
    // --clean with --if-exists drops what is there before creating it and does not complain when
    // the new database has nothing to drop. --no-owner leaves the tables to the user who restores
    // them.
    ASSERT_EQ(runProgram({pgRestore, "--clean", "--if-exists", "--no-owner", "--dbname=" + to, dump}, log), 0)
        << readFile(log);
    TestServer server;
    server.extraArgs = {"--db", to};
    ASSERT_TRUE(server.start(error)) << error;
    RawTls c(server.port);
    ASSERT_TRUE(c.send(rawRequest("GET", "/default/tarvo-get-playerdata?uid=pg-player", "")));
    // Not const, because the same two variables take the second answer through std::tie below.
    auto [status, body] = c.answer();
    ASSERT_EQ(status, 200);
    EXPECT_EQ(versionOf(json::parse(body)["info"]["data"].get<std::string>()), 7);
    ASSERT_TRUE(c.send(rawRequest("GET", "/default/tarvo-get-grade?uid=pg-player", "")));
    std::tie(status, body) = c.answer();
    ASSERT_EQ(status, 200);
    EXPECT_EQ(json::parse(body)["info"]["num"], 1) << body;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvo::test
