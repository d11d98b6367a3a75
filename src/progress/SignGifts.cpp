/*
 * Builds the seven-entry gift of a sign-in step, sorts the stored sign-in date into a day case,
 * and pays a gift into the save record. giftFor starts from initGifts' zeroed layout and fills in
 * only the counts. The static sign pays whatever d.gifts holds, then advances signNum and stamps
 * signDay, the text that decide later reads back. It does not look at the day itself, so callers
 * settle that first with decide and canSign.
 */
#include "progress/SignGifts.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/Saturating.h"
#include "progress/SaveRecord.h"

#include <array>
#include <set>

namespace tarvo {

namespace {

// Counts of entries 0..6 for the first seven sign-ins.
constexpr std::array<std::array<int, SignGifts::kEntries>, 7> kCycle = {{
    {0, 5, 0, 0, 1, 0, 100},
    {2, 10, 2, 2, 2, 0, 200},
    {1, 5, 1, 1, 2, 0, 300},
    {1, 3, 0, 0, 1, 0, 100},
    {0, 0, 1, 1, 1, 0, 100},
    {1, 5, 1, 1, 1, 0, 100},
    {5, 25, 5, 5, 5, 1, 500},
}};

}  // namespace

std::vector<SignGifts::Gift> SignGifts::initGifts() {
    Log::debug("initGifts");
    std::vector<Gift> g(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        g[i].type = i == kGoldEntry ? "gold" : "prop";
        g[i].item = i == kGoldEntry ? 0 : i;
        g[i].number = 0;
    }
    return g;
}

std::vector<SignGifts::Gift> SignGifts::giftFor(int signNum, Random& random) {
    std::vector<Gift> g = initGifts();
    // A negative step, or one past kLastStep, matches neither branch and keeps the zero counts.
    if (signNum >= 0 && signNum < int(kCycle.size())) {
        for (int i = 0; i < kEntries; ++i) g[i].number = kCycle[size_t(signNum)][size_t(i)];
    } else if (signNum == kLastStep) {
        // Two different kinds out of sugar, salt and water, one of each; a marrow; some gold.
        std::set<int> propType;
        const int kinds = random.range(2, 3);
        for (int n = 0; n < kinds; ++n) {
            // Drawing again until the kind is new keeps a later draw from overwriting an earlier
            // count.
            int kind = random.range(0, 3);
            while (propType.count(kind)) kind = random.range(0, 3);
            g[size_t(kind)].number = random.range(1, 2);
            propType.insert(kind);
        }
        g[PlayerData::kMarrow].number = 1;
        g[kGoldEntry].number = random.range(50, 300);
    }
    return g;
}

SignGifts::Day SignGifts::decide(const std::optional<std::string>& signDay, LocalTime today) {
    if (!signDay) return Day::Never;
    std::optional<LocalTime> d = parseDateTime(*signDay);
    if (!d) {
        Log::warn("sign-in: signDay \"" + *signDay + "\" is not a date-time; counted as never signed");
        return Day::Never;
    }
    if (PlayerData::isOneDay(today, *d)) return Day::Today;
    // Signed on the 3rd and opened on the 4th: the stored date plus one day falls on today.
    if (PlayerData::isOneDay(today, *d + std::chrono::days(1))) return Day::Yesterday;
    return Day::Missed;
}

// Checks only size and entry types; a gift whose counts are all 0 still passes.
bool SignGifts::hasPendingGift(const PlayerData::Data& d) {
    if (d.gifts.size() != size_t(kEntries)) return false;
    for (int i = 0; i < kEntries; ++i)
        if (d.gifts[size_t(i)].type != (i == kGoldEntry ? "gold" : "prop")) return false;
    return true;
}

std::vector<RewardItem> SignGifts::sign(const Config& cfg, PlayerData::Data& d, LocalTime today) {
    std::vector<RewardItem> items(kEntries);
    for (size_t i = 0; i < d.gifts.size() && i < items.size(); ++i) {
        const Gift& g = d.gifts[i];
        // Skipping negative counts too means a damaged record cannot take anything away.
        if (g.number <= 0) continue;
        if (g.type == "prop") {
            const std::string sprite = i < cfg.propItems.size() ? cfg.propItems[i].sprite : std::string();
            items[i] = {sprite, g.number};
            // g.item comes from the record, so it is bounds-checked before indexing props.
            if (g.item >= 0 && size_t(g.item) < d.props.size()) {
                addCount(d.props[size_t(g.item)].number, g.number);
            } else {
                Log::warn("sign-in: the gift names prop item " + std::to_string(g.item) + ", which the record lacks");
            }
        } else {
            items[i] = {cfg.gold, g.number};
            addCount(d.gold, g.number);
        }
    }
    // 0 becomes 1, 6 becomes 7, and 7 or more settles at 7, so the increment cannot overflow.
    d.signNum = d.signNum > kLastStep - 1 ? kLastStep : d.signNum + 1;
    d.signDay = formatDateTime(today);
    return items;
}

std::vector<RewardItem> SignGifts::sign(LocalTime today) { return sign(config_, record_.data, today); }

}  // namespace tarvo
