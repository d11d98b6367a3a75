// One connection carrying a thousand pipelined requests with heads near the 16 KiB limit, sent
// all at once while the answers are read: every request answered, in order, plain and TLS. (The
// server once answered a request already buffered from inside the write of the last answer,
// one stack frame deeper each time, and a connection like this one ran it off its stack.)

#include "server/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/tcp.h>
#include <poll.h>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

TEST(PipeliningTest, AThousandLargeHeadsOnOneConnectionAreAnsweredInOrder) {
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        TestServer server;
        if (!tls) server.extraArgs = {"--plain-http"};
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        // Seven records, so the order of the answers shows.
        constexpr int kRecords = 7;
        std::string saves;
        for (int i = 0; i < kRecords; ++i)
            saves += rawRequest("POST", "/default/tarvo-save-playerdata",
                                "uid=pipe" + std::to_string(i) + "&data=%7B%22n%22%3A" + std::to_string(i) + "%7D",
                                "Content-Type: application/x-www-form-urlencoded\r\n");
        std::string saved =
            exchangeRaw(server.port, tls, saves + rawRequest("GET", "/default/x", "", "Connection: close\r\n"));
        ASSERT_NE(saved.find("HTTP/1.1 200"), std::string::npos) << saved;

        std::string bytes;
        constexpr int kRequests = 1000;
        for (int i = 0; i < kRequests; ++i) {
            const std::string target = "/default/tarvo-get-playerdata?uid=pipe" + std::to_string(i % kRecords);
            const size_t base = rawRequest("GET", target, "").size();
            bytes += rawRequest("GET", target, "", "x-pad: " + std::string(16000 - base - 9, 'p') + "\r\n");
        }
        const std::string in = exchangeRaw(server.port, tls, bytes);
        size_t at = 0;
        int answers = 0;
        for (; answers < kRequests; ++answers) {
            const size_t end = in.find("\r\n\r\n", at);
            if (end == std::string::npos) break;
            const std::string head = in.substr(at, end - at);
            ASSERT_EQ(head.substr(0, 12), "HTTP/1.1 200") << "answer " << answers;
            const size_t length = std::stoul(head.substr(head.find("Content-Length: ") + 16));
            const json body = json::parse(in.substr(end + 4, length), nullptr, false);
            ASSERT_EQ(body["info"]["data"], "{\"n\":" + std::to_string(answers % kRecords) + "}") << "answer " << answers;
            at = end + 4 + length;
        }
        EXPECT_EQ(answers, kRequests);
        EXPECT_EQ(at, in.size());
        EXPECT_EQ(::kill(server.pid, 0), 0) << "the server is gone";
    }
}

}  // namespace
}  // namespace tarvo::test
