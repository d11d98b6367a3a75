#pragma once
// The platform leaderboard service: a signed-in state, score reports that answer yes or no, and
// a view. The local service keeps the best score per leaderboard id in memory, answers on the
// next frame, and is driven by settings: "leaderboard.signedIn" (default true) and
// "leaderboard.reportsSucceed" (default true). Its view is a line in the log.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvo {

class PlatformLeaderboard {
public:
    virtual ~PlatformLeaderboard() = default;
    virtual void activate() = 0;
    virtual bool signedIn() const = 0;
    virtual void authenticate(std::function<void(bool)> done) = 0;
    virtual void reportScore(long score, const std::string& boardId, std::function<void(bool)> done) = 0;
    virtual void showLeaderboardUI() = 0;
    virtual void update(double dt) = 0;
};

class LocalLeaderboard final : public PlatformLeaderboard {
public:
    LocalLeaderboard(bool canSignIn, bool reportsSucceed) : canSignIn_(canSignIn), reportsSucceed_(reportsSucceed) {}
    ~LocalLeaderboard() override;
    void activate() override { active_ = true; }
    bool signedIn() const override { return signedIn_; }
    void authenticate(std::function<void(bool)> done) override;
    void reportScore(long score, const std::string& boardId, std::function<void(bool)> done) override;
    void showLeaderboardUI() override;
    void update(double dt) override;

    long best(const std::string& boardId) const;
    int viewsShown() const { return views_; }

private:
    bool canSignIn_, reportsSucceed_;
    bool active_ = false, signedIn_ = false;
    std::map<std::string, long> best_;
    std::vector<std::function<void()>> next_;
    int views_ = 0;
};

}  // namespace tarvo
