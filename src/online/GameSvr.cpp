/*
 * Sends the game's cloud calls for grades, the leaderboard, player names and the save record
 * through ApiRequest. Each call wraps the caller's callbacks so that the outcome is logged first,
 * and starts its routine at once; the result arrives later through the callbacks. Reads accept any
 * 2xx answer, while calls that change something on the server also need the envelope to confirm it
 * and otherwise take the failure path. The shared PlayerData::data may be null and is checked
 * before use.
 */
#include "online/GameSvr.h"

#include "online/Envelopes.h"

#include "cloudapi/CloudFields.h"

#include "platform/CurlHttpClient.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace tarvo {
namespace {

void logResult(const char* op, bool ok, const std::string& body) {
    Log::debug(std::string("GameSvr::") + op + "() " + (ok ? "success, result=" : "failed, result=") + body);
}

// A success callback that logs and then passes the body on (when given).
ApiRequest::Success onSuccess(const char* op, GameSvr::Callback next) {
    // op is kept as a bare pointer, so it must outlive the request, as a string literal does. The
    // wrapper itself is not empty even when next is, which meets ApiRequest's demand for both
    // callbacks.
    return [op, next = std::move(next)](std::string body) {
        logResult(op, true, body);
        if (next) next(std::move(body));
    };
}

// For calls that change something on the server: a 2xx answer counts only when its envelope
// confirms the change; otherwise the failure callback runs.
ApiRequest::Success onConfirmed(const char* op, GameSvr::Callback next, GameSvr::Callback failed) {
    return [op, next = std::move(next), failed = std::move(failed)](std::string body) {
        std::string why;
        if (!ApiAnswer::confirms(body, why)) {
            Log::warn(std::string("GameSvr::") + op + "() not confirmed by the server: " + why);
            logResult(op, false, body);
            // Here the failure callback gets the body of an answer that did arrive with a 2xx
            // status but did not confirm the change.
            if (failed) failed(std::move(body));
            return;
        }
        logResult(op, true, body);
        if (next) next(std::move(body));
    };
}

ApiRequest::Failure onFailure(const char* op, GameSvr::Callback next) {
    return [op, next = std::move(next)](std::string body) {
        logResult(op, false, body);
        if (next) next(std::move(body));
    };
}

// The id found here becomes the first label of the host name in ApiRequest::functionUrl, unless
// the same-origin option is on.
std::string endpoint(const Settings& s, const char* function) {
    return s.getString(std::string("cloud.endpoints.") + function);
}

}  // namespace

GameSvr::Endpoints GameSvr::Endpoints::fromSettings(const Settings& s) {
    Endpoints e;
    e.getGrade = endpoint(s, kGetGrade);
    e.updateGrade = endpoint(s, kUpdateGrade);
    e.getLeaderboard = endpoint(s, kGetLeaderboard);
    e.newPlayer = endpoint(s, kNewPlayer);
    e.updatePlayerName = endpoint(s, kUpdatePlayerName);
    e.getPlayerData = endpoint(s, kGetPlayerData);
    e.savePlayerData = endpoint(s, kSavePlayerData);
    return e;
}

// self_ carries this object's address, and newPlayer's completion keeps only a weak pointer to it:
// once the GameSvr is destroyed, lock() fails and the object is left alone. The address is fixed
// here, so the object must stay where it was built.
GameSvr::GameSvr(ApiRequest api, Endpoints endpoints, UserIdentifier uid)
    : api_(std::move(api)), endpoints_(std::move(endpoints)), uid_(std::move(uid)),
      self_(std::make_shared<GameSvr*>(this)) {}

GameSvr::~GameSvr() = default;

std::unique_ptr<GameSvr> GameSvr::fromSettings(HttpClient& http, const Settings& settings,
                                               const std::filesystem::path& userDir) {
    return std::make_unique<GameSvr>(ApiRequest(http, ApiRequest::optionsFromSettings(settings)),
                                     Endpoints::fromSettings(settings), UserIdentifier(userDir));
}

void GameSvr::getGrade(Callback success, Callback failed) {
    api_.get(endpoints_.getGrade, kGetGrade, {{cloud::field::uid, uid_.getUid()}}, onSuccess("getGrade", std::move(success)),
             onFailure("getGrade", std::move(failed)))
        .start();
}

void GameSvr::updateGrade() {
    const PlayerData::Data* d = PlayerData::data;
    if (!d) {
        Log::warn("GameSvr::updateGrade() skipped: no save record");
        return;
    }
    // The values are those of the record at the time of the call, and a missing name is sent as
    // empty text. The outcome is only logged, as no callbacks are given.
    ApiRequest::Params p = {{cloud::field::uid, uid_.getUid()},
                            {cloud::field::name, d->name.value_or("")},
                            {cloud::field::level, std::to_string(d->playerLevel)},
                            {cloud::field::score, std::to_string(d->score)}};
    api_.post(endpoints_.updateGrade, kUpdateGrade, std::move(p), onConfirmed("updateGrade", {}, {}),
              onFailure("updateGrade", {}))
        .start();
}

void GameSvr::getLeaderboard(Callback success, Callback failed, int page) {
    api_.get(endpoints_.getLeaderboard, kGetLeaderboard, {{cloud::field::page, std::to_string(page)}},
             onSuccess("getLeaderboard", std::move(success)), onFailure("getLeaderboard", std::move(failed)))
        .start();
}

void GameSvr::newPlayer(std::string playerName, Callback success, Callback failed) {
    std::weak_ptr<GameSvr*> self = self_;
    auto done = [self, success = std::move(success)](std::string body) {
        // Runs before updateGrade, so a name that the callback stores in the save record is
        // already part of the grade upload.
        if (success) success(body);
        // The new name reaches the leaderboard at once.
        if (auto alive = self.lock()) (*alive)->updateGrade();
    };
    // Two wrappers need the callback, one for an unconfirmed answer and one for a failed request,
    // and only one of them runs. The copy is made beforehand because C++ does not fix the order in
    // which arguments are evaluated, so a copy beside the move could find it emptied.
    Callback failedToo = failed;
    api_.post(endpoints_.newPlayer, kNewPlayer, {{cloud::field::uid, uid_.getUid()}, {cloud::field::name, std::move(playerName)}},
              onConfirmed("newPlayer", std::move(done), std::move(failedToo)),
              onFailure("newPlayer", std::move(failed)))
        .start();
}

void GameSvr::updatePlayerName(std::string playerName, Callback success, Callback failed) {
    Callback failedToo = failed;
    api_.post(endpoints_.updatePlayerName, kUpdatePlayerName,
              {{cloud::field::uid, uid_.getUid()}, {cloud::field::name, std::move(playerName)}},
              onConfirmed("updatePlayerName", std::move(success), std::move(failedToo)),
              onFailure("updatePlayerName", std::move(failed)))
        .start();
}

std::string GameSvr::getPlayerData(Callback success, Callback failed, Progress progress) {
    // The caller sees 20 here, 70 when the routine starts and 100 on success. Without a progress
    // callback relay stays empty and ApiRequest reports nothing.
    if (progress) progress(20);
    ApiRequest::Progress relay;
    if (progress) relay = [progress](int p) { progress(p); };
    api_.get(endpoints_.getPlayerData, kGetPlayerData, {{cloud::field::uid, uid_.getUid()}},
             onSuccess("getPlayerData", std::move(success)), onFailure("getPlayerData", std::move(failed)),
             std::move(relay))
        .start();
    // The returned string is always empty; the record itself arrives through success.
    return {};
}

void GameSvr::savePlayerData(std::string data, int curSaveNum, std::function<void(int)> confirmed) {
    // svrSaveNum advances only on a confirmed upload; anything else leaves it, so the server-save
    // loop sends the record again at its next turn.
    auto done = [curSaveNum, confirmed = std::move(confirmed)](std::string) {
        // Reports the number captured when the upload was sent, not the current one. If save 7 was
        // sent and the record has since reached 9, 7 is what gets confirmed.
        if (confirmed) confirmed(curSaveNum);
        const int saveNum = PlayerData::data ? PlayerData::data->saveNum : 0;
        Log::debug("curSaveNum=" + std::to_string(curSaveNum) + " PlayerData.data.saveNum=" + std::to_string(saveNum));
    };
    api_.post(endpoints_.savePlayerData, kSavePlayerData, {{cloud::field::uid, uid_.getUid()}, {cloud::field::data, std::move(data)}},
              onConfirmed("savePlayerData", std::move(done), {}), onFailure("savePlayerData", {}))
        .start();
}

}  // namespace tarvo
