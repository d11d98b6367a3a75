// The save record's reader and the load's corrections: any stored text is read, reshaped to the
// shipped tables and corrected, played on (a level-up check and a few payments) and written;
// what is written must read back to the same text.
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryPrefsStore.h"
#include "platform/Settings.h"
#include "progress/Config.h"
#include "progress/GameRecord.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace tarvo;

namespace {

std::unique_ptr<Config> config;
const LocalTime kNow = makeLocalTime(2026, 5, 1, 12);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::setSink([](LogLevel, std::string_view) {});
    std::string error;
    Settings settings;
    config = Config::load(TARVO_FUZZ_DATA_DIR, 100, settings, kNow, error);
    if (!config) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto d = PlayerData::fromText(text, error)) {
        // Whatever was read writes and reads back unchanged.
        const std::string once = PlayerData::toText(*d);
        auto again = PlayerData::fromText(once, error);
        if (!again || PlayerData::toText(*again) != once) std::abort();
    }

    MemoryPrefsStore store;
    store.values[PlayerData::kSaveKey] = text;
    ManualClock clock(kNow);
    GameRecord game(*config, store, clock);
    game.sync.load();
    game.owner.start();
    game.progress.updatePlayerLevel();
    const PlayerData::Data& d = game.record.data;
    // Counts never go below 0 after the corrections, and payments never wrap.
    if (d.gold < 0 || d.tips < 0 || d.starNum < 0) std::abort();
    for (const auto& p : d.props)
        if (p.number < 0) std::abort();
    game.progress.addBundles(3);
    for (size_t k = 0; k < d.achieves.size(); ++k)
        if (game.achieve.beginGrowthClaim(int(k))) game.achieve.completeGrowthClaim(int(k));
    for (int dish = 0; dish < int(d.dishAchieves.size()); ++dish)
        if (int tier = AchieveProgress::dishClaimTier(d, dish); tier && game.achieve.beginDishClaim(dish))
            game.achieve.completeDishClaim(dish, tier);
    if (d.gold < 0) std::abort();
    game.progress.update(1.0);
    game.sync.update(1.0);
    game.progress.refreshCardStep();
    if (!game.sync.save()) std::abort();
    const std::string saved = store.values[PlayerData::kSaveKey];
    if (!PlayerData::fromText(saved, error)) std::abort();
    return 0;
}
