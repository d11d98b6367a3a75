// One server for the window and the browser: with --web-port the page and the API are served over
// plain HTTP on loopback beside the games' HTTPS port, on one store, so a record saved through
// one is read through the other. And a HEAD gets the head a GET would get, never a body.

#include "server/TestServer.h"

#include <gtest/gtest.h>

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

class PagePortTest : public ::testing::Test {
protected:
    void SetUp() override {
        site_ = makeTempDir("page-site");
        std::ofstream(site_ / "index.html") << kPage;
        server_.extraArgs = {"--web", site_.string(), "--web-port", "0"};
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        const std::string log = server_.log(), marker = "page on http://127.0.0.1:";
        const auto at = log.find(marker);
        ASSERT_NE(at, std::string::npos) << log;
        pagePort_ = std::atoi(log.c_str() + at + marker.size());
        ASSERT_GT(pagePort_, 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(site_, ec);
    }

    static constexpr const char* kPage = "<html>the kitchen</html>";
    fs::path site_;
    TestServer server_;
    int pagePort_ = 0;
};

TEST_F(PagePortTest, ARecordSavedOverHttpsIsReadOnThePagePort) {
    const std::string save = rawRequest("POST", "/default/tarvo-save-playerdata", "uid=window1&data=%7B%22saveNum%22%3A7%7D",
                                        "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n");
    ASSERT_NE(exchangeRaw(server_.port, true, save).find("HTTP/1.1 200"), std::string::npos);

    const std::string read =
        exchangeRaw(pagePort_, false,
                    rawRequest("GET", "/default/tarvo-get-playerdata?uid=window1", "") +
                        rawRequest("GET", "/", "", "Connection: close\r\n"));
    EXPECT_NE(read.find(R"(\"saveNum\":7)"), std::string::npos) << read;
    EXPECT_NE(read.find(kPage), std::string::npos) << read;
}

TEST_F(PagePortTest, AHeadGetsTheHeadOfTheGetAndNoBody) {
    // Pipelined on one connection: any body after a HEAD's head would be read as the next answer.
    const std::string in = exchangeRaw(
        pagePort_, false,
        rawRequest("HEAD", "/index.html", "") + rawRequest("HEAD", "/missing.js", "") +
            rawRequest("HEAD", "/default/tarvo-get-grade?uid=x", "") +  // a function that takes GET only
            rawRequest("GET", "/index.html", "", "Connection: close\r\n"));
    const auto heads = [&in] {
        std::vector<std::string> h;
        for (size_t at = 0; (at = in.find("HTTP/1.1 ", at)) != std::string::npos; ++at) h.push_back(in.substr(at, 12));
        return h;
    }();
    EXPECT_EQ(heads, (std::vector<std::string>{"HTTP/1.1 200", "HTTP/1.1 404", "HTTP/1.1 405", "HTTP/1.1 200"})) << in;
    // The HEAD and the GET of the page both say its length.
    const std::string length = "Content-Length: " + std::to_string(std::string(kPage).size()) + "\r\n";
    EXPECT_NE(in.find(length), in.rfind(length)) << in;
    EXPECT_NE(in.find("Content-Type: text/html"), std::string::npos) << in;
    // The page's text comes once, after the last head: the GET's.
    EXPECT_EQ(in.find(kPage), in.size() - std::string(kPage).size()) << in;
    EXPECT_LT(in.rfind("HTTP/1.1 "), in.find(kPage));
}

TEST_F(PagePortTest, ThePagePortNeedsTheFilesAndAnHttpsPortBesideIt) {
    for (const auto& args : {std::vector<std::string>{"--web-port", "0"},
                             std::vector<std::string>{"--plain-http", "--web", site_.string(), "--web-port", "0"}}) {
        TestServer other;
        other.extraArgs = args;
        std::string error;
        EXPECT_FALSE(other.start(error)) << args[0];
        EXPECT_NE(error.find("--web-port"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tarvo::test
