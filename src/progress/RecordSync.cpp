/*
 * Moves the player's record between the device's store, memory and the server. A loaded record and
 * an adopted server copy pass through the same shapeToConfig(), so the rest of the game finds
 * lists that match the tables. saveNum decides which copy wins and svrSaveNum holds the number the
 * server last confirmed; their difference is what upload() acts on. Two flags hold writes back:
 * deviceSaveBlocked_ stops device saves after an unreadable store, awaitingServer_ stops timed
 * uploads until the start-up's choice is made. load() comes before syncWithServer(), which
 * compares against the record in memory, and update() then drives both timers.
 */
#include "progress/RecordSync.h"

#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "progress/AchieveProgress.h"
#include "progress/Config.h"
#include "progress/SaveRecord.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarvo {

namespace {
using Data = PlayerData::Data;
using Country = PlayerData::Country;
using Menu = PlayerData::Menu;
using PlayerAchieve = PlayerData::PlayerAchieve;
using DishAchieve = PlayerData::DishAchieve;
using Prop = PlayerData::Prop;
using Upgrade = PlayerData::Upgrade;
}  // namespace

RecordSync::RecordSync(SaveRecord& record, const Config& config, PrefsStore& prefs, Clock& clock, PlayerData& owner)
    : record_(record), config_(config), prefs_(prefs), clock_(clock), owner_(owner) {}

// ---------------------------------------------------------------------------------------------
// The device's copy

void RecordSync::load() {
    std::string text;
    const PrefsRead stored = prefs_.read(PlayerData::kSaveKey);
    // Three outcomes lead to the same parsing below: a failed read and a missing record both go on
    // with the text of a default record, but only the failed read blocks device saves. No method
    // here lifts that block again.
    if (stored.status == PrefsRead::Status::Failed) {
        // Not the same as no record: nothing may overwrite what might still be read later.
        deviceSaveBlocked_ = true;
        Log::error("PlayerData: the stored record cannot be read from the store (" + stored.error +
                   "); playing on a fresh record without saving it");
        owner_.notify(std::string(PlayerData::kUnreadableNotice) + " " + PlayerData::kNotSavedNotice);
        text = PlayerData::toText(Data{});
    } else if (stored.status == PrefsRead::Status::Found) {
        text = stored.value;
    } else {
        text = PlayerData::toText(Data{});
    }
    std::string error;
    std::optional<Data> loaded = PlayerData::fromText(text, error);
    // An error can come with a record (parts were unreadable) or without one (nothing usable).
    // Both cases put the full original text aside, because the save one second into play would
    // replace it under the main key.
    if (!loaded || !error.empty()) {
        // Keep the stored text aside before anything can overwrite it.
        const std::string aside = std::string(PlayerData::kSaveKey) + ".unreadable." + formatDateTime(clock_.now());
        const bool kept = prefs_.set(aside, text);
        if (!loaded) {
            Log::error("PlayerData: the stored record cannot be read (" + error + ")");
            loaded = Data{};
        } else {
            Log::error("PlayerData: parts of the stored record cannot be read (" + error + ")");
        }
        if (kept) {
            Log::error("PlayerData: kept the stored text under \"" + aside + "\"");
            owner_.notify(PlayerData::kUnreadableNotice);
        } else {
            // Without a copy under the other key, the main key still holds the only original text,
            // so saving stays off for this run.
            deviceSaveBlocked_ = true;
            Log::error("PlayerData: the stored text could not be kept aside; playing on without overwriting it");
            owner_.notify(std::string(PlayerData::kUnreadableNotice) + " " + PlayerData::kNotSavedNotice);
        }
    }
    record_.data = std::move(*loaded);
    shapeToConfig();
    const Data& d = record_.data;
    Log::info("PlayerData: record loaded (saveNum " + std::to_string(d.saveNum) + ", level " +
              std::to_string(d.playerLevel) + ", stars " + std::to_string(d.starNum) + ")");
}

// Rebuilds each list to the length and order the tables give, then carries old values over. The
// order counts: negative counts are cleared before the achievement steps run on them, and
// correctProps() rebuilds the props before the refresh-card catch-up indexes them.
void RecordSync::shapeToConfig() {
    Data& d = record_.data;
    const NullableList<Country> oldCountries = d.countries;

    // Guide flags: always four, the old ones kept where both have them.
    if (d.guide.isNull() || d.guide.size() != 4) {
        // Flags keep their position: a stored {true, true} becomes {true, true, false, false}, and
        // a list of six loses its last two.
        NullableList<bool> g(4, false);
        for (size_t i = 0; i < 4 && i < d.guide.size(); ++i) g[i] = d.guide[i];
        d.guide = std::move(g);
    }
    // Story flags likewise (the record keeps one per story).
    if (d.plot.isNull() || d.plot.size() != 3) {
        NullableList<bool> p(3, false);
        for (size_t i = 0; i < 3 && i < d.plot.size(); ++i) p[i] = d.plot[i];
        d.plot = std::move(p);
    }

    // Countries shaped to the configuration.
    NullableList<Country> countries;
    for (const CfgCountry& cc : config_.countries) {
        Country c;
        for (const CfgFood& f : cc.foods) {
            Menu m;
            // A dish the old record doesn't know stays locked, with zeros for every item. The
            // three item lists share one length, which the copying below relies on when it writes
            // fresh with an index checked against stars.
            m.locked = true;
            m.stars = std::vector<int>(f.items.size(), 0);
            m.fresh = std::vector<int>(f.items.size(), 0);
            m.gamePlayed = std::vector<int>(f.items.size(), 0);
            c.menus.push_back(std::move(m));
        }
        countries.push_back(std::move(c));
    }

    if (!oldCountries.isNull()) {
        auto eachMenu = [&](auto fn) {
            // Dishes are matched by position, not by an identifier, and only where both sides have
            // an entry. With three countries in the tables and two in the record, the third keeps
            // its defaults; entries beyond the tables are dropped. Reordering the tables would
            // therefore hand a dish's progress to its neighbour.
            for (size_t c = 0; c < countries.size() && c < oldCountries.size(); ++c) {
                const auto& oldMenus = oldCountries[c].menus;
                for (size_t m = 0; m < countries[c].menus.size() && m < oldMenus.size(); ++m)
                    fn(countries[c].menus[m], oldMenus[m]);
            }
        };
        auto copyItems = [](NullableList<int>& to, const NullableList<int>& from) {
            for (size_t k = 0; k < to.size() && k < from.size(); ++k) to[k] = from[k];
        };
        eachMenu([&](Menu& n, const Menu& o) {
            n.giftFetched = o.giftFetched;
            n.score = o.score;
            n.upgrade = o.upgrade;
            n.cooklevel = o.cooklevel;
            n.locked = o.locked;
            // Items are copied while below both lengths of stars.
            for (size_t k = 0; k < n.stars.size() && k < o.stars.size(); ++k) {
                n.stars[k] = o.stars[k];
                // The stored freshness list may be shorter than the stars; the missing entries
                // stay 0.
                if (k < o.fresh.size()) n.fresh[k] = o.fresh[k];
            }
        });
        const LocalTime now = clock_.now();
        std::optional<LocalTime> day;
        if (d.gameDay) day = parseDateTime(*d.gameDay);
        if (d.gameDay && !day) Log::warn("PlayerData: gameDay \"" + *d.gameDay + "\" is not a date-time; attempts reset");
        // Attempts used carry over only within the same day. On another day, or with no readable
        // gameDay, the zeros set above stand, which gives the player the day's attempts afresh.
        if (day && PlayerData::isOneDay(now, *day)) {
            eachMenu([&](Menu& n, const Menu& o) {
                if (!o.gamePlayed.isNull()) copyItems(n.gamePlayed, o.gamePlayed);
            });
        }
        // Stamped even when the attempts were kept, so the next load compares with this one. A
        // record without a country list skips this and keeps its gameDay.
        d.gameDay = formatDateTime(now);
    }
    d.countries = std::move(countries);

    correctCounts();
    correctGrowthAchieves();
    correctDishAchieves();
    correctProps();
    correctUpgrades();
}

void RecordSync::correctCounts() {
    Data& d = record_.data;
    // Takes the field by reference and changes only negative values: -3 becomes 0 with a warning,
    // 5 stays as it is.
    auto count = [](int& v, const std::string& name) {
        if (v >= 0) return;
        Log::warn("PlayerData: " + name + " is " + std::to_string(v) + " in the stored record; counted as 0");
        v = 0;
    };
    for (auto [v, name] : {std::pair<int*, const char*>{&d.tips, "tips"}, {&d.starNum, "starNum"},
                           {&d.crownNum, "crownNum"}, {&d.gold, "gold"}, {&d.signNum, "signNum"},
                           {&d.goldPurchase, "goldPurchase"}, {&d.score, "score"}, {&d.saveNum, "saveNum"},
                           {&d.svrSaveNum, "svrSaveNum"}, {&d.activeLevel, "activeLevel"}})
        count(*v, name);
    for (size_t c = 0; c < d.countries.size(); ++c)
        for (size_t m = 0; m < d.countries[c].menus.size(); ++m) {
            Menu& menu = d.countries[c].menus[m];
            const std::string at = "countries[" + std::to_string(c) + "].menus[" + std::to_string(m) + "].";
            count(menu.score, at + "score");
            count(menu.upgrade, at + "upgrade");
            count(menu.cooklevel, at + "cooklevel");
        }
    for (size_t i = 0; i < d.props.size(); ++i) count(d.props[i].number, "props[" + std::to_string(i) + "].number");
    for (size_t i = 0; i < d.upgrades.size(); ++i)
        count(d.upgrades[i].level, "upgrades[" + std::to_string(i) + "].level");
}

// Keeps one entry per achievement of the tables, in their order. If the record holds an id twice,
// the first entry wins; ids the tables lack are dropped.
void RecordSync::correctGrowthAchieves() {
    Data& d = record_.data;
    NullableList<PlayerAchieve> fresh;
    for (const achieve& a : config_.achieves) {
        PlayerAchieve p{a.id, 0};
        for (const PlayerAchieve& o : d.achieves)
            if (o.id == a.id) {
                p.status = o.status;
                break;
            }
        fresh.push_back(p);
    }
    d.achieves = std::move(fresh);
    using G = AchieveProgress::Growth;
    // Growth::Upgrade is not in this list: correctUpgrades() runs it once the upgrade levels have
    // been rebuilt.
    for (G type : {G::Foods, G::FoodItems, G::FoodQuality, G::Score, G::HrdLevel, G::ItyHrdLevel, G::JpnHrdLevel,
                   G::FranceHrdLevel, G::ItyHrdStarLevel, G::JpnHrdStarLevel, G::FranceHrdStarLevel})
        AchieveProgress::updateGrowth(config_, d, type);
}

// Entries are matched by the dish's start level, so they survive a change in dish order. There is
// no break here: of two stored entries with the same start level, the last one wins.
void RecordSync::correctDishAchieves() {
    Data& d = record_.data;
    NullableList<DishAchieve> fresh;
    for (const CfgCountry& c : config_.countries)
        for (const CfgFood& f : c.foods) {
            DishAchieve n{0, 0, f.startLevel};
            for (const DishAchieve& o : d.dishAchieves)
                if (o.startlevel == n.startlevel) {
                    n.level = o.level;
                    n.status = o.status;
                }
            fresh.push_back(n);
        }
    d.dishAchieves = std::move(fresh);
}

void RecordSync::correctProps() {
    Data& d = record_.data;
    NullableList<Prop> fresh;
    for (size_t i = 0; i < config_.propItems.size(); ++i) {
        // The item number equals the index in the list, which lets other code reach a prop as
        // props[item].
        Prop p{static_cast<int>(i), 0, false};
        for (const Prop& o : d.props)
            if (o.item == p.item) {
                p.number = o.number;
                p.unlock = o.unlock;
            }
        fresh.push_back(p);
    }
    // These four count as unlocked whatever the record says; the bound guards against a shorter
    // table.
    for (int i : {PlayerData::kSalt, PlayerData::kMarrow, PlayerData::kUpgradeCard, PlayerData::kRefreshCard})
        if (i < static_cast<int>(fresh.size())) fresh[i].unlock = true;
    d.props = std::move(fresh);
    refreshCardCatchUp();
}

// Rebuilds one entry per cooker upgrade at level 0 before copying stored levels. It runs after
// correctGrowthAchieves(), so the achievement update at the end works on the rebuilt achievement
// list.
void RecordSync::correctUpgrades() {
    Data& d = record_.data;
    NullableList<Upgrade> fresh;
    for (size_t i = 0; i < config_.cookerUpgrade.size(); ++i) {
        Upgrade u{static_cast<int>(i), 0};
        for (const Upgrade& o : d.upgrades)
            if (o.item == u.item) u.level = o.level;
        fresh.push_back(u);
    }
    d.upgrades = std::move(fresh);
    AchieveProgress::updateGrowth(config_, d, AchieveProgress::Growth::Upgrade);
}

// ---------------------------------------------------------------------------------------------
// Refresh cards

void RecordSync::refreshCardCatchUp() {
    Data& d = record_.data;
    // No stamp means the timer isn't running, so there is nothing to catch up.
    if (!d.propStoreTime || d.propStoreTime->empty() || d.props.size() <= PlayerData::kRefreshCard) return;
    const auto stamp = parseDateTime(*d.propStoreTime);
    if (!stamp) {
        Log::warn("PlayerData: refresh-card stamp \"" + *d.propStoreTime + "\" is not a date-time; timer restarted");
        d.propStoreTime.reset();
        return;
    }
    // Whole hours, cut toward zero: 2 h 40 min gives 2. A stamp later than the clock gives 0 or a
    // negative number, which adds no cards.
    const auto h = std::chrono::duration_cast<std::chrono::hours>(clock_.now() - *stamp).count();
    // The inner min stops regeneration at the cap and the outer max protects a larger stock: with
    // three cards above the cap, min yields the cap and max restores the three.
    int& cards = d.props[PlayerData::kRefreshCard].number;
    // Cards held beyond the regeneration cap (bought or won) are never taken away.
    if (h >= 1) cards = std::max(cards, static_cast<int>(std::min<long long>(cards + h, PlayerData::kMaxRegeneratedCards)));
    // Moves the stamp by the hours counted rather than to now, so the remainder isn't lost: stamp
    // 10:00 and clock 12:40 give 12:00, and the next card is due at 13:00. Hours spent at the cap
    // are used up too, not banked.
    d.propStoreTime = formatDateTime(*stamp + std::chrono::hours(h));
}

bool RecordSync::save() {
    if (deviceSaveBlocked_) return false;
    const bool ok = prefs_.set(PlayerData::kSaveKey, PlayerData::toText(record_.data));
    // The player hears once when saving stops working, and again only after it worked meanwhile.
    if (!ok && !saveFailureTold_) {
        Log::error("PlayerData: the record cannot be saved on this device");
        owner_.notify(PlayerData::kNotSavedNotice);
    }
    saveFailureTold_ = !ok;
    return ok;
}

void RecordSync::reportUnreadable(const std::string& why) {
    Log::error("PlayerData: progress could not be read (" + why + ")");
    owner_.notify(PlayerData::kUnreadableNotice);
}

// True means the record was handed to the uploader, not that it arrived; svrSaveNum moves only
// when the confirmation comes back.
bool RecordSync::upload() {
    Data& d = record_.data;
    if (awaitingServer_ || d.svrSaveNum >= d.saveNum) return false;
    if (!uploader) return false;
    Log::info("StartsavePlayerData");
    send(d);
    return true;
}

// Takes the number that was sent, not the current one. If 7 was sent and play reached 8 meanwhile,
// svrSaveNum becomes 7 and the next upload still goes out.
void RecordSync::uploadConfirmed(int curSaveNum) {
    record_.data.svrSaveNum = curSaveNum;
}

bool RecordSync::syncWithServerText(std::string_view text) {
    std::string error;
    std::optional<Data> server = PlayerData::fromText(text, error);
    // A record read only in part counts as unreadable here, since adopting it would replace the
    // device's values with incomplete ones.
    if (server && error.empty()) return syncWithServer(server);
    const std::string aside = std::string(PlayerData::kSaveKey) + ".server-unreadable." + formatDateTime(clock_.now());
    const bool kept = prefs_.set(aside, std::string(text));
    Log::error("PlayerData: the server's record cannot be read (" + error + "); the device's record is kept" +
               (kept ? ", the server's text under \"" + aside + "\"" : ", the server's text could not be kept aside"));
    if (!serverCopyTold_) {
        serverCopyTold_ = true;
        owner_.notify(PlayerData::kServerUnreadableNotice);
    }
    // Passing no record makes the device's copy win and, with an uploader set, sends it to the
    // server.
    return syncWithServer(std::nullopt);
}

// Returns true when the server's record replaced the one in memory. The server wins only with a
// strictly higher saveNum: 12 against 9 is adopted, 9 against 9 keeps the device's record.
bool RecordSync::syncWithServer(const std::optional<Data>& server) {
    Data& d = record_.data;
    // Read before the flag is cleared, because both branches below need to know whether play went
    // on without an answer.
    const bool playedOffline = awaitingServer_;
    awaitingServer_ = false;  // this is the start-up's choice: uploads resume after it
    if (server && server->saveNum > d.saveNum) {
        Log::info("PlayerData: the server's record is newer (saveNum " + std::to_string(server->saveNum) + " > " +
                  std::to_string(d.saveNum) + "); adopted");
        // Played offline meanwhile, the device's copy holds progress of its own: kept, never dropped.
        if (playedOffline && keepAside("device", d)) owner_.notify(PlayerData::kReplacedNotice);
        // d is the live record, so its copy has to be put aside before this assignment.
        d = *server;
        // A copy written by another version of the tables gets the same reshaping as a load.
        shapeToConfig();
        return true;
    }
    if (server && playedOffline) keepAside("server", *server);
    // Sent without comparing saveNum and svrSaveNum, unlike upload().
    if (uploader) send(d);
    return false;
}

void RecordSync::playBeforeServerAnswers() {
    Log::info("PlayerData: playing the device's record before the server answers; uploads wait for it");
    awaitingServer_ = true;
    // Starts the retry interval from zero, so the first repeated question comes a full
    // kAwaitRetrySeconds later.
    serverTimer_ = 0;
}

// Ends the wait without choosing between records; does nothing when no wait is on.
void RecordSync::serverAnswered() {
    if (!awaitingServer_) return;
    Log::info("PlayerData: the server answered; uploads resume");
    awaitingServer_ = false;
}

// The time in the key separates copies kept at different times. The result tells the caller
// whether the store took the copy.
bool RecordSync::keepAside(const std::string& whose, const Data& copy) {
    const std::string key = std::string(PlayerData::kSaveKey) + "." + whose + "." + formatDateTime(clock_.now());
    const bool kept = prefs_.set(key, PlayerData::toText(copy));
    if (kept)
        Log::info("PlayerData: the " + whose + "'s copy (saveNum " + std::to_string(copy.saveNum) + ") kept under \"" +
                  key + "\"");
    else
        Log::error("PlayerData: the " + whose + "'s copy could not be kept under \"" + key + "\"");
    return kept;
}

// ---------------------------------------------------------------------------------------------
// Player level and gifts

void RecordSync::send(const Data& d) {
    // Callers check that uploader is set before coming here. The callback captures this object, so
    // it must still exist when the confirmation arrives.
    uploader->savePlayerData(PlayerData::toText(d), d.saveNum, [this](int sent) { uploadConfirmed(sent); });
}

// ---------------------------------------------------------------------------------------------
// Loops

void RecordSync::update(double dt) {
    // Neither timer advances before the owner has started, so a record that isn't loaded yet can't
    // be written from here.
    if (!owner_.started()) return;
    saveTimer_ += dt;
    serverTimer_ += dt;
    if (saveTimer_ >= 1.0) {
        saveTimer_ = 0;
        save();
    }
    // Both branches share serverTimer_: while waiting it paces the questions to the server,
    // otherwise it triggers an upload attempt every 300 seconds.
    if (awaitingServer_) {
        // The upload waits for the start-up's choice; meanwhile the server is asked again.
        if (serverTimer_ >= kAwaitRetrySeconds) {
            serverTimer_ = 0;
            if (askServerCopy) askServerCopy();
        }
    } else if (serverTimer_ >= 300.0) {
        serverTimer_ = 0;
        upload();
    }
}

}  // namespace tarvo
