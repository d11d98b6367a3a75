#pragma once
// The one place where the game's screens are built into the screen manager's fields
// (ScreenRegistry.cpp). It runs once while the root object is built, after every service exists
// and before the screen manager starts; the screens get the game's context (flow/GameContext.h),
// and what the context does not hold comes in beside it (ScreenExtras). It knows nothing of the
// root object: the root calls it, never the other way round.

#include <filesystem>

namespace tarvo {

class PlatformScoreService;
class RewardAnis;
class UIMgr;
struct GameContext;

// What some screens take besides the context.
struct ScreenExtras {
    PlatformScoreService* scoreService = nullptr;  // the platform leaderboard totals, if any
    RewardAnis& rewardAnis;                        // the reward presentations
    std::filesystem::path levelFile;               // the levels the game controller plays
};

void registerScreens(UIMgr& ui, GameContext& ctx, const ScreenExtras& extras);

}  // namespace tarvo
