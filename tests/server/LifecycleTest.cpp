// The server's life under pressure: a clean stop on SIGTERM and SIGINT, a SQLite log that stays
// bounded under a save load, memory that a large body does not keep, a cap on the bytes held
// for bodies, and connections beyond the descriptor limit or the connection cap that wait and
// are answered once others leave.

#include "server/Backends.h"

#include "CloudServer.h"
#include "HttpMessage.h"
#include "JsonText.h"
#include "SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include <poll.h>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

// A save of a record of about `bytes` characters, as a form with its exact length.
std::string saveForm(const std::string& uid, size_t bytes) {
    return "uid=" + uid + "&data=%7B%22p%22%3A%22" + std::string(bytes, 'x') + "%22%7D";
}

// Saves a record with its escaped copy, as the server does.
server::CloudStore::Result save(server::CloudStore& store, const std::string& uid, const std::string& data) {
    std::string quoted;
    server::JsonText::appendString(quoted, data);
    return store.saveData(uid, data, quoted);
}

std::string postHead(const std::string& function, size_t length) {
    return "POST /default/" + function + " HTTP/1.1\r\nHost: localhost\r\nx-api-key: " + kTestApiKey +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

TEST(CleanStopTest, StopSignalFinishesTheRequestUnderWayClosesTheStoreAndExitsZero) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TestServer server;
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        // One kept connection between requests, one with half a save sent.
        RawTls idle(server.port), busy(server.port);
        ASSERT_TRUE(idle.send(rawRequest("GET", "/default/tarvo-get-grade?uid=s1", "")));
        ASSERT_EQ(idle.answer().first, 200);
        const std::string body = saveForm("stop1", 2000);
        const std::string request = postHead("tarvo-save-playerdata", body.size()) + body;
        ASSERT_TRUE(busy.send(request.substr(0, request.size() / 2)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // real time: the half arrives

        ASSERT_EQ(::kill(server.pid, signal), 0);
        // The idle connection is closed at once; the half-sent request is still answered.
        EXPECT_TRUE(idle.closedByServer());
        ASSERT_TRUE(busy.send(request.substr(request.size() / 2)));
        const auto [status, answer] = busy.answer();
        EXPECT_EQ(status, 200) << answer;
        EXPECT_NE(busy.lastHead.find("Connection: close"), std::string::npos) << busy.lastHead;

        const int wait = server.stop(0);  // already stopping: only waited for
        EXPECT_TRUE(WIFEXITED(wait)) << wait;
        EXPECT_EQ(WEXITSTATUS(wait), 0);
        const std::string log = server.log();
        EXPECT_NE(log.find("tarvo-server stopped"), std::string::npos) << log;
        // The store was closed with its log copied back.
        std::error_code ec;
        const auto wal = std::filesystem::file_size(server.dataDir() / "cloud.db-wal", ec);
        EXPECT_TRUE(ec || wal == 0) << wal;

        // The save made during the stop is there after a restart.
        ASSERT_TRUE(server.start(error)) << error;
        RawTls again(server.port);
        ASSERT_TRUE(again.send(rawRequest("GET", "/default/tarvo-get-playerdata?uid=stop1", "")));
        const auto [loaded, text] = again.answer();
        ASSERT_EQ(loaded, 200);
        EXPECT_EQ(json::parse(text)["info"]["data"].get<std::string>().size(), 2000u + 8u);
    }
}

TEST(SqliteLogTest, LogStaysWithinItsLimitForAnyRecordSizeAndIsEmptyAfterClose) {
    constexpr long long kLimit = 4 * 1024 * 1024;
    struct Load {
        size_t recordBytes;
        int savesPerThread;
    };
    // About 36 MB of saves each, from records of a game's size to the largest a save may carry.
    for (const Load load : {Load{4500, 2000}, Load{200 * 1024, 45}, Load{1024 * 1024, 9}}) {
        SCOPED_TRACE(load.recordBytes);
        const auto dir = makeTempDir("wal");
        const auto file = dir / "cloud.db";
        const auto wal = dir / "cloud.db-wal";
        // A write waits for the log to start over as long as a reader takes: on a loaded machine
        // a reader may be held off its core for a long moment, and what is checked is the
        // store's own bound, not how quickly this machine's threads run.
        server::SqliteStore store({.logLimitBytes = kLimit, .checkpointMs = 20, .restartPatienceMs = 60000});
        std::string error;
        ASSERT_TRUE(store.open(file, error)) << error;
        // Readers keep reading while the saves go on, as the server's threads do; one thread
        // watches the log's size (the file grows only when a write passes its end).
        std::atomic<bool> done{false};
        std::atomic<uintmax_t> largest{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 2; ++t)
            readers.emplace_back([&, t] {
                std::string out;
                for (int i = 0; !done; ++i) store.loadData("p" + std::to_string((i * 7 + t) % 500), out);
            });
        readers.emplace_back([&] {
            while (!done) {
                std::error_code ec;
                largest = std::max<uintmax_t>(largest, std::filesystem::file_size(wal, ec));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));  // real time between samples
            }
        });
        const std::string record = "{\"pad\":\"" + std::string(load.recordBytes, 'r') + "\"}";
        // Four threads at once (committed in groups), each to players of its own.
        std::atomic<int> failed{0};
        std::vector<std::thread> savers;
        const int last = load.savesPerThread - 1;
        for (int t = 0; t < 4; ++t)
            savers.emplace_back([&, t] {
                for (int i = 0; i <= last; ++i) {
                    const std::string uid = "p" + std::to_string(t * 125 + i % 125);
                    if (save(store, uid, record + std::to_string(i)) != server::CloudStore::Result::Ok) ++failed;
                }
            });
        for (auto& t : savers) t.join();
        done = true;
        for (auto& t : readers) t.join();
        EXPECT_EQ(failed.load(), 0);
        // Each player holds its own last save.
        for (int t = 0; t < 4; ++t) {
            std::string got;
            ASSERT_EQ(store.loadData("p" + std::to_string(t * 125 + last % 125), got), server::CloudStore::Result::Ok);
            EXPECT_EQ(got, record + std::to_string(last));
        }
        // The log started over again and again (without that it would hold all 36 MB), and never
        // grew past its limit.
        std::error_code ec;
        largest = std::max<uintmax_t>(largest, std::filesystem::file_size(wal, ec));
        EXPECT_LE(largest.load(), static_cast<uintmax_t>(kLimit));
        EXPECT_GE(store.stats().logRestarts, 36 * 1024 * 1024 / kLimit - 1);
        store.close();
        EXPECT_EQ(std::filesystem::file_size(wal, ec), 0u);
        std::filesystem::remove_all(dir);
    }
}

TEST(BoundedMemoryTest, ALargeBodyLeavesNoLargeBufferAndTinyFieldsBuildNoLargeMap) {
    server::HttpRequestReader reader(server::HttpLimits{});
    const std::string body = saveForm("big", 4 * 1024 * 1024 - 100);
    const std::string next = "GET /default/tarvo-get-grade?uid=a HTTP/1.1\r\n";
    const std::string bytes = postHead("tarvo-save-playerdata", body.size()) + body + next;
    for (size_t at = 0; at < bytes.size(); at += 16384) reader.feed(bytes.data() + at, std::min<size_t>(16384, bytes.size() - at));
    ASSERT_EQ(reader.state(), server::HttpRequestReader::State::Done);
    const server::HttpRequest r = reader.take();
    EXPECT_EQ(r.body, body);
    EXPECT_LE(reader.capacity(), server::HttpRequestReader::kKeptBytes);
    // The bytes of the next request are kept.
    reader.feed("x-api-key: k\r\n\r\n", 16);
    ASSERT_EQ(reader.state(), server::HttpRequestReader::State::Done);
    EXPECT_EQ(reader.take().query, "uid=a");

    std::multimap<std::string, std::string> fields;
    std::string empties;
    for (int i = 0; i < 100000; ++i) empties += "=&";
    EXPECT_FALSE(server::parseForm("uid=a&" + empties, fields));
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(server::parseForm("uid=a&name=b&level=1&score=2", fields));
    EXPECT_EQ(fields.size(), 4u);
}

TEST(BoundedMemoryTest, ABodyPastTheSharedBudgetIsAnswered503AndTheBudgetComesBack) {
    TestServer server;
    server.extraArgs = {"--buffer-mb", "1"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    const std::string body = saveForm("held", 700 * 1024);
    RawTls first(server.port), second(server.port);
    // The first holds 700 KB of the 1 MB budget while its body is still on its way.
    ASSERT_TRUE(first.send(postHead("tarvo-save-playerdata", body.size()) + body.substr(0, 1000)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(second.send(postHead("tarvo-save-playerdata", body.size()) + body.substr(0, 1000)));
    const auto [refused, why] = second.answer();
    EXPECT_EQ(refused, 503) << why;
    ASSERT_TRUE(first.send(body.substr(1000)));
    EXPECT_EQ(first.answer().first, 200);
    // Answered, it gave its share back: the next one passes.
    RawTls third(server.port);
    ASSERT_TRUE(third.send(postHead("tarvo-save-playerdata", body.size()) + body));
    EXPECT_EQ(third.answer().first, 200);
}

// A plain connection to 127.0.0.1 whose receive window stays small: a peer that takes nothing.
int nonReader(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? fd : -1;
}

// The status line of a small request's answer on a connection of its own.
std::string statusOf(int port, const std::string& request) {
    const int fd = nonReader(port);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char head[13] = {};
    ::recv(fd, head, 12, MSG_WAITALL);
    ::close(fd);
    return head;
}

// Reads until the server ends the connection (true) or nothing comes for `seconds` (false).
bool endsWithin(int fd, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buf[65536];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
    return false;
}

TEST(BoundedMemoryTest, AnswersAPeerDoesNotTakeSpendTheBudgetUntilItIsClosedAfterItsIdleTime) {
    TestServer server;
    server.extraArgs = {"--plain-http"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // A record of newlines, each escaped to two characters in its answer: about 2 MB an answer.
    std::string newlines;
    for (int i = 0; i < 1000 * 1000; ++i) newlines += "%0A";
    const std::string form = "uid=big&data=%7B%7D" + newlines;
    const int saver = nonReader(server.port);
    const std::string save = postHead("tarvo-save-playerdata", form.size()) + form;
    ASSERT_EQ(::send(saver, save.data(), save.size(), MSG_NOSIGNAL), static_cast<ssize_t>(save.size()));
    char saved[13] = {};
    ASSERT_EQ(::recv(saver, saved, 12, MSG_WAITALL), 12);
    ASSERT_STREQ(saved, "HTTP/1.1 200");
    ::close(saver);
    // Again with a budget smaller than one answer.
    server.stop();
    server.extraArgs = {"--plain-http", "--buffer-mb", "1", "--idle-seconds", "2"};
    ASSERT_TRUE(server.start(error)) << error;

    const int idle = nonReader(server.port);
    const std::string get = rawRequest("GET", "/default/tarvo-get-playerdata?uid=big", "");
    const auto start = std::chrono::steady_clock::now();
    std::string gets;
    for (int i = 0; i < 4; ++i) gets += get;
    ASSERT_EQ(::send(idle, gets.data(), gets.size(), MSG_NOSIGNAL), static_cast<ssize_t>(gets.size()));
    // Its answer waits, past the budget: another request is refused meanwhile (once the answer
    // is made, which takes a moment).
    const std::string small = rawRequest("GET", "/default/tarvo-get-grade?uid=a", "");
    bool refused = false;
    for (int i = 0; i < 30 && !refused; ++i) {
        refused = statusOf(server.port, small) == "HTTP/1.1 503";
        if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(refused);
    // Taking nothing for its idle time, it is closed, and the budget comes back.
    EXPECT_TRUE(endsWithin(idle, 5));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, 5);
    ::close(idle);
    EXPECT_EQ(statusOf(server.port, small), "HTTP/1.1 200");
}

// The server's CPU time so far, in clock ticks.
long cpuTicks(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

struct FullCase {
    const char* what;
    std::vector<std::string> wrapper;
    std::vector<std::string> args;
    int clients;          // connections opened and held
    const char* logLine;  // what the log says when no more can be taken
};

TEST(FullServerTest, ClientsPastTheLimitWaitWithoutSpinningAndAreAnsweredOnceOthersLeave) {
    const std::vector<FullCase> cases = {
        {"connection cap", {}, {"--max-connections", "6"}, 6, "connection cap is reached"},
        // 64 descriptors, 16 event threads: descriptors run out before the cap derived
        // from them is reached.
        {"descriptor limit", {"prlimit", "--nofile=64:64", "--"}, {"--event-threads", "16", "--threads", "2"}, 40,
         "no file descriptor left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer server;
        server.wrapper = c.wrapper;
        if (!server.wrapper.empty()) server.wrapper[0] = findProgram("prlimit", {});
        if (!c.wrapper.empty() && server.wrapper[0].empty()) GTEST_SKIP() << "prlimit is not installed";
        server.extraArgs = c.args;
        server.extraArgs.insert(server.extraArgs.end(), {"--request-seconds", "60", "--idle-seconds", "60"});
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        // Connect without waiting for a handshake that cannot come: plain sockets hold the slots.
        std::vector<int> sockets;
        for (int i = 0; i < c.clients; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(static_cast<uint16_t>(server.port));
            ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            sockets.push_back(fd);
        }
        // A client past the limit waits in the backlog.
        std::atomic<int> status{-1};
        std::thread late([&] {
            RawTls client(server.port);
            status = client.send(rawRequest("GET", "/default/tarvo-get-grade?uid=late", "")) ? client.answer().first : 0;
        });
        bool said = false;
        for (int i = 0; i < 300 && !said; ++i) {
            said = server.log().find(c.logLine) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(said) << server.log();
        EXPECT_EQ(status.load(), -1);
        // Full, the server idles instead of spinning on a listening socket it cannot serve.
        const long before = cpuTicks(server.pid);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_LT(cpuTicks(server.pid) - before, 30) << "ticks of CPU in one second";
        // Others leave: the waiting client is answered.
        for (int fd : sockets) ::close(fd);
        late.join();
        EXPECT_EQ(status.load(), 200);
    }
}

}  // namespace
}  // namespace tarvo::test
