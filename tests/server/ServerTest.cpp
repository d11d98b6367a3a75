// The local cloud server against real requests: the functions' answers, the ranking, and the
// refusals of anything unauthenticated, oversized or malformed.

#include "server/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo::test {

using json = nlohmann::json;
void expectRefusals(TestServer& server);

namespace {

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<TestServer>();
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_ && server_->port > 0);
        http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::Options{server_->caFile().string()});
    }

    HttpResponse send(HttpRequest r) {
        std::optional<HttpResponse> got;
        if (r.timeoutSeconds == 15) r.timeoutSeconds = 10;
        http_->send(std::move(r), [&](const HttpResponse& resp) { got = resp; });
        EXPECT_TRUE(pollUntil(*http_, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    }
    HttpResponse get(const std::string& function, const std::string& query, const std::string& key = kTestApiKey) {
        HttpRequest r;
        r.url = server_->url(function) + query;
        if (!key.empty()) r.headers["x-api-key"] = key;
        return send(r);
    }
    HttpResponse post(const std::string& function, const std::string& body, const std::string& key = kTestApiKey) {
        HttpRequest r;
        r.method = "POST";
        r.url = server_->url(function);
        r.body = body;
        r.headers["content-type"] = "application/x-www-form-urlencoded;charset=UTF-8";
        if (!key.empty()) r.headers["x-api-key"] = key;
        return send(r);
    }
    static std::string enc(const std::string& s) {
        std::string out;
        char buf[4];
        for (unsigned char c : s) {
            if (std::isalnum(c)) {
                out += static_cast<char>(c);
            } else {
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                out += buf;
            }
        }
        return out;
    }

    static std::unique_ptr<TestServer> server_;
    std::unique_ptr<CurlHttpClient> http_;
};

std::unique_ptr<TestServer> ServerTest::server_;

TEST_F(ServerTest, SaveRecordComesBackExactlyAndSecondRegistrationFails) {
    // Larger than the 8 KiB that the HTTP library accepts for a form by itself.
    // Quotes, backslashes, escapes and layout come back as they were sent.
    std::string record = "{\n\t\"saveNum\":7,\"name\":\"Zoë & co=1 \\\"q\\\" \\\\ \\u0001\",\"pad\":\"" +
                         std::string(20000, 'x') + "\"";
    // Quotes, backslashes and layout characters at every position of an eight-byte word.
    for (int k = 0; k < 24; ++k)
        record += ",\"p" + std::to_string(k) + "\":\"" + std::string(k, 'y') + "\\\"\\\\\"" +
                  std::string(k % 9, ' ') + "\r\n\t";
    record += "}";
    ASSERT_TRUE(json::accept(record));
    auto r = get("tarvo-get-playerdata", "?uid=exact1");
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(json::parse(r.body)["info"]["data"].is_null());

    r = post("tarvo-save-playerdata", "uid=exact1&data=" + enc(record));
    ASSERT_EQ(r.status, 200) << r.body;
    r = get("tarvo-get-playerdata", "?uid=exact1");
    ASSERT_EQ(r.status, 200);
    const json j = json::parse(r.body);
    EXPECT_EQ(j["info"]["data"].get<std::string>(), record);
    EXPECT_EQ(j["subCode"], 0);
    EXPECT_EQ(j["error"], "");

    EXPECT_EQ(post("tarvo-new-player", "uid=exact1&name=Ann").status, 200);
    r = post("tarvo-new-player", "uid=exact1&name=Bob");
    EXPECT_EQ(r.status, 409);
    EXPECT_NE(r.body.find("registered"), std::string::npos);
    EXPECT_EQ(post("tarvo-update-playername", "uid=exact1&name=Cy").status, 200);
    EXPECT_EQ(post("tarvo-update-playername", "uid=nobody-here&name=Cy").status, 404);
}

TEST_F(ServerTest, LeaderboardRanksByScoreThenLevelThenEarliestUpdate) {
    // A fresh server of its own, so the board holds only these players.
    TestServer own;
    std::string error;
    ASSERT_TRUE(own.start(error)) << error;
    auto ownUrl = [&](const std::string& f) { return own.url(f); };
    CurlHttpClient http(CurlHttpClient::Options{own.caFile().string()});
    auto call = [&](const std::string& method, const std::string& f, const std::string& data) {
        HttpRequest r;
        r.method = method;
        r.url = ownUrl(f) + (method == "GET" ? data : "");
        if (method == "POST") r.body = data;
        r.headers["x-api-key"] = kTestApiKey;
        r.headers["content-type"] = "application/x-www-form-urlencoded";
        std::optional<HttpResponse> got;
        http.send(r, [&](const HttpResponse& resp) { got = resp; });
        EXPECT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    };
    // 25 players; "late" ties "early" on score and level but updates later.
    call("POST", "tarvo-update-grade", "uid=early&name=Early&level=4&score=500");
    call("POST", "tarvo-update-grade", "uid=late&name=Late&level=4&score=500");
    call("POST", "tarvo-update-grade", "uid=high&name=High&level=9&score=500");
    call("POST", "tarvo-update-grade", "uid=top&name=Top&level=1&score=900.5");
    for (int i = 0; i < 21; ++i)
        call("POST", "tarvo-update-grade", "uid=p" + std::to_string(i) + "&name=P&level=1&score=" + std::to_string(i));

    json page0 = json::parse(call("GET", "tarvo-get-leaderboard", "?page=0").body);
    ASSERT_EQ(page0["info"].size(), 20u);
    const std::vector<std::string> head = {"Top", "High", "Early", "Late"};
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(page0["info"][i]["name"], head[i]);
        EXPECT_EQ(page0["info"][i]["num"].get<double>(), static_cast<double>(i + 1));
    }
    EXPECT_EQ(page0["info"][0]["score"].get<double>(), 900.5);
    json page1 = json::parse(call("GET", "tarvo-get-leaderboard", "?page=1").body);
    ASSERT_EQ(page1["info"].size(), 5u);
    EXPECT_EQ(page1["info"][0]["num"].get<double>(), 21);
    EXPECT_EQ(page1["info"][4]["score"].get<double>(), 0);

    json self = json::parse(call("GET", "tarvo-get-grade", "?uid=late").body);
    EXPECT_EQ(self["info"]["num"].get<double>(), 4);
    EXPECT_EQ(self["info"]["name"], "Late");
    EXPECT_EQ(self["info"]["level"], 4);
    // An update with an empty name keeps the name; a new score moves the player.
    call("POST", "tarvo-update-grade", "uid=late&name=&level=4&score=1000");
    self = json::parse(call("GET", "tarvo-get-grade", "?uid=late").body);
    EXPECT_EQ(self["info"]["num"].get<double>(), 1);
    EXPECT_EQ(self["info"]["name"], "Late");
    // No grade yet: an empty entry.
    self = json::parse(call("GET", "tarvo-get-grade", "?uid=unknown").body);
    EXPECT_TRUE(self["info"].is_object() && self["info"].empty());
}

struct Refusal {
    const char* what;
    const char* method;
    const char* function;
    std::string data;  // the query (GET) or the body (POST)
    int status;
    std::string key = kTestApiKey;
    std::map<std::string, std::string> headers = {};
};

}  // namespace

// Every refusal, on a server with any back end; nothing refused is stored and no key is logged.
void expectRefusals(TestServer& server) {
    CurlHttpClient http(CurlHttpClient::Options{server.caFile().string()});
    auto send = [&](HttpRequest r) {
        std::optional<HttpResponse> got;
        r.timeoutSeconds = 10;
        http.send(std::move(r), [&](const HttpResponse& resp) { got = resp; });
        EXPECT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    };
    std::map<std::string, std::string> many;
    for (int i = 0; i < 120; ++i) many["x-filler-" + std::to_string(i)] = "1";
    const std::vector<Refusal> cases = {
        {"no key", "GET", "tarvo-get-grade", "?uid=a", 401, ""},
        {"wrong key", "GET", "tarvo-get-grade", "?uid=a", 403, std::string(40, 'z')},
        {"wrong key on a post", "POST", "tarvo-save-playerdata", "uid=a&data=%7B%7D", 403, "short"},
        {"unknown function", "GET", "tarvo-drop-tables", "?uid=a", 404},
        {"wrong method", "GET", "tarvo-save-playerdata", "?uid=a&data=%7B%7D", 405},
        {"missing uid", "GET", "tarvo-get-grade", "", 400},
        {"repeated uid", "GET", "tarvo-get-grade", "?uid=a&uid=b", 400},
        {"uid with a quote", "GET", "tarvo-get-playerdata", "?uid=a%27%20OR%201%3D1", 400},
        {"uid too long", "GET", "tarvo-get-playerdata", "?uid=" + std::string(129, 'u'), 400},
        {"page not a number", "GET", "tarvo-get-leaderboard", "?page=1%3B", 400},
        {"negative page", "GET", "tarvo-get-leaderboard", "?page=-1", 400},
        {"empty name", "POST", "tarvo-new-player", "uid=n1&name=", 400},
        {"name of 65 characters", "POST", "tarvo-new-player", "uid=n1&name=" + std::string(65, 'n'), 400},
        {"name not UTF-8", "POST", "tarvo-new-player", "uid=n1&name=%FF%FE", 400},
        {"name with a control character", "POST", "tarvo-update-playername", "uid=n1&name=a%0Ab", 400},
        {"level not a number", "POST", "tarvo-update-grade", "uid=n1&name=A&level=x&score=1", 400},
        {"score not finite", "POST", "tarvo-update-grade", "uid=n1&name=A&level=1&score=1e999", 400},
        {"score missing", "POST", "tarvo-update-grade", "uid=n1&name=A&level=1", 400},
        {"data not JSON", "POST", "tarvo-save-playerdata", "uid=n1&data=%7Bnope", 400},
        {"broken percent escape", "POST", "tarvo-save-playerdata", "uid=n1&data=%7", 400},
        {"form of many empty fields", "POST", "tarvo-save-playerdata", "uid=n1&data=%7B%7D" + [] {
             std::string f;
             for (int i = 0; i < 200000; ++i) f += "&=";
             return f;
         }(), 400},
        {"record over 1 MiB", "POST", "tarvo-save-playerdata",
         "uid=n1&data=%7B%22a%22%3A%22" + std::string(1024 * 1024, 'a') + "%22%7D", 413},
        // Refused on its declared length, before any of it is read.
        {"body declared over 4 MiB", "POST", "tarvo-save-playerdata", "uid=n1&data=%7B%7D", 413, kTestApiKey,
         {{"Content-Length", std::to_string(4 * 1024 * 1024 + 1)}}},
        {"chunked body", "POST", "tarvo-save-playerdata", "uid=n1&data=%7B%7D", 411, kTestApiKey,
         {{"Transfer-Encoding", "chunked"}}},
        {"compressed body", "POST", "tarvo-save-playerdata", "uid=n1&data=%7B%7D", 415, kTestApiKey,
         {{"Content-Encoding", "gzip"}}},
        {"not a form", "POST", "tarvo-save-playerdata", "uid=n1&data=%7B%7D", 415, kTestApiKey,
         {{"content-type", "application/json"}}},
        {"too many headers", "GET", "tarvo-get-grade", "?uid=a", 431, kTestApiKey, many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest r;
        r.method = c.method;
        const std::string known = testEndpoints().count(c.function) ? c.function : "tarvo-get-grade";
        r.url = "https://" + server.host(known) + ":" + std::to_string(server.port) + "/default/" + c.function +
                (r.method == "GET" ? c.data : "");
        if (r.method == "POST") {
            r.body = c.data;
            r.headers["content-type"] = "application/x-www-form-urlencoded;charset=UTF-8";
        }
        if (!c.key.empty()) r.headers["x-api-key"] = c.key;
        for (const auto& [k, v] : c.headers) r.headers[k] = v;
        const HttpResponse resp = send(r);
        EXPECT_EQ(resp.status, c.status) << resp.error << " " << resp.body.substr(0, 200);
        if (resp.status >= 400) {
            const json j = json::parse(resp.body, nullptr, false);
            ASSERT_TRUE(j.is_object()) << resp.body.substr(0, 200);
            EXPECT_FALSE(j["error"].get<std::string>().empty());
        }
    }
    // Nothing refused was stored.
    HttpRequest load;
    load.url = server.url("tarvo-get-playerdata") + "?uid=n1";
    load.headers["x-api-key"] = kTestApiKey;
    EXPECT_TRUE(json::parse(send(load).body)["info"]["data"].is_null());
    // The key never appears in the server's log.
    EXPECT_EQ(server.log().find(kTestApiKey), std::string::npos);
}

namespace {

TEST_F(ServerTest, RefusesUnauthenticatedOversizedAndMalformedRequests) { expectRefusals(*server_); }

TEST_F(ServerTest, CertificateNamesEachEndpointHostAndNoOther) {
    EXPECT_EQ(get("tarvo-get-leaderboard", "?page=0").status, 200);
    HttpRequest r;
    r.headers["x-api-key"] = kTestApiKey;
    for (const auto& [function, id] : testEndpoints()) {
        r.url = "https://" + id + ".localhost:" + std::to_string(server_->port) + "/default/tarvo-get-leaderboard?page=0";
        EXPECT_EQ(send(r).status, 200) << id;
    }
    r.url = "https://127.0.0.1:" + std::to_string(server_->port) + "/default/tarvo-get-leaderboard?page=0";
    EXPECT_EQ(send(r).status, 200);
    // A host the certificate does not list fails verification: no answer at all.
    r.url = "https://elsewhere.localhost:" + std::to_string(server_->port) + "/default/tarvo-get-leaderboard?page=0";
    HttpResponse refused = send(r);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
    // Without the local CA the server is not trusted either.
    CurlHttpClient plain(CurlHttpClient::Options{});
    std::optional<HttpResponse> got;
    r.url = server_->url("tarvo-get-leaderboard") + "?page=0";
    plain.send(r, [&](const HttpResponse& resp) { got = resp; });
    ASSERT_TRUE(pollUntil(plain, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 0);
}

TEST_F(ServerTest, RestartKeepsRecordsAndAuthority) {
    TestServer own;
    std::string error;
    ASSERT_TRUE(own.start(error)) << error;
    const std::string ca = readFile(own.caFile());
    CurlHttpClient http(CurlHttpClient::Options{own.caFile().string()});
    auto call = [&](HttpRequest r) {
        r.headers["x-api-key"] = kTestApiKey;
        r.headers["content-type"] = "application/x-www-form-urlencoded";
        std::optional<HttpResponse> got;
        http.send(r, [&](const HttpResponse& resp) { got = resp; });
        EXPECT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    };
    HttpRequest save;
    save.method = "POST";
    save.url = own.url("tarvo-save-playerdata");
    save.body = "uid=keep&data=%7B%22saveNum%22%3A2%7D";
    ASSERT_EQ(call(save).status, 200);
    own.stop();
    ASSERT_TRUE(own.start(error)) << error;
    EXPECT_EQ(readFile(own.caFile()), ca);
    HttpRequest load;
    load.url = own.url("tarvo-get-playerdata") + "?uid=keep";
    const HttpResponse r = call(load);
    ASSERT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(json::parse(r.body)["info"]["data"], "{\"saveNum\":2}");
}

}  // namespace
}  // namespace tarvo::test
