#pragma once
// One entry of the leaderboard as the cloud API's answers carry it (a leaderboard page is a list
// of them, a grade answer one). Its members are listed once in `fields(v)`: the server writes an
// entry and the client reads one through that list.

#include "cloudapi/CloudFields.h"

#include <string>

namespace tarvo::cloud {

struct LeaderboardEntry {
    double num = 0;    // rank, 1 = best
    std::string name;  // empty when the server has none
    int level = 0;
    double score = 0;

    template <class V>
    static constexpr void fields(V& v) {
        v(entry::num, &LeaderboardEntry::num);
        v(entry::name, &LeaderboardEntry::name);
        v(entry::level, &LeaderboardEntry::level);
        v(entry::score, &LeaderboardEntry::score);
    }
};

}  // namespace tarvo::cloud
