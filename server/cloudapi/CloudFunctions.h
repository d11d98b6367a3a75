#pragma once
// The cloud API's functions as the game's client and the server both know them: the name in the
// path ("/default/<name>"), the HTTP method and whether the player's "uid" comes with the call.
// This library depends on nothing of the game; the client (online/GameSvr) and the server
// (server/CloudServer) both link it, so a name or a method is spelled once.

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvo::cloud {

enum class Method { Get, Post };

// In the order of kFunctions.
enum class Function { GetGrade, UpdateGrade, GetLeaderboard, NewPlayer, UpdatePlayerName, GetPlayerData, SavePlayerData };

struct FunctionInfo {
    Function id;
    const char* name;  // also the settings key "cloud.endpoints.<name>" of its endpoint id
    Method method;
    bool needsUid;
};

inline constexpr std::array<FunctionInfo, 7> kFunctions = {{
    {Function::GetGrade, "tarvo-get-grade", Method::Get, true},
    {Function::UpdateGrade, "tarvo-update-grade", Method::Post, true},
    {Function::GetLeaderboard, "tarvo-get-leaderboard", Method::Get, false},
    {Function::NewPlayer, "tarvo-new-player", Method::Post, true},
    {Function::UpdatePlayerName, "tarvo-update-playername", Method::Post, true},
    {Function::GetPlayerData, "tarvo-get-playerdata", Method::Get, true},
    {Function::SavePlayerData, "tarvo-save-playerdata", Method::Post, true},
}};

constexpr const FunctionInfo& info(Function f) { return kFunctions[static_cast<std::size_t>(f)]; }
constexpr const char* nameOf(Function f) { return info(f).name; }

// The function of a name; null for a name the API does not have.
const FunctionInfo* findFunction(std::string_view name);

}  // namespace tarvo::cloud
