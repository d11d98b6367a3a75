#pragma once
// The arithmetic of a cooking result: the dish's stars and freshness, the three values stopped on
// the cooking screen, the player-level bonus and the cooker effects become one integer score, a
// cook level from 1 to 5 and a grade word. Pure: no screen, no save record.
//
// The sums keep the game's exact order and precision: the handling quality and the score are
// single precision, the star and freshness terms integer, and the score is rounded to the
// nearest integer with halves going to the even neighbour. The grade is taken on the score
// before the marrow boost; the boost adds 20 and one cook level (at most 5).

#include <array>
#include <string>
#include <vector>

namespace tarvo {

struct CookInput {
    std::vector<int> stars;               // per menu item, 0..3
    std::vector<int> fresh;               // per menu item, 0..100
    std::array<int, 3> targets{1, 1, 1};  // ideal fire, seasoning, time (0 counts as 1)
    std::array<int, 3> levels{1, 1, 1};   // the values stopped on: fire, seasoning, time
    bool marrow = false;
    int starBonus = 0;    // effect of cooker 2
    int freshBonus = 0;   // effect of cooker 3, per menu item
    float levelBonus = 1;  // the player level's bonus factor
};

struct CookScore {
    std::array<float, 3> handling{};  // (1 - d/5) * 100 for fire, seasoning, time
    float quality = 0;                // handling quality q
    int starTerm = 0;                 // u
    int freshTerm = 0;                // v
    int preBoost = 0;                 // the score the grade is taken on
    int score = 0;                    // the shown and recorded score
    int cookLevel = 1;                // after the boost
    std::string grade;                // of the score before the boost

    static CookScore compute(const CookInput& in);
    // Cook level and grade word of a score before the boost.
    static int levelOf(int w);
    static const char* gradeOf(int level);
    // A handling percentage as the result screen shows it ("100", "80", ...).
    static std::string percentText(float p);
};

}  // namespace tarvo
