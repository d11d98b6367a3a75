/*
 * Fills one table of SDL and SDL_ttf function pointers, by symbol lookup at run time or from the
 * linked program, and guards its use. load() fills the table and then starts SDL through it;
 * functions() hands it out only while SDL is started. The outcome is kept in file-level state that
 * the static methods share.
 */
#include "platform/SdlLibrary.h"

#include <cstdio>
#include <cstdlib>

#ifndef TARVO_SDL_LINKED
#include <dlfcn.h>
#endif

namespace tarvo {

namespace {
SdlLibrary table;
bool tried = false, started = false;
std::string why;  // the reason of a failed load

#ifndef TARVO_SDL_LINKED
// The libraries by their run-time names (the packages libsdl2-2.0-0 and libsdl2-ttf-2.0-0).
constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";

bool open(SdlLibrary& t, std::string& error) {
    void* sdl = dlopen(kSdl, RTLD_NOW | RTLD_GLOBAL);
    // SDL_ttf is not tried once SDL2 has failed, so dlerror() still describes the first failure.
    void* ttf = sdl ? dlopen(kTtf, RTLD_NOW | RTLD_GLOBAL) : nullptr;
    if (!ttf) {
        error = dlerror();
        return false;
    }
    void* handles[] = {sdl, ttf};
    enum { sdlLib, ttfLib };
    bool all = true;
// Only the first missing function is reported, but the lookups go on through the whole list.
#define TARVO_SDL_RESOLVE(library, name)                                                               \
    t.name = reinterpret_cast<decltype(t.name)>(dlsym(handles[library##Lib], #name));                 \
    if (!t.name && all) {                                                                              \
        error = std::string(#name " is missing from ") + (library##Lib == sdlLib ? kSdl : kTtf);       \
        all = false;                                                                                   \
    }
    TARVO_SDL_FUNCTIONS(TARVO_SDL_RESOLVE)
#undef TARVO_SDL_RESOLVE
    return all;  // the handles stay open for the life of the process
}
#else
bool open(SdlLibrary& t, std::string&) {
#define TARVO_SDL_TAKE(library, name) t.name = &::name;
    TARVO_SDL_FUNCTIONS(TARVO_SDL_TAKE)
#undef TARVO_SDL_TAKE
    return true;
}
#endif
}  // namespace

bool SdlLibrary::load(std::string& error) {
    if (started) return true;
    // A failure is final: later calls skip the attempt and return the stored reason.
    if (!tried) {
        tried = true;
        if (!open(table, why)) {
            why = "SDL could not be loaded: " + why;
        } else if (table.SDL_Init(0) != 0) {
            why = std::string("SDL could not start: ") + table.SDL_GetError();
        } else {
            started = true;
        }
    }
    if (!started) error = why;
    return started;
}

bool SdlLibrary::loaded() { return started; }

const SdlLibrary& SdlLibrary::functions() {
    if (!started) {
        std::fputs("tarvo: SDL was called before it was loaded\n", stderr);
        std::abort();
    }
    return table;
}

void SdlLibrary::quit() {
    if (!started) return;
    table.SDL_Quit();
    // Clearing both flags lets a later load() fill the table and start SDL again.
    started = tried = false;
}

}  // namespace tarvo
