#pragma once
// The game's calls of the seven cloud API functions. Every call names the player by the device
// identifier ("uid"), starts its request at once and hands the answer text to the caller's
// callbacks on the main thread.
//
// Wiring by the root object:
//   CurlHttpClient http(CurlHttpClient::optionsFromSettings(settings, paths.userDir));
//   auto gameSvr = GameSvr::fromSettings(http, settings, paths.userDir);
//   sync.uploader = gameSvr.get();             // the server-save loop
//   playerData.gradeReporter = gameSvr.get();  // grade updates after a level-up
//   every frame: http.poll();                  // answers arrive inside poll()
// Destroy the HTTP client before the objects its callbacks reach (screens, the record): a client
// going away drops unfinished requests without calling back.

#include "cloudapi/CloudFunctions.h"
#include "online/ApiRequest.h"
#include "online/Envelopes.h"
#include "online/UserIdentifier.h"
#include "progress/PlayerData.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarvo {

class HttpClient;
class Settings;

class GameSvr final : public SaveUploader, public GradeReporter {
public:
    using LeaderboardItem = tarvo::LeaderboardItem;
    using Callback = std::function<void(std::string res)>;
    using Progress = std::function<void(int res)>;

    // The function names, as the server knows them (cloudapi/CloudFunctions.h).
    static constexpr const char* kGetGrade = cloud::nameOf(cloud::Function::GetGrade);
    static constexpr const char* kUpdateGrade = cloud::nameOf(cloud::Function::UpdateGrade);
    static constexpr const char* kGetLeaderboard = cloud::nameOf(cloud::Function::GetLeaderboard);
    static constexpr const char* kNewPlayer = cloud::nameOf(cloud::Function::NewPlayer);
    static constexpr const char* kUpdatePlayerName = cloud::nameOf(cloud::Function::UpdatePlayerName);
    static constexpr const char* kGetPlayerData = cloud::nameOf(cloud::Function::GetPlayerData);
    static constexpr const char* kSavePlayerData = cloud::nameOf(cloud::Function::SavePlayerData);

    // The endpoint id of each function (settings "cloud.endpoints.<function name>").
    struct Endpoints {
        std::string getGrade, updateGrade, getLeaderboard, newPlayer, updatePlayerName, getPlayerData,
            savePlayerData;
        static Endpoints fromSettings(const Settings& settings);
    };

    GameSvr(ApiRequest api, Endpoints endpoints, UserIdentifier uid);
    // The calls as the settings configure them, with the device identifier of userDir.
    static std::unique_ptr<GameSvr> fromSettings(HttpClient& http, const Settings& settings,
                                                 const std::filesystem::path& userDir);
    ~GameSvr() override;

    void getGrade(Callback success, Callback failed);
    // Sends the record's name, playerLevel and score; fire and forget. A record without a name
    // sends an empty name (the server keeps the name it has).
    void updateGrade() override;
    void getLeaderboard(Callback success, Callback failed, int page);
    // Writes (newPlayer, updatePlayerName, updateGrade, savePlayerData) succeed only on a 2xx
    // answer whose envelope has subCode 0; any other answer reaches the failure callback.
    // On success calls success and then updateGrade(); a failure means the device is registered.
    void newPlayer(std::string playerName, Callback success, Callback failed);
    void updatePlayerName(std::string playerName, Callback success, Callback failed = {});
    // Reports 20 at once, then the transport's 70 and (on success) 100. Returns an empty string.
    std::string getPlayerData(Callback success, Callback failed, Progress progress);
    // On a confirmed upload (a 2xx answer whose envelope has subCode 0) calls `confirmed` with
    // curSaveNum, the counter that was sent (the sync moves the record's svrSaveNum to it); any
    // other answer calls nothing.
    void savePlayerData(std::string data, int curSaveNum, std::function<void(int)> confirmed) override;

    UserIdentifier& userIdentifier() { return uid_; }

private:
    ApiRequest api_;
    Endpoints endpoints_;
    UserIdentifier uid_;
    // Lets a late answer find out that this object is gone.
    std::shared_ptr<GameSvr*> self_;
};

}  // namespace tarvo
