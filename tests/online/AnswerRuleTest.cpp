// Which answers count as success: a scripted peer gives the client redirects, captive-portal
// pages and envelopes that refuse.

#include "online/ApiRequest.h"
#include "online/GameSvr.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarvo::test {
namespace {

// Answers every request with the same response, on the next poll.
class ScriptedHttp final : public HttpClient {
public:
    // Read at the moment of delivery, so a test can change it between requests and go on using the
    // same client.
    HttpResponse answer;
    // Counts attempts, not calls to the API: a request sent three times adds 3.
    int requests = 0;
    std::vector<double> delays;  // each request's pause before it was sent
    // Only records and queues. The completion does not run inside send(), so the caller has
    // returned before its answer arrives, as with a real network.
    void send(HttpRequest r, Completion done) override {
        ++requests;
        delays.push_back(r.delaySeconds);
        queue_.push_back(std::move(done));
    }
    void poll() override {
        // Runs until the queue is empty, so a retry sent from inside a completion is answered in
        // the same poll. The requested pause is recorded but not waited for, which keeps the retry
        // tests instant.
        while (!queue_.empty()) {
            // Taken off the queue before it is called, because the completion may send again and
            // so change the queue while it runs.
            Completion c = std::move(queue_.front());
            queue_.pop_front();
            c(answer);
        }
    }
    size_t pending() const override { return queue_.size(); }

private:
    std::deque<Completion> queue_;
};

HttpResponse response(long status, std::string body, double retryAfter = 0) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.retryAfterSeconds = retryAfter;
    return r;
}

TEST(AnswerRule, OnlyAConfirmingEnvelopeInA2xxAdvancesTheServerCounter) {
    struct Case {
        HttpResponse answer;
        int svrSaveNum;
    } cases[] = {
        {response(302, "<a href=\"http://portal.example/login\">moved</a>"), 4},
        {response(301, ""), 4},
        {response(307, R"({"info":null,"subCode":0,"error":""})"), 4},
        {response(200, "<html><body>Sign in to the hotel network</body></html>"), 4},
        {response(200, ""), 4},
        {response(204, ""), 4},
        {response(200, "{}"), 4},
        {response(200, R"({"info":null,"subCode":"0","error":""})"), 4},
        {response(200, R"({"info":null,"subCode":0.5,"error":""})"), 4},
        {response(200, R"({"info":null,"subCode":1,"error":"store is full"})"), 4},
        {response(200, R"([{"subCode":0}])"), 4},
        {response(500, R"({"info":null,"subCode":0,"error":""})"), 4},
        {response(200, R"({"info":null,"subCode":0,"error":""})"), 5},
        {response(201, R"({"subCode":0})"), 5},
    };
    for (const Case& c : cases) {
        LogCapture log;
        PlayerData::Data record;
        record.saveNum = 5;
        record.svrSaveNum = 4;
        ScriptedHttp http;
        http.answer = c.answer;
        GameSvr svr(ApiRequest(http, ApiRequest::Options{}), GameSvr::Endpoints{},
                    UserIdentifier([](std::string&) { return std::optional<std::string>("dev-1"); }));
        svr.savePlayerData(PlayerData::toText(record), 5, [&](int sent) { record.svrSaveNum = sent; });
        for (int i = 0; i < 5 && http.pending(); ++i) http.poll();
        EXPECT_EQ(record.svrSaveNum, c.svrSaveNum) << c.answer.status << " " << c.answer.body;
        // Only a 5xx is retried; a 2xx that does not confirm is an answer, sent once.
        EXPECT_EQ(http.requests, c.answer.status >= 500 ? 3 : 1) << c.answer.status;
    }
}

// The status is a plain 200, so it is the body alone that makes both writes fail. Each must report
// to its failure callback, as a caller told nothing would wait forever.
TEST(AnswerRule, WritesThatAreNotConfirmedReachTheFailureCallback) {
    ScriptedHttp http;
    http.answer = response(200, "<html>portal</html>");
    GameSvr svr(ApiRequest(http, ApiRequest::Options{}), GameSvr::Endpoints{},
                UserIdentifier([](std::string&) { return std::optional<std::string>("dev-1"); }));
    // Both calls share these counters, so 0 and 2 at the end mean that each failed once and
    // neither also reported success.
    int ok = 0, failed = 0;
    svr.newPlayer("Ann", [&](std::string) { ++ok; }, [&](std::string) { ++failed; });
    svr.updatePlayerName("Bea", [&](std::string) { ++ok; }, [&](std::string) { ++failed; });
    // One poll is enough, since it drains both queued requests.
    http.poll();
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(http.requests, 2);  // no grade update follows an unconfirmed registration

    // A redirect is a failure of the request itself, whatever its body.
    ApiRequest api(http, ApiRequest::Options{});
    http.answer = response(302, R"({"info":null,"subCode":0,"error":""})");
    // The start value tells a callback that never ran from one that ran with an empty body.
    std::string result = "unset";
    api.get("id", "tarvo-get-grade", {}, [&](std::string) { result = "success"; },
            [&](std::string b) { result = "failure:" + b; })
        .start();
    for (int i = 0; i < 5 && http.pending(); ++i) http.poll();
    // The failure callback gets the body unchanged, even though this one would have confirmed a
    // write under a 2xx status.
    EXPECT_EQ(result, "failure:{\"info\":null,\"subCode\":0,\"error\":\"\"}");
}

TEST(RetryRule, OnlyNoAnswerServerErrorsAndTooManyRequestsAreRetried) {
    struct Case {
        HttpResponse answer;
        int requests;
        double fixedPause = 0;  // the server's Retry-After, waited before each retry
    };
    HttpResponse noAnswer;
    noAnswer.error = "Couldn't connect to server";
    const Case cases[] = {
        {noAnswer, 3},
        {response(500, "{}"), 3},
        {response(503, R"({"info":null,"subCode":503,"error":"storage unavailable"})"), 3},
        {response(400, R"({"info":null,"subCode":400,"error":"missing field: uid"})"), 1},
        {response(403, "{}"), 1},
        {response(409, R"({"info":null,"subCode":409,"error":"The device has been registered."})"), 1},
        {response(413, "{}"), 1},
        {response(302, "{}"), 1},
        // Too many requests: waited on as the server says, or with the growing pause when it
        // says nothing; a wait past the client's ceiling is not worth keeping the player for.
        {response(429, R"({"info":null,"subCode":429,"error":"too many requests"})", 2), 3, 2},
        {response(429, "{}"), 3},
        {response(429, "{}", 600), 1},
    };
    ApiRequest::Options o;
    o.retryBaseSeconds = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.status);
        LogCapture log;
        ScriptedHttp http;
        http.answer = c.answer;
        ApiRequest api(http, o);
        std::string failure = "unset";
        api.post("id", "tarvo-new-player", {{"uid", "u"}}, [](std::string) {}, [&](std::string b) { failure = b; })
            .start();
        for (int i = 0; i < 5 && http.pending(); ++i) http.poll();
        EXPECT_EQ(http.requests, c.requests);
        EXPECT_EQ(failure, c.answer.status > 0 ? c.answer.body : "");
        ASSERT_EQ(http.delays.size(), static_cast<size_t>(c.requests));
        EXPECT_EQ(http.delays[0], 0);
        if (c.fixedPause > 0) {
            EXPECT_EQ(http.delays[1], c.fixedPause);
            EXPECT_EQ(http.delays[2], c.fixedPause);
        } else if (c.requests == 3) {
            // Retry 1 waits 0.25 to 0.5 s, retry 2 twice that.
            EXPECT_GE(http.delays[1], 0.25);
            EXPECT_LE(http.delays[1], 0.5);
            EXPECT_GE(http.delays[2], 0.5);
            EXPECT_LE(http.delays[2], 1.0);
        }
        EXPECT_TRUE(log.contains("ApiRequest::post() failed: "));
    }
    // The pause doubles and stops at its ceiling; the draw spreads it over its upper half.
    o.retryMaxSeconds = 3;
    EXPECT_DOUBLE_EQ(ApiRequest::retryDelay(o, 1, 0), 0.25);
    EXPECT_DOUBLE_EQ(ApiRequest::retryDelay(o, 1, 1), 0.5);
    EXPECT_DOUBLE_EQ(ApiRequest::retryDelay(o, 3, 1), 2);
    EXPECT_DOUBLE_EQ(ApiRequest::retryDelay(o, 9, 1), 3);
}

}  // namespace
}  // namespace tarvo::test
