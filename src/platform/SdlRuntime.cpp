/*
 * Pairs SDL_Init with SDL_Quit, which is skipped when the start failed.
 */
#include "platform/SdlRuntime.h"

#include <SDL.h>

namespace tarvo {

SdlRuntime::SdlRuntime() {
    ok_ = SDL_Init(0) == 0;
    if (!ok_) error_ = SDL_GetError();
}

SdlRuntime::~SdlRuntime() {
    if (ok_) SDL_Quit();
}

}  // namespace tarvo
