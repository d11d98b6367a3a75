#pragma once
// The install-attribution tracker: receives named events and answers nothing. Each event name
// has a 6-character token, a setting ("tracker.events": {"shopOpened": "sh2p9d", ...}); callers
// only name the event: ctx_.tracker.trackEvent("shopOpened"). The local tracker appends one line
// per event ("name token") to a file in the user folder (tracker.log).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvo {

class Tracker {
public:
    virtual ~Tracker() = default;
    virtual void trackEvent(const std::string& name) = 0;
};

class FileTracker final : public Tracker {
public:
    FileTracker(std::filesystem::path file, std::map<std::string, std::string> tokens)
        : file_(std::move(file)), tokens_(std::move(tokens)) {}
    ~FileTracker() override;
    void trackEvent(const std::string& name) override;
    const std::vector<std::string>& events() const { return events_; }

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> tokens_;
    std::vector<std::string> events_;
};

}  // namespace tarvo
