/*
 * Asks a source for the device identifier and keeps the first success, so later calls never ask
 * again. A double failure is not kept, so the next call starts over with two fresh attempts.
 */
#include "online/UserIdentifier.h"

#include "platform/DeviceId.h"
#include "platform/Log.h"

namespace tarvo {

UserIdentifier::UserIdentifier(std::filesystem::path userDir)
    : source_([dir = std::move(userDir)](std::string& error) { return DeviceId::loadOrCreate(dir, error); }) {}

std::string UserIdentifier::getUid() {
    if (cached_) return *cached_;
    std::string error;
    auto id = source_(error);
    if (!id) {
        Log::warn("UserIdentifier::getUid() failed: " + error);
        error.clear();
        id = source_(error);
        if (!id) {
            Log::warn("UserIdentifier::getUid() failed again: " + error);
            return {};
        }
    }
    cached_ = id;
    return *id;
}

}  // namespace tarvo
