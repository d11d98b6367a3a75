// One HTTP/1.1 connection driven over a stream in memory: pipelined requests answered in order
// at a stack depth that does not grow with them, the bound on answers gathered ahead of a peer
// that does not read, partial reads and writes, answers handed to a worker, and refusals.

#include "HttpConnection.h"
#include "MemoryHost.h"
#include "MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvo::server {
namespace {

// The answers in what was written: status and body each.
std::vector<std::pair<int, std::string>> answersIn(const std::string& out) {
    // Walks the written bytes answer by answer: find the blank line that ends a head, read the
    // body's length from it, then jump past that body to the next head. A head still cut short
    // ends the walk, so only answers with a whole head are returned.
    std::vector<std::pair<int, std::string>> answers;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find("\r\n\r\n", at);
        if (end == std::string::npos) break;
        const std::string head = out.substr(at, end - at);
        // Each head must carry Content-Length in just this spelling; 16 is the length of
        // "Content-Length: ", and stoul stops at the line's end.
        const size_t length = std::stoul(head.substr(head.find("Content-Length: ") + 16));
        // "HTTP/1.1 " takes 9 characters, so the three digits of the status start at index 9.
        answers.emplace_back(std::stoi(head.substr(9, 3)), out.substr(end + 4, length));
        at = end + 4 + length;
    }
    return answers;
}

// A GET request, padded by an x-pad header to exactly padTo bytes, blank line included. For "/get"
// and 16000 the first two lines take 36 bytes, the padding 15953, and "x-pad: " with the two line
// ends the other 11. The check on padTo keeps the unsigned subtraction from wrapping; a request
// already about that long stays as it is.
std::string request(const std::string& path, size_t padTo = 0) {
    std::string r = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n";
    if (padTo > r.size() + 12) r += "x-pad: " + std::string(padTo - r.size() - 11, 'p') + "\r\n";
    return r + "\r\n";
}

// One connection with its host and its stream. The connection owns the stream, and the raw pointer
// is kept so that a test can feed input and read output; it is valid only while the connection
// lives.
struct Fixture {
    ConnectionSettings settings;
    MemoryHost host;
    MemoryStream* stream = nullptr;
    std::unique_ptr<HttpConnection> connection;
    std::vector<char> scratch = std::vector<char>(16384);

    // The default equals the number of requests in the thousand-request test, so its last answer
    // is the one that closes; the other tests stay below it.
    explicit Fixture(int maxRequests = 1000) {
        settings.maxRequests = maxRequests;
        auto s = std::make_unique<MemoryStream>();
        stream = s.get();
        connection = std::make_unique<HttpConnection>(2, std::move(s), settings, host, "127.0.0.1");
    }
    // Steps over a single Opened, so that most tests need not treat the opening as a step. A test
    // that wants to see Opened calls the connection itself.
    HttpConnection::Want advance() {
        const auto want = connection->advance(scratch);
        return want == HttpConnection::Want::Opened ? connection->advance(scratch) : want;
    }
};

TEST(HttpConnectionTest, AThousandPipelinedLargeHeadsAreAnsweredInOrderAtOneStackDepth) {
    Fixture f;
    for (int i = 0; i < 1000; ++i) f.stream->input += request("/get", 16000);
    // Everything is there at once, and the peer takes answers only a few bytes at a time.
    f.stream->writeLimit = 1000;
    EXPECT_EQ(f.advance(), HttpConnection::Want::Read);  // the last answer closes: draining
    const auto answers = answersIn(f.stream->output);
    ASSERT_EQ(answers.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(answers[i].second, std::to_string(i));
    EXPECT_NE(f.stream->output.rfind("Connection: close"), std::string::npos);
    EXPECT_TRUE(f.stream->finished);
    // The host notes a stack address for each request it handles. Over a thousand requests, even
    // two more bytes of stack per request would pass the 1024 allowed here.
    const auto [low, high] = std::minmax_element(f.host.stackAt.begin(), f.host.stackAt.end());
    EXPECT_LT(*high - *low, 1024u) << "the handler ran deeper with each pipelined request";
}

TEST(HttpConnectionTest, APeerThatDoesNotReadHoldsABoundedQueueOfAnswers) {
    Fixture f;
    for (int i = 0; i < 200; ++i) f.stream->input += request("/get", 1000);
    // The stream takes no byte at all, so the number of requests handled is the number of answers
    // queued. The 200 requests must outnumber kQueuedAnswers for the bound to show.
    f.stream->writeRoom = 0;
    EXPECT_EQ(f.advance(), HttpConnection::Want::Write);
    EXPECT_EQ(f.host.handled, HttpConnection::kQueuedAnswers);
    EXPECT_GT(f.stream->unread(), 0u) << "the rest waits in the socket";
    // Once it reads, the rest follows, in order.
    f.stream->writeRoom = SIZE_MAX;
    EXPECT_EQ(f.advance(), HttpConnection::Want::Read);
    const auto answers = answersIn(f.stream->output);
    ASSERT_EQ(answers.size(), 200u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(answers[i].second, std::to_string(i));
}

TEST(HttpConnectionTest, PartialReadsWritesAndHandedOnRequestsKeepTheOrder) {
    Fixture f;
    // Small answers, and large shared bodies written beside their heads.
    const char* paths[] = {"/get", "/work", "/big", "/work/big", "/get", "/work"};
    for (const char* path : paths) f.stream->input += request(path);
    // Limits this small split heads and bodies at many places, so the connection has to carry on
    // from the middle of either.
    f.stream->readLimit = 7;
    f.stream->writeLimit = 5;
    f.stream->openSteps = 2;
    EXPECT_EQ(f.advance(), HttpConnection::Want::Read);  // opening
    EXPECT_EQ(f.advance(), HttpConnection::Want::Read);
    // Asked of the connection directly, because the fixture's advance would hide Opened.
    EXPECT_EQ(f.connection->advance(f.scratch), HttpConnection::Want::Opened);
    for (int i = 0; i < 3; ++i) {
        // Each handed-on request stops the connection until its answer is back.
        EXPECT_EQ(f.advance(), HttpConnection::Want::Nothing);
        // Just one is pending although more requests follow in the input: nothing behind a
        // handed-on request is handled before its answer is back, which keeps the order.
        ASSERT_EQ(f.host.pending.size(), 1u);
        f.connection->answered(std::move(f.host.pending.front()));
        f.host.pending.pop_front();
    }
    EXPECT_EQ(f.advance(), HttpConnection::Want::Read);
    const auto answers = answersIn(f.stream->output);
    ASSERT_EQ(answers.size(), 6u);
    // A body starts with its request's number; without a space, find gives npos and the whole body
    // is compared.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(answers[i].second.substr(0, answers[i].second.find(' ')), std::to_string(i));
    // The 2 counts the "2 " in front of the filling.
    EXPECT_EQ(answers[2].second.size(), 2 + 2 * HttpReply::kInlineBody);
    EXPECT_FALSE(f.stream->finished);
}

TEST(HttpConnectionTest, RefusalsComeAfterTheAnswersBeforeThemAndClose) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ended;
        int status;
        size_t budget;
    };
    const std::string body(100000, 'b');
    const std::vector<Case> cases = {
        {"malformed head", "BAD\r\n\r\n", false, 400, SIZE_MAX},
        {"cut short", "GET /get HTTP/1.1\r\nHost:", true, 400, SIZE_MAX},
        {"past the budget", "POST /p HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + body.substr(0, 10), false, 503,
         1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.host.budget = c.budget;
        // Two good requests go first, so the refusal must be the third answer.
        f.stream->input = request("/get") + request("/get") + c.bytes;
        f.stream->inputEnded = c.ended;
        const auto want = f.advance();
        const auto answers = answersIn(f.stream->output);
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(answers[1].second, "1");
        EXPECT_EQ(answers[2].first, c.status);
        EXPECT_TRUE(f.stream->finished);
        EXPECT_TRUE(want == HttpConnection::Want::Close || want == HttpConnection::Want::Read);
        // Whatever was reserved for a body is given back on refusal too. In the budget case only
        // 10 body bytes have arrived, so it is the declared 100000 that exceeds the 1000.
        EXPECT_EQ(f.host.reserved, 0u);
    }
}

TEST(HttpConnectionTest, ARequestUnderWayPastItsDeadlineIsAnswered408AndAnIdleOneCloses) {
    Fixture f;
    // With no blank line the head is unfinished, which makes this a request under way. The test
    // calls expire itself instead of waiting for a deadline.
    f.stream->input = "GET /get HTTP/1.1\r\n";
    EXPECT_EQ(f.advance(), HttpConnection::Want::Read);
    f.connection->expire(f.scratch);
    ASSERT_EQ(answersIn(f.stream->output).size(), 1u);
    EXPECT_EQ(answersIn(f.stream->output)[0].first, 408);

    Fixture idle;
    EXPECT_EQ(idle.advance(), HttpConnection::Want::Read);
    EXPECT_TRUE(idle.connection->idle());
    EXPECT_EQ(idle.connection->expire(idle.scratch), HttpConnection::Want::Close);
    EXPECT_TRUE(idle.stream->output.empty());
}

}  // namespace
}  // namespace tarvo::server
