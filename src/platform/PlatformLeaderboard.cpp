/*
 * Requests wait in a queue as closures and update() runs them, so no callback fires inside the
 * call that asked for it.
 */
#include "platform/PlatformLeaderboard.h"

#include "platform/Log.h"

namespace tarvo {

LocalLeaderboard::~LocalLeaderboard() = default;

void LocalLeaderboard::authenticate(std::function<void(bool)> done) {
    next_.push_back([this, done] {
        signedIn_ = active_ && canSignIn_;
        if (done) done(signedIn_);
    });
}

void LocalLeaderboard::reportScore(long score, const std::string& boardId, std::function<void(bool)> done) {
    next_.push_back([this, score, boardId, done] {
        bool ok = signedIn_ && reportsSucceed_;
        // best() reads a missing board as 0, so a first score of 0 or less answers ok without
        // being stored.
        if (ok && score > best(boardId)) best_[boardId] = score;
        if (done) done(ok);
    });
}

void LocalLeaderboard::showLeaderboardUI() {
    ++views_;
    std::string line = "platform leaderboards:";
    for (auto& [id, s] : best_) line += " " + std::to_string(s);
    Log::info(line);
}

void LocalLeaderboard::update(double) {
    if (next_.empty()) return;
    // Moved out first, so a request made by a callback waits for the following update instead of
    // growing the list being walked.
    auto run = std::move(next_);
    next_.clear();
    for (auto& f : run) f();
}

long LocalLeaderboard::best(const std::string& boardId) const {
    auto it = best_.find(boardId);
    return it == best_.end() ? 0 : it->second;
}

}  // namespace tarvo
