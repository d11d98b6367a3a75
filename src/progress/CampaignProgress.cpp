/*
 * Carries a save record through the campaign event. Entering keeps the normal selection aside,
 * completing puts it back, stamps the day and raises activeLevel, and once that reaches the level
 * count the final reward can be taken. enter must run before completeLevel, which restores from
 * the copies it made. The button, completion and reward rules read progress through level(), which
 * repairs the record, so even asking for the button may write to it.
 */
#include "progress/CampaignProgress.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/Progress.h"
#include "progress/Saturating.h"
#include "progress/SaveRecord.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tarvo {

// The shorter list decides, so each level index is valid in both: 7 pictures and 5 dressings give
// 5 levels.
int CampaignProgress::levelCount(const Config& cfg) {
    return int(std::min(cfg.campaignImages.foodItem.size(), cfg.campaignImages.activeBolcks.size()));
}

int CampaignProgress::level(const Config& cfg, PlayerData::Data& d) {
    const int n = levelCount(cfg);
    if (d.activeLevel < 0 || d.activeLevel > n) {
        Log::warn("campaign: activeLevel " + std::to_string(d.activeLevel) + " is outside 0.." + std::to_string(n) +
                  "; clamped");
        d.activeLevel = std::clamp(d.activeLevel, 0, n);
    }
    return d.activeLevel;
}

int CampaignProgress::getActiveRemainDay(const Config& cfg, LocalTime today) {
    using Days = std::chrono::duration<double, std::ratio<86400>>;
    // Fractional days are kept for floor: half a day past the end gives -1, where a plain cast to
    // int would give 0.
    const double span = std::chrono::duration_cast<Days>(cfg.campaignEndTime - today).count();
    return int(std::floor(span));
}

CampaignProgress::Action CampaignProgress::buttonActive(const Config& cfg, PlayerData::Data& d, LocalTime now) {
    const int n = levelCount(cfg);
    const int done = level(cfg, d);
    if (done >= n) return d.activeReceive ? Action::ReceiveDisabled : Action::Receive;
    if (!PlayerData::isOneDay(d.lastActiveDay, now)) return Action::Play;
    // With 7 levels and 4 done, 3 remain: 3 days left still suffice, 2 days lead to Resign.
    return getActiveRemainDay(cfg, now) < n - done ? Action::Resign : Action::PlayDisabled;
}

void CampaignProgress::enter(PlayerData::Data& d, const PlayerData::MissionData& mission,
                             PlayerData::MissionData& copy) {
    d.active = true;
    d.preSelCountryCopy = d.preSelCountry;
    d.preSelMenuCopy = d.preSelMenu;
    d.preSelMenuItemCopy = d.preSelMenuItem;
    copy.country = mission.country;
    copy.menu = mission.menu;
    copy.menuItem = mission.menuItem;
}

std::array<int, 3> CampaignProgress::drawLevel(const Config& cfg, Random& random) {
    const auto& cs = cfg.countries;
    const int c = random.range(0, int(cs.size()));
    // Each draw is bounded by the pick before it, so the three indices belong together. The tables
    // drawn from must not be empty.
    const auto& foods = cs[size_t(c)].foods;
    const int m = random.range(0, int(foods.size()));
    const int k = random.range(0, int(foods[size_t(m)].items.size()));
    return {c, m, k};
}

void CampaignProgress::completeLevel(const Config& cfg, PlayerData::Data& d, PlayerData::MissionData& mission,
                                     const PlayerData::MissionData& copy, LocalTime now) {
    Progress::restoreSelection(d, mission, copy);
    d.lastActiveDay = now;
    d.activeLevel = std::min(level(cfg, d) + 1, levelCount(cfg));
}

std::vector<RewardItem> CampaignProgress::receive(const Config& cfg, PlayerData::Data& d) {
    // An unfinished campaign also gets an empty list, with the record's reward left untouched.
    if (d.activeReceive || level(cfg, d) < levelCount(cfg)) return {};
    std::vector<RewardItem> items;
    const auto& bundle = Progress::kBundle;
    for (size_t i = 0; i < bundle.size(); ++i)
        items.push_back({i < cfg.propItems.size() ? cfg.propItems[i].sprite : Picture{}, kRewardUnits * bundle[i]});
    Progress::addBundles(d, kRewardUnits);
    if (d.props.size() > size_t(PlayerData::kMarrow)) {
        addCount(d.props[PlayerData::kMarrow].number, kRewardUnits * bundle[PlayerData::kMarrow]);
    }
    // Set together with the payout, this makes a second call stop at the guard above.
    d.activeReceive = true;
    return items;
}

int CampaignProgress::level() { return level(config_, record_.data); }

CampaignProgress::Action CampaignProgress::buttonActive(LocalTime now) {
    return buttonActive(config_, record_.data, now);
}

void CampaignProgress::enter() { enter(record_.data, record_.mission, record_.missionCopy); }

void CampaignProgress::completeLevel(LocalTime now) {
    completeLevel(config_, record_.data, record_.mission, record_.missionCopy, now);
}

std::vector<RewardItem> CampaignProgress::receive() { return receive(config_, record_.data); }

}  // namespace tarvo
