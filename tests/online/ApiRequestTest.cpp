// The cloud transport: request URLs and bodies, the three attempts, time-outs, progress and logs.

#include "online/ApiRequest.h"
#include "online/OnlineFixture.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

struct QueryCase {
    ApiRequest::Params params;
    std::string query;
};

// Covers the text building alone; no request is sent. Pairs with an empty key are dropped together
// with their separator, so the third pair in a list still joins the first with a single '&'.
TEST(ApiRequestUrlTest, QueryStringsAndForms) {
    // The '?' depends on the list having entries, not on any surviving: an empty list gives an
    // empty string, while a list holding only an empty key gives a lone "?". Non-ASCII text is
    // escaped byte by byte, so the two UTF-8 bytes of "ë" become %C3%AB.
    const std::vector<QueryCase> cases = {
        {{{"uid", "0f3a9c"}}, "?uid=0f3a9c"},
        {{}, ""},
        {{{"", "ignored"}}, "?"},
        {{{"page", "0"}, {"", "x"}, {"uid", "u1"}}, "?page=0&uid=u1"},
        // A value cannot add parameters: '&' and '=' are escaped.
        {{{"uid", "a&uid=b c"}}, "?uid=a%26uid%3Db%20c"},
        {{{"name", "Zoë"}}, "?name=Zo%C3%AB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ApiRequest::queryString(c.params), c.query);
    // A form body follows the same rules without the leading '?'. The JSON punctuation is escaped,
    // so a whole record travels as one value.
    EXPECT_EQ(ApiRequest::formBody({{"uid", "u1"}, {"", "x"}, {"data", "{\"a\":1}"}}), "uid=u1&data=%7B%22a%22%3A1%7D");

    // Needed only to construct the ApiRequest objects below.
    CurlHttpClient http(CurlHttpClient::Options{});
    ApiRequest::Options o;
    o.gatewayDomain = "example.test";
    // The function's id becomes the host name in front of the gateway domain, and its name the
    // last part of the path. With the port left at its default, none is written; setting 8443
    // below adds it after the host.
    EXPECT_EQ(ApiRequest(http, o).functionUrl("abcdefghij", "tarvo-get-grade"),
              "https://abcdefghij.example.test/default/tarvo-get-grade");
    o.port = 8443;
    EXPECT_EQ(ApiRequest(http, o).functionUrl("abcdefghij", "tarvo-get-grade"),
              "https://abcdefghij.example.test:8443/default/tarvo-get-grade");
}

class ApiRequestTest : public OnlineTest {};

// Collects what the callbacks of one request report. Successes and failures are counted, not
// flagged, so a callback that runs twice shows up as 2.
struct Outcome {
    int successes = 0, failures = 0;
    std::string body;
    std::vector<int> progress;
    bool done() const { return successes + failures > 0; }
};

// The callback keeps a reference to the Outcome, so that object must outlive the request. The same
// holds for failWith() and track().
ApiRequest::Success succeed(Outcome& o) {
    return [&o](std::string b) {
        ++o.successes;
        o.body = std::move(b);
    };
}
ApiRequest::Failure failWith(Outcome& o) {
    return [&o](std::string b) {
        ++o.failures;
        o.body = std::move(b);
    };
}
ApiRequest::Progress track(Outcome& o) {
    return [&o](int p) { o.progress.push_back(p); };
}

// Adds 1 for a line that contains the fragment, however often it occurs there, so the result is a
// number of log messages.
size_t countLines(const LogCapture& log, const std::string& fragment) {
    size_t n = 0;
    for (const auto& l : log.lines()) n += l.find(fragment) != std::string::npos;
    return n;
}

// Stores a record and reads it back through the real client and a local server. The note holds
// '&', '=' and a space, which would split or change the form if the escaping failed on either
// side.
TEST_F(ApiRequestTest, GetAndPostReachTheServer) {
    LogCapture log;
    ApiRequest api(*http_, options(server_->port));
    Outcome saved, loaded;
    const std::string record = "{\"saveNum\":1,\"note\":\"a&b=c d\"}";
    api.post(id("tarvo-save-playerdata"), "tarvo-save-playerdata", {{"uid", "api-1"}, {"data", record}}, succeed(saved),
             failWith(saved))
        .start();
    // The load must not start before the save has been answered, or the server might have no
    // record to return yet.
    ASSERT_TRUE(pollUntil(*http_, [&] { return saved.done(); }));
    EXPECT_EQ(saved.successes, 1);

    // get() only prepares the request. The returned routine is kept here so that its state can be
    // checked before and after start().
    auto routine = api.get(id("tarvo-get-playerdata"), "tarvo-get-playerdata", {{"uid", "api-1"}}, succeed(loaded),
                           failWith(loaded), track(loaded));
    EXPECT_FALSE(routine.started());
    EXPECT_EQ(http_->pending(), 0u) << "nothing is sent before the routine starts";
    routine.start();
    routine.start();  // a second start does nothing
    ASSERT_TRUE(pollUntil(*http_, [&] { return loaded.done(); }));
    EXPECT_TRUE(routine.finished());
    EXPECT_EQ(loaded.successes, 1);
    // 70 is reported on failed requests too, while 100 comes only with a success. A request sent
    // twice by the second start() would not fit this list or the single success.
    EXPECT_EQ(loaded.progress, (std::vector<int>{70, 100}));
    // The server returns the record as a JSON string inside the envelope, so it is compared with
    // the original text and not as a nested object.
    EXPECT_EQ(nlohmann::json::parse(loaded.body)["info"]["data"], record);
    EXPECT_TRUE(log.contains("ApiRequest::get() success: {"));
    EXPECT_TRUE(log.contains("ApiRequest::post() success: "));
    // Looks through each captured line, whichever call wrote it, so a key in a success or an error
    // message fails the test.
    for (const auto& l : log.lines()) EXPECT_EQ(l.find(kTestApiKey), std::string::npos) << "the key was logged";
}

TEST_F(ApiRequestTest, RefusalFailsAtOnceWithTheServersBody) {
    LogCapture log;
    ApiRequest::Options o = options(server_->port);
    // Replaces the key from the fixture with one the server does not accept, which leads to the
    // 403 checked below.
    o.apiKey = std::string(40, 'w');
    ApiRequest api(*http_, o);
    Outcome out;
    api.get(id("tarvo-get-grade"), "tarvo-get-grade", {{"uid", "api-2"}}, succeed(out), failWith(out), track(out))
        .start();
    ASSERT_TRUE(pollUntil(*http_, [&] { return out.done(); }));
    // The outcome is already known here. Settling the client first gives an unwanted second
    // attempt the chance to show before the counts are read.
    ASSERT_TRUE(settle());
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.successes, 0);
    EXPECT_NE(out.body.find("wrong x-api-key"), std::string::npos) << out.body;
    EXPECT_EQ(out.progress, (std::vector<int>{70}));
    // A 4xx would be refused again: it is not retried.
    EXPECT_EQ(countLines(log, "ApiRequest::get() failed, HTTP status 403, and retry=1"), 1u);
    // The number in the log is that of the attempt that failed, so even a refusal writes retry=1;
    // retry=2 would mean that a second attempt was made.
    EXPECT_EQ(countLines(log, ", and retry=2"), 0u);
    EXPECT_EQ(countLines(log, "ApiRequest::get() failed: HTTP status 403"), 1u);
}

// Two requests run side by side against a server that accepts connections and never answers. Each
// makes three attempts, which gives 6 connections, 3 time-out lines per method and one retry=3
// line per request. The time-out of 0.2 keeps the whole wait short.
TEST_F(ApiRequestTest, SilentServerTimesOutThreeTimes) {
    LogCapture log;
    SilentServer silent;
    ApiRequest api(*http_, options(silent.port, 0.2));
    Outcome get, post;
    api.get(id("tarvo-get-grade"), "tarvo-get-grade", {{"uid", "api-3"}}, succeed(get), failWith(get), track(get))
        .start();
    api.post(id("tarvo-update-grade"), "tarvo-update-grade", {{"uid", "api-3"}}, succeed(post), failWith(post)).start();
    ASSERT_TRUE(pollUntil(*http_, [&] { return get.done() && post.done(); }));
    EXPECT_EQ(get.failures, 1);
    EXPECT_EQ(post.failures, 1);
    // A time-out carries no response, so the callback gets an empty body.
    EXPECT_EQ(get.body, "");
    EXPECT_EQ(post.body, "");
    // Progress is reported once for the whole request, not again for each of the three attempts.
    EXPECT_EQ(get.progress, (std::vector<int>{70}));
    EXPECT_EQ(silent.accepted, 6);
    EXPECT_EQ(countLines(log, "ApiRequest::get() failed, Timeout was reached"), 3u);
    EXPECT_EQ(countLines(log, "ApiRequest::post() failed, Timeout was reached"), 3u);
    EXPECT_EQ(countLines(log, ", and retry=3"), 2u);
}

TEST_F(ApiRequestTest, PostSucceedsOnTheThirdAttemptAfterTwoTimeOuts) {
    LogCapture log;
    // Leaves the first two connections unanswered and passes later ones on to the real server, so
    // only the third attempt can succeed.
    DropFirstProxy proxy(2, server_->port);
    // Time-outs long enough for a slow (sanitizer) third attempt to get through.
    ApiRequest api(*http_, options(proxy.port, 2.0));
    Outcome out;
    api.post(id("tarvo-save-playerdata"), "tarvo-save-playerdata", {{"uid", "api-4"}, {"data", "{\"saveNum\":4}"}},
             succeed(out), failWith(out))
        .start();
    // The longer limit has to cover two full time-outs of 2.0, the pauses between the attempts and
    // a slow third one.
    ASSERT_TRUE(pollUntil(*http_, [&] { return out.done(); }, 30));
    EXPECT_EQ(out.successes, 1);
    // The two lost attempts stay internal: they appear in the log, but the caller hears only of
    // the final success.
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(proxy.accepted, 3);
    EXPECT_EQ(countLines(log, "ApiRequest::post() failed, Timeout was reached"), 2u);
    EXPECT_EQ(countLines(log, ", and retry=1"), 1u);
    EXPECT_EQ(countLines(log, ", and retry=2"), 1u);
    // The third attempt did not fail, so nothing is logged for it as a failure.
    EXPECT_EQ(countLines(log, ", and retry=3"), 0u);
}

}  // namespace
}  // namespace tarvo::test
