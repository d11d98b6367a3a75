#include "progress/PlayerData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(order), std::end(order)));
    EXPECT_EQ(text.rfind("{\"name\":", 0), 0u);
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
    EXPECT_TRUE(m.gamePlayed.isNull());
    EXPECT_FALSE(m.fresh.isNull());

    // Writing what was read and reading it again changes nothing.
    const std::string once = PlayerData::toText(*d);
    auto again = PlayerData::fromText(once, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(PlayerData::toText(*again), once);
}

TEST(SaveRecord, WrongTypesRejectTheWholeText) {
    struct Case {
        const char* text;
        const char* member;
    } cases[] = {
        {R"({"gold":"lots"})", "record.gold"},
        {R"({"musicOn":1})", "record.musicOn"},
        {R"({"name":5})", "record.name"},
        {R"({"countries":{}})", "record.countries"},
        {R"({"countries":[{"menus":[{"stars":[1,"x"]}]}]})", "record.countries[0].menus[0].stars[1]"},
        {R"({"props":[{"item":0,"number":1.5}]})", "record.props[0].number"},
        {R"({"saveNum":99999999999})", "record.saveNum"},
        {R"({"lastActiveDay":"yesterday"})", "record.lastActiveDay"},
        {R"({"gifts":[7]})", "record.gifts[0]"},
        {R"({"playerLevel":null})", "record.playerLevel"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayerData::fromText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.member), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(PlayerData::fromText("{\"gold\":", error));
    EXPECT_FALSE(PlayerData::fromText("[1,2]", error));
    // An integral number written as a float is still an integer.
    auto d = PlayerData::fromText(R"({"gold":3.0})", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->gold, 3);
}

TEST(SaveRecord, DateTimeTextReadsBackToTheSecond) {
    const LocalTime t = makeLocalTime(2027, 2, 28, 23, 59, 58);
    Data d;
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
