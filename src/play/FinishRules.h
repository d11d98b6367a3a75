#pragma once
// What a finished level run earns, from the run's figures alone: the stars (steps against the
// level's best, with one step of tolerance for every five claimed achievements), the gold (five
// per star, three per player level, five more) and the freshness (the time bar left, in whole
// percent, rounded up).

namespace tarvo {

struct RunFigures {
    int curStep = 0;
    int bestStep = 0;
    int claimedAchievements = 0;
    int playerLevel = 1;
    float timeLeft = 1.f;  // the time bar, 0..1
};

struct RunResult {
    int stars = 1;
    int gold = 0;
    int fresh = 0;
};

class FinishRules {
public:
    // 3 within the tolerance of the best, 2 up to a third of the best over it, else 1.
    static int starsFor(int curStep, int bestStep, int claimedAchievements);
    static int goldFor(int stars, int playerLevel);
    static int freshFor(float timeLeft);
    static RunResult finish(const RunFigures& run);
};

}  // namespace tarvo
