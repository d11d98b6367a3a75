#pragma once
// Shared pieces of the progress tests: an in-memory preferences store, the shipped tables, and a
// settable clock.

#include "progress/RecordEdit.h"
#include "platform/Clock.h"
#include "platform/MemoryPrefsStore.h"
#include "platform/Settings.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"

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

// A configuration, store, clock and owner, as the game's root object wires them.
struct Progress {
    explicit Progress(LocalTime now = makeLocalTime(2026, 5, 1, 12, 0, 0)) : clock(now), config(shippedConfig(now)) {
    }
    PlayerData& owner() {
        if (!pd) {
            pd = std::make_unique<PlayerData>(*config, prefs, clock);
            config->playerdata = pd.get();
        }
        return *pd;
    }
    PlayerData& load(const std::string& stored) {
        prefs.values["gdata"] = stored;
        owner().init();
        return *pd;
    }
    PlayerData::Data& d() { return RecordEdit::data(); }

    ManualClock clock;
    MemoryPrefsStore prefs;
    std::unique_ptr<Config> config;
    std::unique_ptr<PlayerData> pd;
};

}  // namespace tarvo::test
