// The desktop host: a plain frame loop, durable files, libcurl.

#include "platform/CurlHttpClient.h"
#include "platform/Host.h"

namespace tarvo::host {

void runFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool pacesFrames() { return false; }

bool canQuit() { return true; }

void storageWritten() {}

void onStorageProblem(std::function<void(const std::string&)>) {}

void onLeaving(std::function<void()>) {}

void offerLiveScripts(std::function<std::string(const std::string&)>) {}

FontSource& fontSource() {
    // Every face is a local file: opening it tells whether it is there.
    struct LocalFiles final : FontSource {
        State state(const std::string&) override { return State::ready; }
        unsigned arrivals() override { return 0; }
    };
    static LocalFiles files;
    return files;
}

std::unique_ptr<HttpClient> makeHttpClient(const Settings& settings, const std::filesystem::path& userDir) {
    return std::make_unique<CurlHttpClient>(CurlHttpClient::optionsFromSettings(settings, userDir));
}

}  // namespace tarvo::host
