#pragma once
// SDL2 and SDL2_ttf, loaded when the game first needs them: a window opening, a first picture drawn
// offscreen, the sound device opening. Together they bring some sixty libraries of their own (X11,
// Wayland, the sound servers, freetype, harfbuzz, glib, ...), which a headless run that draws
// nothing would load and relocate at every start for nothing. The functions the game calls are
// listed once below; platform/SdlCalls.h points their names at the loaded table, so the sources
// that use SDL call it as usual. The browser build links SDL into the program and fills the table
// at once (TARVO_SDL_LINKED).

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

// X(library, function) for each function of SDL2 (sdl) and SDL2_ttf (ttf) the game calls. A new
// call to SDL is one more line here.
#define TARVO_SDL_FUNCTIONS(X) \
    X(sdl, SDL_BuildAudioCVT) \
    X(sdl, SDL_CloseAudioDevice) \
    X(sdl, SDL_ConvertAudio) \
    X(sdl, SDL_CreateRGBSurfaceWithFormat) \
    X(sdl, SDL_CreateRenderer) \
    X(sdl, SDL_CreateSoftwareRenderer) \
    X(sdl, SDL_CreateSystemCursor) \
    X(sdl, SDL_CreateTexture) \
    X(sdl, SDL_CreateTextureFromSurface) \
    X(sdl, SDL_CreateThread) \
    X(sdl, SDL_CreateWindow) \
    X(sdl, SDL_Delay) \
    X(sdl, SDL_DestroyRenderer) \
    X(sdl, SDL_DestroyTexture) \
    X(sdl, SDL_DestroyWindow) \
    X(sdl, SDL_FreeCursor) \
    X(sdl, SDL_FreeSurface) \
    X(sdl, SDL_GetCurrentVideoDriver) \
    X(sdl, SDL_GetDisplayBounds) \
    X(sdl, SDL_GetDisplayUsableBounds) \
    X(sdl, SDL_GetError) \
    X(sdl, SDL_GetKeyName) \
    X(sdl, SDL_GetMouseState) \
    X(sdl, SDL_GetNumVideoDisplays) \
    X(sdl, SDL_GetPerformanceCounter) \
    X(sdl, SDL_GetPerformanceFrequency) \
    X(sdl, SDL_GetRendererInfo) \
    X(sdl, SDL_GetRendererOutputSize) \
    X(sdl, SDL_GetWindowBordersSize) \
    X(sdl, SDL_GetWindowFlags) \
    X(sdl, SDL_GetWindowPosition) \
    X(sdl, SDL_GetWindowSize) \
    X(sdl, SDL_Init) \
    X(sdl, SDL_InitSubSystem) \
    X(sdl, SDL_IntersectRect) \
    X(sdl, SDL_LockAudioDevice) \
    X(sdl, SDL_LockTexture) \
    X(sdl, SDL_OpenAudioDevice) \
    X(sdl, SDL_PauseAudioDevice) \
    X(sdl, SDL_PollEvent) \
    X(sdl, SDL_Quit) \
    X(sdl, SDL_QuitSubSystem) \
    X(sdl, SDL_RenderClear) \
    X(sdl, SDL_RenderFillRect) \
    X(sdl, SDL_RenderFlush) \
    X(sdl, SDL_RenderGeometry) \
    X(sdl, SDL_RenderGetClipRect) \
    X(sdl, SDL_RenderIsClipEnabled) \
    X(sdl, SDL_RenderPresent) \
    X(sdl, SDL_RenderReadPixels) \
    X(sdl, SDL_RenderSetClipRect) \
    X(sdl, SDL_SetCursor) \
    X(sdl, SDL_SetHint) \
    X(sdl, SDL_SetRenderDrawBlendMode) \
    X(sdl, SDL_SetRenderDrawColor) \
    X(sdl, SDL_SetTextureBlendMode) \
    X(sdl, SDL_SetWindowFullscreen) \
    X(sdl, SDL_SetWindowMinimumSize) \
    X(sdl, SDL_StartTextInput) \
    X(sdl, SDL_UnlockAudioDevice) \
    X(sdl, SDL_UnlockTexture) \
    X(sdl, SDL_WaitEventTimeout) \
    X(sdl, SDL_WaitThread) \
    X(ttf, TTF_CloseFont) \
    X(ttf, TTF_FontAscent) \
    X(ttf, TTF_FontHeight) \
    X(ttf, TTF_GlyphIsProvided32) \
    X(ttf, TTF_Init) \
    X(ttf, TTF_OpenFont) \
    X(ttf, TTF_OpenFontIndex) \
    X(ttf, TTF_RenderUTF8_Blended) \
    X(ttf, TTF_SetFontDirection) \
    X(ttf, TTF_SetFontScriptName) \
    X(ttf, TTF_SizeUTF8) \
    X(ttf, TTF_WasInit)

namespace tarvo {

class SdlLibrary {
public:
#define TARVO_SDL_MEMBER(library, name) decltype(&::name) name = nullptr;
    TARVO_SDL_FUNCTIONS(TARVO_SDL_MEMBER)
#undef TARVO_SDL_MEMBER

    // Loads both libraries and starts SDL (no subsystem yet) the first time; false with the
    // reason when they cannot be loaded. Every way into SDL asks this first.
    static bool load(std::string& error);
    static bool loaded();
    // The loaded functions. Reaching for them before a successful load is a bug: the program
    // stops with a message.
    static const SdlLibrary& functions();
    // Stops SDL when it was started (at the end of main, after everything that used it).
    static void quit();
};

}  // namespace tarvo
