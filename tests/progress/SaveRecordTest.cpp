/*
 * Pins down the JSON text in which a player's record is saved. Tests that start from a record
 * check what PlayerData::toText writes: member order, nulls and defaults. Tests that start from a
 * text check how PlayerData::fromText treats absent, null, unknown and wrongly typed members. The
 * result is empty when a text is refused as a whole; trouble with single members is reported
 * through the error string, beside a usable record.
 */
#include "progress/PlayerData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

namespace tarvo::test {
namespace {

using json = nlohmann::json;
using Data = PlayerData::Data;

TEST(SaveRecord, FreshRecordRoundTripsWithItsDefaults) {
    const std::string text = PlayerData::toText(Data{});
    const json j = json::parse(text);
    EXPECT_TRUE(j["name"].is_null());
    EXPECT_TRUE(j["countries"].is_null());
    EXPECT_TRUE(j["props"].is_null());
    EXPECT_TRUE(j["gifts"].is_null());
    EXPECT_TRUE(j["gameDay"].is_null());
    // Unlike gameDay, which holds optional text, this member is a time value, so an unset day is
    // written as the minimum time and must read back as minLocalTime().
    EXPECT_EQ(j["lastActiveDay"], "0001-01-01T00:00:00");

    std::string error;
    auto d = PlayerData::fromText(text, error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->musicOn && d->effectOn && d->shakeOn);
    EXPECT_EQ(d->playerLevel, 1);
    EXPECT_EQ(std::vector<bool>(d->guide), std::vector<bool>(4, false));
    EXPECT_EQ(std::vector<bool>(d->plot), std::vector<bool>(3, false));
    EXPECT_TRUE(d->countries.isNull());
    EXPECT_FALSE(d->name.has_value());
    EXPECT_EQ(d->lastActiveDay, minLocalTime());
}

TEST(SaveRecord, MembersAreWrittenInDeclaredOrder) {
    Data d;
    // countries and gifts start out null and would be written as plain null; one default element
    // in each brings the nested objects into the text.
    d.countries.push_back({});
    d.countries[0].menus.push_back({});
    d.gifts.push_back({});
    const std::string text = PlayerData::toText(d);
    const char* order[] = {"name",          "gender",       "tips",          "preSelCountry", "preSelMenu",
                           "preSelMenuItem", "preSelCountryCopy", "preSelMenuCopy", "preSelMenuItemCopy", "musicOn",
                           "effectOn",      "shakeOn",      "countries",     "gameDay",       "starNum",
                           "crownNum",      "guide",        "playerLevel",   "achieves",      "dishAchieves",
                           "props",         "upgrades",     "gold",          "signDay",       "signNum",
                           "gifts",         "goldPurchase", "score",         "saveNum",       "svrSaveNum",
                           "active",        "activeLevel",  "activeReceive", "lastActiveDay", "plot",
                           "propStoreTime"};
    // The default json type sorts members by name; ordered_json keeps them in the order of the
    // text, which is what is compared here.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(order), std::end(order)));
    EXPECT_EQ(text.rfind("{\"name\":", 0), 0u);
    // Matching the raw text also fixes the spacing, spellings such as cooklevel, and that a menu's
    // empty lists are written as [] rather than null.
    EXPECT_NE(text.find("\"menus\":[{\"giftFetched\":false,\"stars\":[],\"fresh\":[],\"upgrade\":0,\"cooklevel\":0,"
                        "\"score\":0,\"locked\":true,\"gamePlayed\":[]}]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"gifts\":[{\"type\":null,\"number\":0,\"item\":0}]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"propStoreTime\":null}"), std::string::npos);
}

TEST(SaveRecord, ReadingSetsOnlyWhatIsPresentInAnyOrder) {
    std::string error;
    auto d = PlayerData::fromText(
        R"({"propStoreTime":"2026-03-04T05:06:07","gold":250,"guide":null,"name":"Aino",
            "countries":[{"menus":[{"stars":[3,1],"score":77,"gamePlayed":null}]}],
            "lastActiveDay":"2025-12-24T18:30:00","unknownFutureField":{"x":1}})",
        error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->musicOn);  // absent: default
    EXPECT_EQ(d->gold, 250);
    EXPECT_TRUE(d->guide.isNull());  // repaired only by the load step
    EXPECT_EQ(d->name, "Aino");
    EXPECT_EQ(d->propStoreTime, "2026-03-04T05:06:07");
    EXPECT_EQ(d->lastActiveDay, makeLocalTime(2025, 12, 24, 18, 30, 0));
    ASSERT_EQ(d->countries.size(), 1u);
    const PlayerData::Menu& m = d->countries[0].menus[0];
    EXPECT_EQ(std::vector<int>(m.stars), (std::vector<int>{3, 1}));
    EXPECT_EQ(m.score, 77);
    EXPECT_TRUE(m.locked);  // default of a menu
    // A list given as null becomes null, while the absent fresh keeps its default, an empty list
    // that isNull() tells apart from null.
    EXPECT_TRUE(m.gamePlayed.isNull());
    EXPECT_FALSE(m.fresh.isNull());

    // Writing what was read and reading it again changes nothing.
    const std::string once = PlayerData::toText(*d);
    auto again = PlayerData::fromText(once, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(PlayerData::toText(*again), once);
}

TEST(SaveRecord, AMemberOfTheWrongTypeKeepsItsDefaultAndTheRestIsRead) {
    // A member can be wrong in more than its JSON type: 1 is no bool, 1.5 and 99999999999 do not
    // fit their integers, and null is refused for playerLevel although a list accepts it.
    struct Case {
        const char* text;
        const char* member;
        std::function<bool(const Data&)> kept;  // the member's default, and the sibling read
    } cases[] = {
        {R"({"gold":"lots","tips":4})", "record.gold", [](const Data& d) { return d.gold == 0 && d.tips == 4; }},
        {R"({"musicOn":1,"tips":4})", "record.musicOn", [](const Data& d) { return d.musicOn && d.tips == 4; }},
        {R"({"name":5,"tips":4})", "record.name", [](const Data& d) { return !d.name && d.tips == 4; }},
        {R"({"countries":{},"tips":4})", "record.countries",
         [](const Data& d) { return d.countries.isNull() && d.tips == 4; }},
        {R"({"countries":[{"menus":[{"stars":[1,"x",3],"score":9}]}]})", "record.countries[0].menus[0].stars[1]",
         [](const Data& d) {
             // The bad element becomes 0 but keeps its place, so [1,"x",3] gives {1,0,3} and the
             // last star stays at index 2; dropping it would shift the later stars.
             const auto& m = d.countries[0].menus[0];
             return std::vector<int>(m.stars) == std::vector<int>{1, 0, 3} && m.score == 9;
         }},
        {R"({"props":[{"item":0,"number":1.5},{"item":2,"number":6}]})", "record.props[0].number",
         [](const Data& d) { return d.props.size() == 2 && d.props[0].number == 0 && d.props[1].number == 6; }},
        {R"({"saveNum":99999999999,"gold":5})", "record.saveNum",
         [](const Data& d) { return d.saveNum == 0 && d.gold == 5; }},
        {R"({"lastActiveDay":"yesterday","gold":5})", "record.lastActiveDay",
         [](const Data& d) { return d.lastActiveDay == minLocalTime() && d.gold == 5; }},
        {R"({"gifts":[7,{"number":2}]})", "record.gifts[0]",
         [](const Data& d) { return d.gifts.size() == 2 && d.gifts[0].number == 0 && d.gifts[1].number == 2; }},
        {R"({"playerLevel":null,"gold":5})", "record.playerLevel",
         [](const Data& d) { return d.playerLevel == 1 && d.gold == 5; }},
    };
    for (const Case& c : cases) {
        std::string error;
        auto d = PlayerData::fromText(c.text, error);
        ASSERT_TRUE(d) << c.text;
        // error is filled although the read succeeds, so a caller has to look at it separately
        // from the result. The path leads to the exact element, with indices counted from 0.
        EXPECT_NE(error.find(c.member), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(c.kept(*d)) << c.text;
    }
    // Every wrong member is named.
    std::string error;
    ASSERT_TRUE(PlayerData::fromText(R"({"gold":"x","tips":"y","score":3})", error));
    EXPECT_NE(error.find("record.gold"), std::string::npos);
    EXPECT_NE(error.find("record.tips"), std::string::npos);
    // Only a text that is no JSON object is refused as a whole.
    EXPECT_FALSE(PlayerData::fromText("{\"gold\":", error));
    EXPECT_FALSE(PlayerData::fromText("[1,2]", error));
    // Well-formed JSON, but 100000 arrays deep: it has to come back as refused instead of
    // exhausting the stack.
    EXPECT_FALSE(PlayerData::fromText(std::string(100000, '[') + std::string(100000, ']'), error));
    // An integral number written as a float is still an integer.
    auto d = PlayerData::fromText(R"({"gold":3.0})", error);
    ASSERT_TRUE(d) << error;
    // The same string held record.gold and record.tips after an earlier call, so finding it empty
    // also shows that old messages do not linger.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(d->gold, 3);
}

TEST(SaveRecord, DateTimeTextReadsBackToTheSecond) {
    // Chosen so that a small shift shows: one hour more would give 00:59:58 on 1 March, and lost
    // seconds would turn 58 into 0.
    const LocalTime t = makeLocalTime(2027, 2, 28, 23, 59, 58);
    Data d;
    // gameDay stores text that the caller has formatted, lastActiveDay a time that toText formats
    // itself; both routes must lead back to the same value.
    d.gameDay = formatDateTime(t);
    d.lastActiveDay = t;
    std::string error;
    auto back = PlayerData::fromText(PlayerData::toText(d), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(parseDateTime(*back->gameDay), t);
    EXPECT_EQ(back->lastActiveDay, t);
}

}  // namespace
}  // namespace tarvo::test
