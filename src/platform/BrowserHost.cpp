// The browser host: the page's animation frames run the frame loop, the user folder is copied to
// the browser's storage after each write (web/page.js mounts it and does the copying), HTTP
// goes through the browser, and the fallback fonts are fetched from the page's site when a
// letter first needs one (web/page.js fetches them into the file system).

#include "platform/BrowserHttpClient.h"
#include "platform/Host.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tarvo::host {

namespace {
std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

std::function<std::string(const std::string&)>& liveScripts() {
    static std::function<std::string(const std::string&)> run;
    return run;
}

void animationFrame() {
    static bool first = true;
    const bool more = loopFrame()();
    // The page's timing of its start (performance.getEntriesByName("tarvo-first-frame")).
    if (std::exchange(first, false)) EM_ASM(performance.mark("tarvo-first-frame"));
    if (!more) emscripten_cancel_main_loop();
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

// window.tarvo.live (web/page.js): the output, in memory the page frees.
extern "C" EMSCRIPTEN_KEEPALIVE char* tarvo_live_script(const char* text) {
    const std::string out = liveScripts() ? liveScripts()(text) : std::string("no game is on show\n");
    char* copy = static_cast<char*>(std::malloc(out.size() + 1));
    std::memcpy(copy, out.c_str(), out.size() + 1);
    return copy;
}

std::function<void()>& leaving() {
    static std::function<void()> save;
    return save;
}

// web/page.js on pagehide and when the tab is hidden: no frame may follow.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_page_leaving() {
    if (leaving()) leaving()();
}

void onLeaving(std::function<void()> save) { leaving() = std::move(save); }

void offerLiveScripts(std::function<std::string(const std::string&)> run) { liveScripts() = std::move(run); }

void runFrameLoop(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    // 0: the browser's animation frames; true: this call does not return, so what the caller
    // holds on its stack (the game) stays alive while the page runs.
    emscripten_set_main_loop(animationFrame, 0, true);
}

bool pacesFrames() { return true; }

bool canQuit() { return false; }

void storageWritten() { pageStorageWritten(); }

namespace {
std::function<void(const std::string&)>& storageTold() {
    static std::function<void(const std::string&)> tell;
    return tell;
}

void tellStorageProblem(const std::string& why) {
    if (auto tell = std::exchange(storageTold(), nullptr)) tell(why);  // once
}
}  // namespace

// web/page.js when a copy to the browser's storage failed.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_storage_failed(const char* why) { tellStorageProblem(why); }

void onStorageProblem(std::function<void(const std::string&)> tell) {
    storageTold() = std::move(tell);
    if (char* why = pageStorageProblem()) {  // the storage was refused before the game started
        const std::string known = why;
        std::free(why);
        tellStorageProblem(known);
    }
}

namespace {
// The page's font fetcher (web/page.js): 0 the file is there, 1 on its way, 2 it will not come.
// Without one (a page of scripts only) a file not in the file system will not come.
EM_JS(int, pageFontState, (const char* file), {
    const path = UTF8ToString(file);
    if (Module.tarvoFonts) return Module.tarvoFonts.state(path);
    return FS.analyzePath(path).exists ? 0 : 2;
});
EM_JS(unsigned, pageFontsArrived, (), { return Module.tarvoFonts ? Module.tarvoFonts.arrived : 0; });

class FetchedFonts final : public FontSource {
public:
    State state(const std::string& file) override {
        switch (pageFontState(file.c_str())) {
        case 0: return State::ready;
        case 1: return State::pending;
        default: return State::missing;
        }
    }
    unsigned arrivals() override { return pageFontsArrived(); }
};
}  // namespace

FontSource& fontSource() {
    static FetchedFonts fonts;
    return fonts;
}

std::unique_ptr<HttpClient> makeHttpClient(const Settings&, const std::filesystem::path&) {
    return std::make_unique<BrowserHttpClient>();
}

}  // namespace tarvo::host
