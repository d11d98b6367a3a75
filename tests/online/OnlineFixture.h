#pragma once
// A local cloud server shared by the tests of one suite, and a client aimed at it.

#include "online/ApiRequest.h"
#include "server/TestServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvo::test {

class OnlineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new TestServer();
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_ && server_->port > 0);
        http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::Options{server_->caFile().string()});
    }

    // Transport options for the server (or another port), with short time-outs.
    static ApiRequest::Options options(int port, double timeout = 10) {
        ApiRequest::Options o;
        o.apiKey = kTestApiKey;
        o.gatewayDomain = "localhost";
        o.port = port;
        o.getTimeoutSeconds = timeout;
        o.postTimeoutSeconds = timeout;
        o.retryBaseSeconds = 0.05;  // real time between attempts, kept short
        return o;
    }
    static const std::string& id(const std::string& function) { return testEndpoints().at(function); }
    bool settle(double seconds = 10) {
        return pollUntil(*http_, [&] { return http_->pending() == 0; }, seconds);
    }

    static TestServer* server_;
    std::unique_ptr<CurlHttpClient> http_;
};

inline TestServer* OnlineTest::server_ = nullptr;

}  // namespace tarvo::test
