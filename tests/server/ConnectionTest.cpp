// The server's connections: bodies taken only whole and only as forms, kept connections, and
// slow or silent clients that must not hold up anyone else.

#include "server/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

// gtest builds a new fixture object for each TEST_F, so each of these tests starts its own
// TestServer. The tests further down that need other command-line options make their own
// TestServer, because the options have to be in place before start().
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so the tests use server_.port
        // without checking it again.
        ASSERT_TRUE(server_.start(error)) << error;
    }
    // The grade the server holds for a uid (an empty object when it has none).
    json gradeOf(const std::string& uid) {
        RawTls c(server_.port);
        // EXPECT rather than ASSERT, since a fatal gtest assertion can only be used in a function
        // that returns void.
        EXPECT_TRUE(c.send(rawRequest("GET", "/default/tarvo-get-grade?uid=" + uid, "")));
        const auto [status, body] = c.answer();
        EXPECT_EQ(status, 200);
        // The parse does not throw on bad text. A missing "info" comes back as null, and empty()
        // is true for null just as for an empty object.
        return json::parse(body, nullptr, false)["info"];
    }
    TestServer server_;
};

TEST_F(ConnectionTest, BodyShorterThanItsLengthIsRefusedAndChangesNothing) {
    const std::string full = "uid=short1&name=S&level=1&score=123456";
    RawTls c(server_.port);
    ASSERT_TRUE(c.connected());
    std::string request = rawRequest("POST", "/default/tarvo-update-grade", full,
                                     "Content-Type: application/x-www-form-urlencoded\r\n");
    // The head was built for all 38 bytes and only 34 follow it. What is left still reads as a
    // complete form with score=12, so only the length tells the server that something is missing.
    request.resize(request.size() - 4);  // "...score=12" arrives, then the stream ends
    ASSERT_TRUE(c.send(request));
    // Ends the sending side only; the answer is still read from this connection.
    c.finishSending();
    const auto [status, body] = c.answer();
    EXPECT_EQ(status, 400);
    EXPECT_NE(body.find("shorter"), std::string::npos) << body;
    // Asked over a new connection: had the shortened form been taken, a grade with score 12 would
    // show up here.
    EXPECT_TRUE(gradeOf("short1").empty());
}

TEST_F(ConnectionTest, OnlyFormBodiesAreRead) {
    struct Case {
        const char* what;
        std::string headers;
        std::string body;
        int status;
    };
    const std::string form = "uid=typed&name=T&level=2&score=5";
    // The accepted case has to stay last. It stores a grade for "typed", and the refused cases
    // before it each check that this uid has none. "no type" sends the very same form as the
    // accepted case, so the header alone decides between 415 and 200.
    const std::vector<Case> cases = {
        {"multipart", "Content-Type: multipart/form-data; boundary=xyz\r\n",
         "--xyz\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\ntyped\r\n--xyz--\r\n", 415},
        {"JSON", "Content-Type: application/json\r\n", "{\"uid\":\"typed\"}", 415},
        {"no type", "", form, 415},
        {"form with a charset", "Content-Type: Application/X-WWW-Form-Urlencoded ; charset=UTF-8\r\n", form, 200},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        RawTls c(server_.port);
        ASSERT_TRUE(c.send(rawRequest("POST", "/default/tarvo-update-grade", k.body, k.headers)));
        const auto [status, body] = c.answer();
        EXPECT_EQ(status, k.status) << body;
        const json j = json::parse(body, nullptr, false);
        // A body that is not JSON parses to a discarded value, so this stops the test before the
        // value is indexed below.
        ASSERT_TRUE(j.is_object()) << body;
        if (status != 200) {
            EXPECT_EQ(j["error"], "send the fields as application/x-www-form-urlencoded");
            EXPECT_TRUE(gradeOf("typed").empty());
        }
    }
    EXPECT_EQ(gradeOf("typed")["score"], 5);
}

TEST_F(ConnectionTest, ConnectionServesManyRequestsAndClosesAfterARefusedHead) {
    RawTls c(server_.port);
    ASSERT_TRUE(c.connected());
    // The data field decodes to {"n":1}; the load further down expects it back as a string, not as
    // a nested object.
    const std::string save = rawRequest("POST", "/default/tarvo-save-playerdata", "uid=kept&data=%7B%22n%22%3A1%7D",
                                        "Content-Type: application/x-www-form-urlencoded\r\n");
    const std::string load = rawRequest("GET", "/default/tarvo-get-playerdata?uid=kept", "");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.send(save));
        // answer() has to come before the look at lastHead, which holds the head of the answer
        // read last.
        EXPECT_EQ(c.answer().first, 200);
        EXPECT_NE(c.lastHead.find("Connection: keep-alive"), std::string::npos);
    }
    // Two requests in one write: both answered, in order.
    ASSERT_TRUE(c.send(load + load));
    for (int i = 0; i < 2; ++i) {
        const auto [status, body] = c.answer();
        EXPECT_EQ(status, 200);
        EXPECT_EQ(json::parse(body)["info"]["data"], "{\"n\":1}");
    }
    // A refused head leaves its body unread: the connection answers and closes.
    ASSERT_TRUE(c.send("POST /default/tarvo-save-playerdata HTTP/1.1\r\nx-api-key: " + kTestApiKey +
                       "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nuid=a\r\n0\r\n\r\n"));
    // 411 asks for a Content-Length: the chunked head gives none.
    EXPECT_EQ(c.answer().first, 411);
    EXPECT_NE(c.lastHead.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(c.closedByServer());
}

TEST(KeptConnectionTest, TheLastAnswerAConnectionCarriesSaysItCloses) {
    TestServer server;
    // With a limit of 3, answers 1 and 2 say keep-alive and answer 3 says close, so a client knows
    // not to send a fourth request.
    server.extraArgs = {"--max-requests", "3"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    RawTls c(server.port);
    const std::string load = rawRequest("GET", "/default/tarvo-get-playerdata?uid=last", "");
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c.send(load));
        EXPECT_EQ(c.answer().first, 200);
        EXPECT_NE(c.lastHead.find(i < 3 ? "Connection: keep-alive" : "Connection: close"), std::string::npos)
            << c.lastHead;
    }
    EXPECT_TRUE(c.closedByServer());
}

TEST(SlowClientTest, DrippingAndSilentConnectionsHoldUpNoOne) {
    TestServer server;
    server.extraArgs = {"--request-seconds", "2", "--threads", "4"};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;

    // More dripping clients than workers, each sending one byte of its head every 200 ms, and
    // connections that never start their handshake.
    std::vector<std::unique_ptr<RawTls>> drippers;
    // 16 drippers against 4 workers: if a half-sent head occupied a worker, all four would be
    // taken and the timed requests below would have to wait.
    for (int i = 0; i < 16; ++i) drippers.push_back(std::make_unique<RawTls>(server.port));
    std::vector<int> silent;
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(server.port));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        silent.push_back(fd);
    }
    const std::string head = rawRequest("GET", "/default/tarvo-get-leaderboard?page=0", "");
    std::atomic<bool> stopping{false};
    // At one byte per 200 ms about ten bytes are out when the 2 second limit ends, far from a
    // whole head, so no dripper can finish its request in time.
    std::thread drip([&] {
        for (size_t at = 0; at < head.size() && !stopping; ++at) {
            for (auto& d : drippers) d->send(head.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        // The time covers the connect, the TLS handshake and the answer, since a new connection is
        // opened inside it.
        const auto start = std::chrono::steady_clock::now();
        RawTls c(server.port);
        ASSERT_TRUE(c.send(head));
        EXPECT_EQ(c.answer().first, 200);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // Of 20 sorted times this takes index 18, the second slowest, so a single outlier does not
    // fail the test.
    EXPECT_LT(ms[ms.size() * 9 / 10], 100) << "slowest " << ms.back() << " ms";

    // A request not handed in within its time is answered 408 and its connection closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    stopping = true;
    // The thread is joined before drippers[0] is read, so that two threads never use one
    // connection at once.
    drip.join();
    const auto [status, body] = drippers[0]->answer();
    EXPECT_EQ(status, 408) << body;
    EXPECT_TRUE(drippers[0]->closedByServer());
    // The silent sockets stay open until here so that they weigh on the server during the timed
    // requests.
    for (int fd : silent) ::close(fd);
}

}  // namespace
}  // namespace tarvo::test
