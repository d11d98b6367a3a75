/*
 * Turns the gauge errors and the items' stars and freshness into one integer score, with a level
 * and a grade word, in a single pass without state.
 */
#include "progress/CookScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvo {

int CookScore::levelOf(int w) {
    if (w <= 0) return 2;
    if (w < 50) return 1;
    if (w < 65) return 2;
    if (w < 80) return 3;
    if (w < 90) return 4;
    return 5;
}

const char* CookScore::gradeOf(int level) {
    static const char* const words[] = {"Bad", "Normal", "Good", "Perfect", "Excellent"};
    if (level < 1) level = 1;
    if (level > 5) level = 5;
    return words[level - 1];
}

std::string CookScore::percentText(float p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", double(p));
    return buf;
}

CookScore CookScore::compute(const CookInput& in) {
    CookScore r;
    int d[3];
    for (int i = 0; i < 3; ++i) {
        int target = in.targets[i] == 0 ? 1 : in.targets[i];
        d[i] = std::abs(in.levels[i] - target);
        // Each step off the target costs 20 points: stopping at 3 with target 5 gives 60.
        r.handling[i] = (1.0f - float(d[i]) / 5.0f) * 100.0f;
    }
    const float f = float(d[0]) / 5.0f, g = float(d[1]) / 5.0f, h = float(d[2]) / 5.0f;
    r.quality = ((((1.0f - f) + 1.0f) - g) + 1.0f - h) / 3.0f;

    int n = int(in.stars.size()), m = int(in.fresh.size());
    int S = 0, F = 0;
    for (int s : in.stars) S += s;
    for (int x : in.fresh) F += x;
    // Integer division drops the fraction, and the guard avoids dividing by zero for a dish
    // without items. Stars 3, 2 and 1 with no bonus give 40 * 6 / 9 = 26.
    r.starTerm = n > 0 ? 40 * (S + in.starBonus) / (3 * n) : 0;
    r.freshTerm = m > 0 ? 40 * (m * in.freshBonus + F) / (100 * m) : 0;

    // Without bonuses the three parts reach at most 20 + 40 + 40 = 100.
    float w = in.levelBonus * (20.0f * r.quality + float(r.starTerm + r.freshTerm));
    r.preBoost = int(std::nearbyint(w));  // the default rounding: halves to even
    r.cookLevel = levelOf(r.preBoost);
    r.grade = gradeOf(r.cookLevel);
    r.score = r.preBoost;
    if (in.marrow) {
        r.score += 20;
        r.cookLevel = std::min(5, r.cookLevel + 1);
    }
    return r;
}

}  // namespace tarvo
