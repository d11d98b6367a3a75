#pragma once
// The HTTP client over libcurl's multi interface. send() only queues the transfer; poll() (once
// per frame) advances every transfer without blocking and runs the completions of the finished
// ones on the calling thread. TLS peers and host names are always verified; caFile adds the
// certificate authority of the local cloud server to the ones trusted.

#include "platform/HttpClient.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tarvo {

class Settings;

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        // A PEM file of trusted certificate authorities; empty for the system's store.
        std::string caFile;
        // Bodies larger than this are cut off and reported as a failure.
        size_t maxResponseBytes = 16 * 1024 * 1024;
    };

    explicit CurlHttpClient(Options options);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // The options of the "cloud" settings: "cloud.caFile" with "{userDir}" replaced by userDir.
    static Options optionsFromSettings(const Settings& settings, const std::filesystem::path& userDir);

    void send(HttpRequest request, Completion done) override;
    void poll() override;
    size_t pending() const override;

    struct Transfer;  // one queued request (internal)

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvo
