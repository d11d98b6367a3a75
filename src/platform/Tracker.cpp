/*
 * Looks up an event's token and appends both to a file, opened anew for each event; failures are
 * only logged.
 */
#include "platform/Tracker.h"

#include "platform/Log.h"

#include <fstream>

namespace tarvo {

FileTracker::~FileTracker() = default;

void FileTracker::trackEvent(const std::string& name) {
    auto it = tokens_.find(name);
    if (it == tokens_.end()) {
        Log::warn("tracker: no token for the event \"" + name + "\" (setting tracker.events)");
        return;
    }
    const std::string& token = it->second;
    // Recorded before the file is opened, so events() lists it even when the write fails.
    events_.push_back(name);
    std::ofstream out(file_, std::ios::app);
    if (!out) {
        Log::warn("tracker: cannot write " + file_.string());
        return;
    }
    out << name << " " << token << "\n";
}

}  // namespace tarvo
