/*
 * These tests drive a player record through its whole life on an in-memory store and a settable
 * clock: fresh start, reshaping of older text, saving, uploading, the choice between device and
 * server copies, and the hourly refresh cards. Stored text goes under "gdata" and is parsed by the
 * load, and the checks then read the live record through p.d(). The timed tests start the owner
 * after the load and then call update, which runs the card timer before the save and upload loops.
 * Each test or table row builds its own Progress, so no state leaks between cases.
 */
#include "ProgressFixture.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

TEST(Lifecycle, FirstStartBuildsAFreshRecordFromTheTables) {
    Progress p;
    p.sync().load();
    PlayerData::Data& d = p.d();
    EXPECT_FALSE(d.gameDay.has_value());
    ASSERT_EQ(d.countries.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(d.countries[c].menus.size(), 6u);
        for (size_t m = 0; m < 6; ++m) {
            const auto& menu = d.countries[c].menus[m];
            const size_t n = p.config->countries[c].foods[m].items.size();
            EXPECT_TRUE(menu.locked);
            EXPECT_EQ(std::vector<int>(menu.stars), std::vector<int>(n, 0));
            EXPECT_EQ(std::vector<int>(menu.fresh), std::vector<int>(n, 0));
            EXPECT_EQ(std::vector<int>(menu.gamePlayed), std::vector<int>(n, 0));
        }
    }
    ASSERT_EQ(d.props.size(), p.config->propItems.size());
    for (size_t i = 0; i < d.props.size(); ++i) {
        EXPECT_EQ(d.props[i].item, static_cast<int>(i));
        EXPECT_EQ(d.props[i].number, 0);
        // A fresh record already has items 1, 4, 5 and 6 unlocked although their counts are 0,
        // because unlocking is independent of owning any.
        EXPECT_EQ(d.props[i].unlock, i == 1 || i == 4 || i == 5 || i == 6) << i;
    }
    EXPECT_EQ(d.achieves.size(), p.config->achieves.size());
    for (const auto& a : d.achieves) EXPECT_EQ(a.status, 0);
    ASSERT_EQ(d.dishAchieves.size(), 18u);
    // The 18 entries are three countries of six dishes, so entry 7 is dish 1 of country 1. Its
    // start level lies 25 above that of entry 1, which is 3 in the reshaping test below.
    EXPECT_EQ(d.dishAchieves[7].startlevel, 25 + 3);
    ASSERT_EQ(d.upgrades.size(), 4u);
    EXPECT_EQ(d.upgrades[3].item, 3);
    EXPECT_TRUE(d.gifts.isNull());
    EXPECT_EQ(d.saveNum, 0);
}

// A stored record of an older build: one country with two dishes of two items, a fourth
// country, old achievement and prop lists.
json olderRecord() {
    // nlohmann turns a brace list into an object when each element is a two-element list starting
    // with a string, and into an array otherwise. So {3, 2} is an array of two items here, one
    // fewer than the table gives this dish.
    json menu0 = {{"giftFetched", true}, {"stars", {3, 2}},   {"fresh", {90, 40}}, {"upgrade", 1},
                  {"cooklevel", 4},      {"score", 88},       {"locked", false},   {"gamePlayed", {2, 3}}};
    // Covers the other mismatches: six stars where the table has four items, a fresh list that is
    // too short, and a null list instead of an array.
    json menu1 = {{"stars", {1, 1, 1, 1, 1, 1}}, {"fresh", {10}}, {"score", 0}, {"locked", false}, {"gamePlayed", nullptr}};
    // The lists mix entries the tables know with entries they lack: achievement 999, start level
    // 500 and prop 42. Start level 3 appears twice with different values so that the order of
    // precedence shows.
    json r = {{"name", "Veera"},
              {"countries", {{{"menus", {menu0, menu1}}}, {{"menus", json::array()}}, {{"menus", nullptr}},
                             {{"menus", {menu0}}}}},
              {"gameDay", "2026-05-01T08:00:00"},
              {"guide", {true, true}},
              {"starNum", 14},
              {"achieves", {{{"id", 103}, {"status", 2}}, {{"id", 999}, {"status", 1}}}},
              {"dishAchieves", {nullptr, {{"startlevel", 3}, {"level", 1}, {"status", 2}},
                                {{"startlevel", 3}, {"level", 2}, {"status", 3}},
                                {{"startlevel", 500}, {"level", 2}, {"status", 4}}}},
              {"props", {{{"item", 0}, {"number", 4}, {"unlock", true}}, {{"item", 3}, {"number", 2}},
                         {{"item", 42}, {"number", 9}}}},
              {"upgrades", {{{"item", 1}, {"level", 3}}}},
              {"saveNum", 12}};
    return r;
}

TEST(Lifecycle, OlderRecordIsReshapedToTheTables) {
    // The clock stands at 21:00 on the day stored in the record, so the attempt counters survive
    // and any zeros in them come from the reshaping alone.
    Progress p(makeLocalTime(2026, 5, 1, 21, 0, 0));
    p.load(olderRecord().dump());
    PlayerData::Data& d = p.d();
    ASSERT_EQ(d.countries.size(), 3u);  // the fourth country is dropped
    const auto& m0 = d.countries[0].menus[0];
    EXPECT_TRUE(m0.giftFetched);
    EXPECT_EQ(m0.score, 88);
    EXPECT_EQ(m0.cooklevel, 4);
    EXPECT_EQ(m0.upgrade, 1);
    EXPECT_FALSE(m0.locked);
    EXPECT_EQ(std::vector<int>(m0.stars), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(std::vector<int>(m0.fresh), (std::vector<int>{90, 40, 0}));
    EXPECT_EQ(std::vector<int>(m0.gamePlayed), (std::vector<int>{2, 3, 0}));  // same day: kept
    const auto& m1 = d.countries[0].menus[1];
    EXPECT_EQ(std::vector<int>(m1.stars), (std::vector<int>{1, 1, 1, 1}));  // extra items dropped
    EXPECT_EQ(std::vector<int>(m1.fresh), (std::vector<int>{10, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(m1.gamePlayed), (std::vector<int>{0, 0, 0, 0}));  // old list was null
    EXPECT_TRUE(d.countries[0].menus[2].locked);
    EXPECT_EQ(d.countries[1].menus.size(), 6u);
    EXPECT_EQ(d.countries[2].menus.size(), 6u);
    // The load restamps the game day with its own time even though the calendar day has not
    // changed.
    EXPECT_EQ(d.gameDay, "2026-05-01T21:00:00");
    EXPECT_EQ(std::vector<bool>(d.guide), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(d.name, "Veera");
    EXPECT_EQ(d.saveNum, 12);

    // Achievements follow their id; unknown ids vanish.
    ASSERT_EQ(d.achieves.size(), p.config->achieves.size());
    for (size_t k = 0; k < d.achieves.size(); ++k) {
        EXPECT_EQ(d.achieves[k].id, p.config->achieves[k].id);
        if (p.config->achieves[k].id == 103) {
            EXPECT_EQ(d.achieves[k].status, 2);
        } else {
            // The bound is 1 and not 0 because the load evaluates achievements itself and may
            // raise one to 1 from the rest of the record.
            EXPECT_LE(d.achieves[k].status, 1) << k;  // 999's status went with it
        }
    }
    // Dish achievements: the last entry with the same start level wins.
    EXPECT_EQ(d.dishAchieves[1].startlevel, 3);
    EXPECT_EQ(d.dishAchieves[1].level, 2);
    EXPECT_EQ(d.dishAchieves[1].status, 3);
    // The null at the head of the stored list yields a blank entry, and the entry with start level
    // 500 matches no dish.
    EXPECT_EQ(d.dishAchieves[0].status, 0);
    // Props: counts kept by item, fixed unlocks applied, unknown items dropped.
    ASSERT_EQ(d.props.size(), 7u);
    EXPECT_EQ(d.props[0].number, 4);
    EXPECT_TRUE(d.props[0].unlock);
    EXPECT_EQ(d.props[3].number, 2);
    // The stored entry for item 3 has no unlock flag and that reads as locked, while item 5 is
    // missing from the record altogether and is still unlocked by the fixed rule.
    EXPECT_FALSE(d.props[3].unlock);
    EXPECT_TRUE(d.props[5].unlock);
    ASSERT_EQ(d.upgrades.size(), 4u);
    EXPECT_EQ(d.upgrades[1].level, 3);
    EXPECT_EQ(d.upgrades[0].level, 0);
}

// Attempts are kept by calendar date, not by elapsed time. With the clock at 07:30 on 1 May, a
// stamp from 00:00:01 that morning keeps the stored 3, while one from 23:59:59 the evening before,
// only about seven and a half hours earlier, resets it to 0. A null or unparsable stamp counts as
// another day.
TEST(Lifecycle, AttemptCountersBelongToTheirDay) {
    struct Case {
        json gameDay;
        bool kept;
    } cases[] = {
        {"2026-05-01T00:00:01", true},
        {"2026-04-30T23:59:59", false},
        {nullptr, false},
        {"not a date", false},
    };
    for (const Case& c : cases) {
        Progress p(makeLocalTime(2026, 5, 1, 7, 30, 0));
        json r = olderRecord();
        r["gameDay"] = c.gameDay;
        p.load(r.dump());
        EXPECT_EQ(p.d().countries[0].menus[0].gamePlayed[1], c.kept ? 3 : 0) << c.gameDay;
        // The stamp is replaced in all four cases, including the unparsable one, so the next load
        // compares against a valid date.
        EXPECT_EQ(p.d().gameDay, "2026-05-01T07:30:00");
    }
}

// Short lists are padded with false, longer ones are cut after the fourth flag, and null gives
// four times false.
TEST(Lifecycle, GuideFlagsAreAlwaysFour) {
    struct Case {
        json guide;
        std::vector<bool> want;
    } cases[] = {
        {{true, false}, {true, false, false, false}},
        {{true, true, true, false, true}, {true, true, true, false}},
        {nullptr, {false, false, false, false}},
        {{false, true, false, true}, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        Progress p;
        p.load(json{{"guide", c.guide}}.dump());
        EXPECT_EQ(std::vector<bool>(p.d().guide), c.want) << c.guide;
    }
}

TEST(Lifecycle, AchievementStatusesSurviveAReorderedTable) {
    Progress p;
    // The table is reversed before load builds the RecordSync on it, so the id that was last in
    // the shipped order is now expected at index 0.
    std::reverse(p.config->achieves.begin(), p.config->achieves.end());
    const int id = p.config->achieves[0].id;
    p.load(json{{"achieves", {{{"id", id}, {"status", 2}}}}}.dump());
    EXPECT_EQ(p.d().achieves[0].id, id);
    EXPECT_EQ(p.d().achieves[0].status, 2);
}

TEST(Lifecycle, LoadReEvaluatesGrowthFromTheRecord) {
    Progress p;
    json r = olderRecord();
    r["score"] = 300;
    p.load(r.dump());
    // Thresholds are inclusive: a score of 300 satisfies a condition of 300 but not 301. The 3
    // used for "upgrade" is the level of the only entry in the record's upgrades list.
    for (size_t k = 0; k < p.d().achieves.size(); ++k) {
        const achieve& a = p.config->achieves[k];
        if (a.type == "score") {
            EXPECT_EQ(p.d().achieves[k].status, a.condition <= 300 ? 1 : 0) << a.name;
        } else if (a.type == "fooditems" && a.condition == 1) {
            EXPECT_EQ(p.d().achieves[k].status, 1);
        } else if (a.type == "upgrade") {
            EXPECT_EQ(p.d().achieves[k].status, a.condition <= 3 ? 1 : 0) << a.name;
        }
    }
}

TEST(Lifecycle, UnreadableRecordIsKeptAsideAndTheGameStartsFresh) {
    // The first text is cut off and fails as JSON. The second is well-formed but holds a string
    // where gold must be a number. Both must take the same path.
    for (const char* stored : {"{\"gold\": 12, \"countries\": [", "{\"gold\":\"many\"}"}) {
        Progress p;
        LogCapture log;
        p.load(stored);
        EXPECT_EQ(p.d().gold, 0);
        EXPECT_EQ(p.d().countries.size(), 3u);
        // The key of the copy ends in the clock's time at the load, which is the fixture's default
        // of noon.
        const std::string aside = "gdata.unreadable.2026-05-01T12:00:00";
        ASSERT_TRUE(p.prefs.values.count(aside));
        EXPECT_EQ(p.prefs.values[aside], stored);
        EXPECT_TRUE(log.contains("cannot be read"));
        // Saving now replaces the stored text; the copy stays.
        EXPECT_TRUE(p.sync().save());
        EXPECT_EQ(p.prefs.values[aside], stored);
    }
}

TEST(Lifecycle, UnreadableRecordThatCannotBeKeptAsideIsNeverOverwritten) {
    Progress p;
    p.prefs.values["gdata"] = "{broken";
    // Only writes through set fail; the broken text was put straight into the map. The load
    // therefore cannot store its copy. Writes work again before save is called, so the refusal
    // must come from what the load remembered and not from the store.
    p.prefs.failWrites = true;
    p.sync().load();
    p.prefs.failWrites = false;
    EXPECT_FALSE(p.sync().save());
    EXPECT_EQ(p.prefs.values["gdata"], "{broken");
}

// Records each upload and drops the completion callback, so an upload stays unconfirmed until the
// test calls uploadConfirmed itself.
struct FakeUploader : SaveUploader {
    void savePlayerData(std::string data, int curSaveNum, std::function<void(int)>) override {
        sent.push_back({std::move(data), curSaveNum});
    }
    std::vector<std::pair<std::string, int>> sent;
};

TEST(Lifecycle, SaveLoopsWriteTheDeviceCopyAndUploadCountedChanges) {
    Progress p;
    FakeUploader up;
    PlayerData& pd = p.owner();
    RecordSync& sync = p.sync();
    sync.uploader = &up;
    sync.load();
    // Equal counters mean the server has everything. They are set after the load, which fills the
    // record from the store.
    p.d().saveNum = 7;
    p.d().svrSaveNum = 7;
    pd.start();
    const int writesBefore = p.prefs.writes;

    for (int i = 0; i < 60; ++i) p.update(1.0 / 60);  // one second of frames
    EXPECT_GT(p.prefs.writes, writesBefore);
    std::string error;
    auto stored = PlayerData::fromText(p.prefs.values["gdata"], error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(PlayerData::toText(*stored), PlayerData::toText(p.d()));

    // Together with the second above, these 299 turns make up the full 300 s upload period, so the
    // upload loop has had its turn. It sends nothing because saveNum and svrSaveNum are both still
    // 7.
    p.d().gold = 55;  // not counted: reaches the device copy only
    for (int i = 0; i < 299; ++i) p.update(1.0);
    EXPECT_TRUE(up.sent.empty());  // 300 s have passed, but nothing counted changed
    EXPECT_NE(p.prefs.values["gdata"].find("\"gold\":55"), std::string::npos);

    p.d().saveNum += 1;  // one counted change
    for (int i = 0; i < 300; ++i) p.update(1.0);
    ASSERT_EQ(up.sent.size(), 1u);
    EXPECT_EQ(up.sent[0].second, 8);
    EXPECT_NE(up.sent[0].first.find("\"saveNum\":8"), std::string::npos);

    // Changes counted while the upload is in flight cause another upload next turn.
    p.d().saveNum += 1;
    // The confirmation names the number that was sent, not the current one. With saveNum at 9,
    // confirming 8 leaves a difference of one, so upload sends again; confirming 9 closes the gap
    // and upload returns false.
    sync.uploadConfirmed(8);
    EXPECT_EQ(p.d().svrSaveNum, 8);
    EXPECT_TRUE(sync.upload());
    EXPECT_EQ(up.sent.back().second, 9);
    sync.uploadConfirmed(9);
    EXPECT_FALSE(sync.upload());
}

TEST(Lifecycle, StartUpSyncAdoptsOnlyAStrictlyNewerServerRecord) {
    Progress p;
    FakeUploader up;
    p.sync().uploader = &up;
    p.load(json{{"saveNum", 5}, {"gold", 10}}.dump());
    PlayerData::Data server;
    server.saveNum = 5;
    server.gold = 999;
    // Equal numbers, 5 against 5, favour the device: its gold stays and its record is uploaded at
    // once. The same happens when the server has no record.
    EXPECT_FALSE(p.sync().syncWithServer(server));
    EXPECT_EQ(p.d().gold, 10);
    ASSERT_EQ(up.sent.size(), 1u);
    EXPECT_EQ(up.sent[0].second, 5);
    EXPECT_FALSE(p.sync().syncWithServer(std::nullopt));  // no record on the server yet
    EXPECT_EQ(up.sent.size(), 2u);

    server.saveNum = 6;
    EXPECT_TRUE(p.sync().syncWithServer(server));
    EXPECT_EQ(p.d().gold, 999);
    EXPECT_FALSE(p.d().countries.isNull());  // shaped to the tables as a load shapes it
    EXPECT_EQ(up.sent.size(), 2u);
}

// Played offline before the server answered: nothing is uploaded meanwhile, the server is asked
// again every 30 s, and when it answers the choice is the start-up's, with the losing copy kept.
TEST(Lifecycle, PlayedOfflineTheLateAnswerChoosesAsAtStartAndKeepsTheLosingCopy) {
    // The device holds saveNum 7, so a server copy numbered 9 wins and one numbered 6 loses.
    // keptAs is the key prefix under which the loser is stored.
    struct Case {
        int serverSaveNum;
        bool adopted;
        std::string keptAs;
    };
    for (const Case& c : {Case{9, true, "gdata.device."}, Case{6, false, "gdata.server."}}) {
        SCOPED_TRACE(c.keptAs);
        Progress p;
        FakeUploader up;
        PlayerData& pd = p.owner();
        RecordSync& sync = p.sync();
        sync.uploader = &up;
        std::vector<std::string> told;
        pd.tellPlayer = [&](const std::string& m) { told.push_back(m); };
        // svrSaveNum 3 against saveNum 7 means an upload is due from the start, so the empty list
        // checked below shows that waiting for the server holds it back.
        p.load(json{{"saveNum", 7}, {"svrSaveNum", 3}, {"gold", 10}}.dump());
        pd.start();
        int asked = 0;
        sync.askServerCopy = [&] { ++asked; };
        sync.playBeforeServerAnswers();
        for (int i = 0; i < 400; ++i) p.update(1.0);
        EXPECT_TRUE(up.sent.empty()) << "nothing is uploaded before the server's copy is known";
        EXPECT_FALSE(sync.upload());
        // 400 turns of one second hold 13 full periods of 30 s, the last ending at 390. Entering
        // offline play does not ask by itself, or the count would be 14.
        EXPECT_EQ(asked, 13);

        PlayerData::Data server;
        server.saveNum = c.serverSaveNum;
        server.gold = 999;
        EXPECT_EQ(sync.syncWithServer(server), c.adopted);
        EXPECT_FALSE(sync.awaitingServer());
        EXPECT_EQ(p.d().gold, c.adopted ? 999 : 10);
        EXPECT_EQ(up.sent.size(), c.adopted ? 0u : 1u);
        // The copy that lost is in the store beside the record, readable as a record.
        std::vector<std::string> kept;
        // The keys carry a suffix after the prefix, so they are matched by their beginning: rfind
        // with position 0 can only find the prefix at the start.
        for (const auto& [key, text] : p.prefs.values)
            if (key.rfind(c.keptAs, 0) == 0) kept.push_back(text);
        ASSERT_EQ(kept.size(), 1u);
        std::string error;
        const auto copy = PlayerData::fromText(kept[0], error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->gold, c.adopted ? 10 : 999);
        // Told once, and only when what they play was replaced.
        EXPECT_EQ(std::count(told.begin(), told.end(), PlayerData::kReplacedNotice), c.adopted ? 1 : 0);
        // Uploads go on as usual afterwards.
        p.d().saveNum += 1;
        for (int i = 0; i < 300; ++i) p.update(1.0);
        EXPECT_FALSE(up.sent.empty());
    }
}

TEST(Lifecycle, ViewsShowTheLivingRecord) {
    {
        // No owner is built in this test, so creating and destroying SaveRecord is what moves the
        // static pointers. The enclosing block ends the last record, after which they must be null
        // and not dangle.
        Progress p;
        EXPECT_EQ(PlayerData::data, &p.record.data);
        EXPECT_EQ(PlayerData::mission, &p.record.mission);
        EXPECT_EQ(PlayerData::missionCopy, &p.record.missionCopy);
        {
            SaveRecord inner;  // a record of a scope is shown while it lives, then the one before
            EXPECT_EQ(PlayerData::data, &inner.data);
        }
        EXPECT_EQ(PlayerData::data, &p.record.data);
    }
    EXPECT_EQ(PlayerData::data, nullptr);
    EXPECT_EQ(PlayerData::mission, nullptr);
}

// Refresh cards: the catch-up at load and the running timer, on a settable clock.
TEST(RefreshCards, CatchUpAtLoadAndTheRunningTimer) {
    const LocalTime now = makeLocalTime(2026, 5, 1, 12, 0, 0);
    using std::chrono::minutes;
    // afterSeconds counts from the start of the case, not from the previous step, so the steps
    // must be listed in ascending order.
    struct Step {
        int afterSeconds;
        int cards;
        std::optional<LocalTime> stamp;  // nullopt: cleared
    };
    // Each full hour since the stamp gives one card and moves the stamp on by an hour: 3 cards and
    // 160 minutes become 5 cards and 40 minutes. A stamp too far ahead is brought back, here from
    // 150 minutes to 30. While running, a record with five or more cards has its stamp cleared,
    // and one with fewer and no stamp gets the current time.
    struct Case {
        const char* what;
        int cards;
        std::optional<LocalTime> stamp;
        int cardsAtLoad;
        std::optional<LocalTime> stampAtLoad;
        std::vector<Step> steps;
    } cases[] = {
        {"3 cards, 2 h 40 min away", 3, now - minutes(160), 5, now - minutes(40), {{1, 5, std::nullopt}}},
        {"4 cards, 59 min away",
         4,
         now - minutes(59),
         4,
         now - minutes(59),
         {{59, 4, now - minutes(59)}, {60, 5, now + minutes(1)}, {61, 5, std::nullopt}}},
        {"stamp 2 h 30 min ahead", 2, now + minutes(150), 2, now + minutes(30),
         {{1, 2, now + minutes(30)}, {90 * 60, 3, now + minutes(90)}}},
        {"no stamp, 5 cards", 5, std::nullopt, 5, std::nullopt, {{1, 5, std::nullopt}}},
        {"no stamp, 1 card", 1, std::nullopt, 1, std::nullopt, {{1, 1, now + std::chrono::seconds(1)}}},
        // Cards won beyond five while the timer ran are never taken away by the catch-up.
        {"7 cards, stale stamp", 7, now - minutes(300), 7, now, {{1, 7, std::nullopt}}},
    };
    for (const Case& c : cases) {
        Progress p(now);
        json r = {{"props", {{{"item", 6}, {"number", c.cards}}}}};
        r["propStoreTime"] = c.stamp ? json(formatDateTime(*c.stamp)) : json(nullptr);
        p.load(r.dump());
        // Converts the stored text back to a time, keeping a cleared stamp as nullopt, so that it
        // compares directly with the table's values.
        auto stampOf = [&]() -> std::optional<LocalTime> {
            if (!p.d().propStoreTime) return std::nullopt;
            return parseDateTime(*p.d().propStoreTime);
        };
        EXPECT_EQ(p.d().props[6].number, c.cardsAtLoad) << c.what;
        EXPECT_EQ(stampOf(), c.stampAtLoad) << c.what;
        p.owner().start();
        int elapsed = 0;
        for (const Step& s : c.steps) {
            while (elapsed < s.afterSeconds) {
                // Long quiet stretches pass in one frame; the last minute goes second by second.
                const int gap = s.afterSeconds - elapsed;
                // For the step at 90 minutes, reached from second 1, the gap is 5399 s: one frame
                // of 5339 s leads to second 5340, then 60 single seconds follow. The long frame
                // ends 59 minutes after the stamp, so the card falls due in a one-second frame.
                const int dt = gap > 120 ? gap - 60 : 1;
                // The clock moves before the update, because the timer compares the stamp with the
                // clock's time.
                p.clock.advance(dt);
                p.update(dt);
                elapsed += dt;
            }
            EXPECT_EQ(p.d().props[6].number, s.cards) << c.what << " after " << s.afterSeconds << " s";
            EXPECT_EQ(stampOf(), s.stamp) << c.what << " after " << s.afterSeconds << " s";
        }
    }
}

}  // namespace
}  // namespace tarvo::test
