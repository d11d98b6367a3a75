#pragma once
// Shared pieces of the progress tests: an in-memory preferences store, the shipped tables, and a
// settable clock.

#include "platform/Clock.h"
#include "platform/MemoryPrefsStore.h"
#include "platform/Settings.h"
#include "progress/AchieveProgress.h"
#include "progress/CampaignProgress.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "progress/RecordSync.h"
#include "progress/SaveRecord.h"
#include "progress/SignGifts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace tarvo::test {

// The in-memory store, which can also be told to fail its writes, and counts them.
class MemoryPrefsStore : public tarvo::MemoryPrefsStore {
public:
    bool set(std::string_view key, std::string_view value) override {
        if (failWrites) return false;
        ++writes;
        return tarvo::MemoryPrefsStore::set(key, value);
    }
    bool failWrites = false;
    int writes = 0;
};

constexpr int kLevelLines = 100;

inline std::unique_ptr<Config> shippedConfig(LocalTime now = makeLocalTime(2026, 5, 1, 12)) {
    std::string error;
    Settings settings;
    auto cfg = Config::load(TARVO_TEST_DATA_DIR, kLevelLines, settings, now, error);
    EXPECT_TRUE(cfg) << error;
    return cfg;
}

// A configuration, store, clock, record, owner and the record's operations, as the game's root
// object wires them (each built when first asked for, on the configuration as the test left it).
struct Progress {
    explicit Progress(LocalTime now = makeLocalTime(2026, 5, 1, 12, 0, 0)) : clock(now), config(shippedConfig(now)) {
    }
    PlayerData& owner() {
        if (!pd) pd = std::make_unique<PlayerData>();
        return *pd;
    }
    RecordSync& sync() {
        if (!sync_) sync_ = std::make_unique<RecordSync>(record, *config, prefs, clock, owner());
        return *sync_;
    }
    tarvo::Progress& ops() { return made(ops_, *config, record, owner(), clock); }
    CookingProgress& cooking() { return made(cooking_, *config, record); }
    AchieveProgress& achieve() { return made(achieve_, *config, record); }
    CampaignProgress& campaign() { return made(campaign_, *config, record); }
    SignGifts& signGifts() { return made(signGifts_, *config, record); }
    // Loads a stored record text, as the game's start does.
    RecordSync& load(const std::string& stored) {
        prefs.values["gdata"] = stored;
        sync().load();
        return sync();
    }
    // A turn of the record's loops, as the game runs them every frame (the refresh-card timer
    // first, so the device save writes what it changed).
    void update(double dt) {
        ops().update(dt);
        sync().update(dt);
    }
    PlayerData::Data& d() { return record.data; }

    ManualClock clock;
    MemoryPrefsStore prefs;
    std::unique_ptr<Config> config;
    SaveRecord record;
    std::unique_ptr<PlayerData> pd;

private:
    template <class T, class... A>
    static T& made(std::unique_ptr<T>& p, A&... a) {
        if (!p) p = std::make_unique<T>(a...);
        return *p;
    }
    std::unique_ptr<RecordSync> sync_;
    std::unique_ptr<tarvo::Progress> ops_;
    std::unique_ptr<CookingProgress> cooking_;
    std::unique_ptr<AchieveProgress> achieve_;
    std::unique_ptr<CampaignProgress> campaign_;
    std::unique_ptr<SignGifts> signGifts_;
};

}  // namespace tarvo::test
