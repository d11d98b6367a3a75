// The browser host: the page's animation frames run the frame loop, the user folder is copied to
// the browser's storage after each write (web/page.js mounts it and does the copying), and HTTP
// goes through the browser.

#include "platform/BrowserHttpClient.h"
#include "platform/Host.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

namespace tarvo::host {

namespace {
std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void animationFrame() {
    if (!loopFrame()()) emscripten_cancel_main_loop();
}

// The page's storage keeper (web/page.js); absent when the page runs scripts only.
EM_JS(void, pageStorageWritten, (), {
    if (Module.tarvoStorage) Module.tarvoStorage.written();
});
EM_JS(char*, pageStorageProblem, (), {
    const why = Module.tarvoStorage ? Module.tarvoStorage.problem : "";
    return why ? allocateUTF8(why) : 0;
});
}  // namespace

void runFrameLoop(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    // 0: the browser's animation frames; true: this call does not return, so what the caller
    // holds on its stack (the game) stays alive while the page runs.
    emscripten_set_main_loop(animationFrame, 0, true);
}

bool pacesFrames() { return true; }

void storageWritten() { pageStorageWritten(); }

std::string storageProblem() {
    char* why = pageStorageProblem();
    if (!why) return {};
    std::string out = why;
    std::free(why);
    return out;
}

std::unique_ptr<HttpClient> makeHttpClient(const Settings&, const std::filesystem::path&) {
    return std::make_unique<BrowserHttpClient>();
}

}  // namespace tarvo::host
