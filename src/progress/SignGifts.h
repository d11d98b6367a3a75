#pragma once
// The rules of the daily sign-in: the gift of each step of the seven-day cycle (from the eighth
// sign-in on partly random), the decision of the day when the sign-in first opens in a run, and
// what a sign-in does to the save record. The sign-in screen only presents them.
//
// signDay is kept as the clock's date-time text, "YYYY-MM-DDTHH:MM:SS" (formatDateTime), and read
// back with parseDateTime; a text that does not parse counts as never signed.

#include "platform/Clock.h"
#include "progress/PlayerData.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class Config;
class Random;
class SaveRecord;

// The rules take the record they work on; an instance, built by the root object on the game's
// record, carries them out there for the screens (ctx_.signGifts).
class SignGifts {
public:
    SignGifts(const Config& config, SaveRecord& record) : config_(config), record_(record) {}
    SignGifts(const SignGifts&) = delete;
    SignGifts& operator=(const SignGifts&) = delete;

    using Gift = PlayerData::gift;
    static constexpr int kEntries = 7;   // props 0..5, then gold
    static constexpr int kGoldEntry = 6;
    static constexpr int kLastStep = 7;  // every sign-in after the seventh

    // What the day holds when the sign-in first opens in a run.
    enum class Day {
        Never,      // no (readable) signDay: sign now, the gift is computed
        Today,      // already signed today: nothing to sign
        Yesterday,  // signed yesterday: sign now, the stored gift stays
        Missed,     // a day or more was missed: sign now, the gift is computed again
    };

    // Seven entries in the fixed layout (props 0..5, gold), every count 0.
    static std::vector<Gift> initGifts();
    // The pending gift for a step of the cycle; signNum 7 draws its random gift from `random`,
    // any step outside 0..7 pays nothing.
    static std::vector<Gift> giftFor(int signNum, Random& random);
    static Day decide(const std::optional<std::string>& signDay, LocalTime today);
    // Whether the button may sign on that day.
    static bool canSign(Day day) { return day != Day::Today; }
    // True when the record's pending gift has the seven entries a sign-in pays from.
    static bool hasPendingGift(const PlayerData::Data& d);

    // Pays the pending gift, moves the cycle on and stamps signDay with `today`. Returns the seven
    // reward items for the tip (an entry that pays nothing gives an empty item of count 0).
    static std::vector<RewardItem> sign(const Config& cfg, PlayerData::Data& d, LocalTime today);
    // The same on the game's record.
    std::vector<RewardItem> sign(LocalTime today);

private:
    const Config& config_;
    SaveRecord& record_;
};

}  // namespace tarvo
