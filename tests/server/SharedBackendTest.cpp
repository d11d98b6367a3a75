// Server processes on one PostgreSQL and one Redis: what one writes the other ranks, every
// refusal holds, the database password stays out of the log, an unreachable back end stops the
// start with its name, and a lost Redis answers 503 until it is back and filled again.

#include "server/Backends.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <thread>
#include <tuple>

namespace tarvo::test {

void expectRefusals(TestServer& server);

namespace {

using json = nlohmann::json;

const std::string kDbPassword = "Db5ecretPw";

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

HttpResponse call(TestServer& server, const std::string& method, const std::string& function,
                  const std::string& data) {
    CurlHttpClient http(CurlHttpClient::Options{server.caFile().string()});
    HttpRequest r;
    r.method = method;
    r.url = server.url(function) + (method == "GET" ? data : "");
    if (method == "POST") r.body = data;
    r.headers["x-api-key"] = kTestApiKey;
    r.headers["content-type"] = "application/x-www-form-urlencoded";
    r.timeoutSeconds = 10;
    std::optional<HttpResponse> got;
    http.send(r, [&](const HttpResponse& resp) { got = resp; });
    EXPECT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
}

class SharedBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!postgres().available()) GTEST_SKIP() << postgres().why;
        if (!redis().available()) GTEST_SKIP() << redis().why;
        redis().stop();
        ASSERT_TRUE(redis().start()) << redis().why;
        db_ = postgres().freshDatabase(kDbPassword);
    }
    bool start(TestServer& s, std::string& error) {
        s.extraArgs = {"--db", db_, "--rank", redis().url()};
        return s.start(error);
    }
    std::string db_;
};

TEST_F(SharedBackendTest, WhatOneProcessWritesTheOtherRanks) {
    TestServer a, b;
    std::string error;
    ASSERT_TRUE(start(a, error)) << error;
    ASSERT_TRUE(start(b, error)) << error;
    ASSERT_EQ(call(a, "POST", "tarvo-update-grade", "uid=u1&name=One&level=1&score=10").status, 200);
    ASSERT_EQ(call(b, "POST", "tarvo-update-grade", "uid=u2&name=Two&level=1&score=20").status, 200);
    ASSERT_EQ(call(a, "POST", "tarvo-update-grade", "uid=u3&name=Three&level=1&score=20").status, 200);
    json g = json::parse(call(b, "GET", "tarvo-get-grade", "?uid=u3").body);
    EXPECT_EQ(g["info"]["num"], 2);  // tied with u2, updated later
    EXPECT_EQ(g["info"]["name"], "Three");
    ASSERT_EQ(call(b, "POST", "tarvo-update-grade", "uid=u1&name=&level=1&score=30").status, 200);
    const json page = json::parse(call(a, "GET", "tarvo-get-leaderboard", "?page=0").body)["info"];
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[0]["name"], "One");
    EXPECT_EQ(page[1]["name"], "Two");
    EXPECT_EQ(page[2]["name"], "Three");
    EXPECT_EQ(page[2]["num"], 3);
    // Records too: saved through one, read through the other.
    ASSERT_EQ(call(a, "POST", "tarvo-save-playerdata", "uid=u1&data=%7B%22n%22%3A3%7D").status, 200);
    EXPECT_EQ(json::parse(call(b, "GET", "tarvo-get-playerdata", "?uid=u1").body)["info"]["data"], "{\"n\":3}");
    for (TestServer* s : {&a, &b}) {
        EXPECT_EQ(s->log().find(kDbPassword), std::string::npos);
        EXPECT_NE(s->log().find("tarvo:***@"), std::string::npos) << s->log();
    }
}

TEST_F(SharedBackendTest, RefusalsHold) {
    TestServer s;
    std::string error;
    ASSERT_TRUE(start(s, error)) << error;
    expectRefusals(s);
}

TEST_F(SharedBackendTest, UnreachableBackEndStopsTheStartNamingIt) {
    const std::string nowhere = std::to_string(freePort());
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"database", {"--db", "postgresql://tarvo:" + kDbPassword + "@127.0.0.1:" + nowhere + "/x"},
         "postgresql://tarvo:***@127.0.0.1:" + nowhere + "/x"},
        {"rank index", {"--db", db_, "--rank", "redis://127.0.0.1:" + nowhere}, "redis://127.0.0.1:" + nowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer s;
        s.extraArgs = c.args;
        std::string error;
        EXPECT_FALSE(s.start(error));
        EXPECT_NE(error.find("cannot be reached"), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find(kDbPassword), std::string::npos) << error;
    }
}

TEST_F(SharedBackendTest, LostRankIndexAnswers503UntilItIsBackAndFilledFromTheStore) {
    TestServer s;
    std::string error;
    ASSERT_TRUE(start(s, error)) << error;
    ASSERT_EQ(call(s, "POST", "tarvo-update-grade", "uid=k1&name=Kept&level=1&score=5").status, 200);
    redis().stop();
    HttpResponse r = call(s, "GET", "tarvo-get-leaderboard", "?page=0");
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(call(s, "GET", "tarvo-get-grade", "?uid=k1").status, 503);
    // Records do not need the rank index.
    EXPECT_EQ(call(s, "POST", "tarvo-save-playerdata", "uid=k1&data=%7B%7D").status, 200);
    EXPECT_NE(s.log().find("rank index: redis://"), std::string::npos) << s.log();
    // Each failing call fails on Redis; one line says so, the others are counted.
    EXPECT_EQ(occurrences(s.log(), "rank index: " + redis().url() + ": "), 1u) << s.log();
    // Back, but empty: the board is filled again from the store.
    ASSERT_TRUE(redis().start()) << redis().why;
    r = call(s, "GET", "tarvo-get-leaderboard", "?page=0");
    ASSERT_EQ(r.status, 200) << r.body;
    const json page = json::parse(r.body)["info"];
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]["name"], "Kept");
    EXPECT_EQ(json::parse(call(s, "GET", "tarvo-get-grade", "?uid=k1").body)["info"]["num"], 1);
}

TEST_F(SharedBackendTest, LostDatabaseAnswers503AndServesAgainWhenItIsBack) {
    TestServer s;
    std::string error;
    ASSERT_TRUE(start(s, error)) << error;
    ASSERT_EQ(call(s, "POST", "tarvo-save-playerdata", "uid=d1&data=%7B%22n%22%3A1%7D").status, 200);
    postgres().stop();
    for (const auto& [method, function, data] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"POST", "tarvo-save-playerdata", "uid=d1&data=%7B%22n%22%3A2%7D"},
             {"GET", "tarvo-get-playerdata", "?uid=d1"},
             {"POST", "tarvo-update-grade", "uid=d1&name=D&level=1&score=3"},
             {"POST", "tarvo-new-player", "uid=d2&name=D"}}) {
        SCOPED_TRACE(function);
        const HttpResponse r = call(s, method, function, data);
        EXPECT_EQ(r.status, 503) << r.body;
    }
    // Four failing calls, one line: the others are counted, and told when it works again.
    EXPECT_EQ(occurrences(s.log(), "store: "), 1u) << s.log();
    ASSERT_TRUE(postgres().start());
    EXPECT_EQ(json::parse(call(s, "GET", "tarvo-get-playerdata", "?uid=d1").body)["info"]["data"], "{\"n\":1}");
    EXPECT_NE(s.log().find("works again after 4 failures"), std::string::npos) << s.log();
    EXPECT_EQ(call(s, "POST", "tarvo-update-grade", "uid=d1&name=D&level=1&score=3").status, 200);
}

TEST_F(SharedBackendTest, FrozenDatabaseAnswers503InTimeAndDoesNotHoldTheStop) {
    TestServer s;
    std::string error;
    ASSERT_TRUE(start(s, error)) << error;
    ASSERT_EQ(call(s, "POST", "tarvo-save-playerdata", "uid=f1&data=%7B%22n%22%3A1%7D").status, 200);
    postgres().freeze(true);
    struct Thaw {
        ~Thaw() { postgres().freeze(false); }
    } thaw;
    using Clock = std::chrono::steady_clock;
    const auto asked = Clock::now();
    EXPECT_EQ(call(s, "GET", "tarvo-get-playerdata", "?uid=f1").status, 503);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - asked).count(), 8) << "the call's deadline";
    // A request waits on the database when the stop comes.
    std::thread pending([&] { call(s, "POST", "tarvo-save-playerdata", "uid=f1&data=%7B%22n%22%3A2%7D"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // real time: the save reaches the store
    const auto stopped = Clock::now();
    const int status = s.stop(SIGTERM);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - stopped).count(), 5);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    pending.join();
    // The failures were logged once, not once per call.
    const std::string log = s.log();
    EXPECT_NE(log.find("no answer in time"), std::string::npos) << log;
}

}  // namespace
}  // namespace tarvo::test
