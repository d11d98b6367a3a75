// The local certificate authority when several server processes start together on one empty
// data folder, as the nginx layout starts them: every process comes up, and every one serves a
// certificate that verifies against the one authority left in the folder.

#include "server/TestServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace tarvo::test {
namespace {

// A GET through a client that trusts only the folder's ca.pem; 0 when TLS or the connection failed.
int verifiedStatus(const TestServer& server, const std::filesystem::path& caFile) {
    CurlHttpClient http(CurlHttpClient::Options{caFile.string()});
    HttpRequest r;
    r.method = "GET";
    r.url = server.url("tarvo-get-grade") + "?uid=nobody";
    r.headers["x-api-key"] = kTestApiKey;
    std::optional<HttpResponse> got;
    http.send(r, [&](const HttpResponse& resp) { got = resp; });
    if (!pollUntil(http, [&] { return got.has_value(); })) return 0;
    return got->status;
}

TEST(LocalCaTest, PairsStartedTogetherOnOneEmptyFolderAllComeUpWithOneAuthority) {
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::filesystem::path shared = makeTempDir("ca-race");
        ASSERT_FALSE(shared.empty());
        TestServer a, b;
        // The certificates are shared; each keeps its own store, so only the authority is contended.
        a.extraArgs = {"--data-dir", shared.string(), "--db", "sqlite:" + (shared / "a.db").string()};
        b.extraArgs = {"--data-dir", shared.string(), "--db", "sqlite:" + (shared / "b.db").string()};
        std::string errorA, errorB;
        bool upA = false, upB = false;
        std::thread startA([&] { upA = a.start(errorA); });
        std::thread startB([&] { upB = b.start(errorB); });
        startA.join();
        startB.join();
        EXPECT_TRUE(upA) << errorA << a.log();
        EXPECT_TRUE(upB) << errorB << b.log();
        if (upA) {
            EXPECT_NE(verifiedStatus(a, shared / "ca.pem"), 0) << "the first server's certificate";
        }
        if (upB) {
            EXPECT_NE(verifiedStatus(b, shared / "ca.pem"), 0) << "the second server's certificate";
        }
        a.stop();
        b.stop();
        std::error_code ec;
        std::filesystem::remove_all(shared, ec);
    }
}

}  // namespace
}  // namespace tarvo::test
