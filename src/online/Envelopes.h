#pragma once
// The JSON envelopes of the cloud API answers: { "info": …, "subCode": 0, "error": "" }.
// Readers are lenient: a missing member, or one of the wrong type, keeps its default (and logs
// a line); only a body that is not a JSON object is a failure. The screens name them as their own
// records: UIEnter::Data = UIEnterData, UIEnter::InfoTemplate = UIEnterInfoTemplate,
// UIMain::Data = UIMainData, UIMain::SelfData = UIMainSelfData.

#include "cloudapi/LeaderboardEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// The members every answer shares. An answer confirms a change (an upload, a grade, a name)
// only when its body is a JSON object whose "subCode" is the integer 0; anything else (a
// captive portal's page, a proxy's error text, a non-zero subCode) is a failure, with why set.
struct ApiAnswer {
    static bool confirms(std::string_view body, std::string& why);
};

// One entry of the leaderboard (GameSvr::LeaderboardItem), as the server writes it.
using LeaderboardItem = cloud::LeaderboardEntry;

// The "info" member of the save-record envelope.
struct UIEnterInfoTemplate {
    std::optional<std::string> data;  // the save record's JSON text; null when the server has none
};

// The save-record envelope ("tarvo-get-playerdata").
struct UIEnterData {
    std::optional<UIEnterInfoTemplate> info;
    int subCode = 0;
    std::string error;
    static std::optional<UIEnterData> parse(std::string_view body, std::string& error);
};

// The leaderboard envelope ("tarvo-get-leaderboard"): one page.
struct UIMainData {
    std::vector<LeaderboardItem> info;
    int subCode = 0;
    std::string error;
    static std::optional<UIMainData> parse(std::string_view body, std::string& error);
};

// The grade envelope ("tarvo-get-grade"): the player's own entry.
struct UIMainSelfData {
    std::optional<LeaderboardItem> info;
    int subCode = 0;
    std::string error;
    static std::optional<UIMainSelfData> parse(std::string_view body, std::string& error);
};

}  // namespace tarvo
