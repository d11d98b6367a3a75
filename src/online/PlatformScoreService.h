#pragma once
// Reports the star total and the crown total to the platform leaderboard service and opens its
// leaderboard view. Only growth during a run of the app is reported: the totals at start are
// remembered as already reported. Platform refusals are only logged.

#include <string>

namespace tarvo {

class PlatformLeaderboard;

class PlatformScoreService {
public:
    PlatformScoreService(PlatformLeaderboard& platform, std::string starBoardId, std::string crownBoardId);

    int curStarNum = 0;
    int curCrownNum = 0;

    // Activates the client, remembers the totals of the record and signs in when needed.
    void start();
    void TryReportStarNum();
    void TryReportCrownNum();
    void StoreStarNum(long num);
    void StoreCrownNum(long num);
    void ShowOrder();

private:
    PlatformLeaderboard& platform_;
    std::string starId_, crownId_;
};

}  // namespace tarvo
