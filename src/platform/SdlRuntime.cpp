/*
 * Stops SDL on destruction; does nothing if SDL never started.
 */
#include "platform/SdlRuntime.h"

#include "platform/SdlLibrary.h"

namespace tarvo {

SdlRuntime::~SdlRuntime() { SdlLibrary::quit(); }

}  // namespace tarvo
