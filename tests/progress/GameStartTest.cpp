// The whole game starting headlessly over a user folder: a first start, and a start over the
// stored record of an older build, reshaped and corrected before anything else runs.
#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/SqlitePrefsStore.h"
#include "progress/PlayerData.h"
#include "progress/SaveRecord.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <unistd.h>

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct UserDir {
    UserDir() {
        // The folder is named by process and test, emptied before use and removed by the
        // destructor, so leftovers of an interrupted run cannot pass for a stored record.
        path = fs::temp_directory_path() / ("tarvo-start-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~UserDir() { fs::remove_all(path); }
    fs::path path;
};

// Time, seed and offline mode are fixed so that runs repeat. EXPECT_TRUE is used because the
// ASSERT macros need a function returning void, so callers must test the pointer before using it.
std::unique_ptr<Game> startGame(const fs::path& userDir) {
    GameOptions o;
    o.userDir = userDir;
    o.now = makeLocalTime(2026, 5, 1, 12, 0, 0);
    o.seed = 1;
    o.offline = true;
    std::string error;
    auto game = Game::create(o, error);
    EXPECT_TRUE(game) << error;
    return game;
}

TEST(GameStart, FreshUserFolderGetsAShapedRecordOnTheDevice) {
    UserDir dir;
    {
        // The inner block destroys the game, and with it its hold on the store, before the test
        // opens the same database.
        auto game = startGame(dir.path);
        ASSERT_TRUE(game);
        const json data = json::parse(game->dump()["data"].dump());
        EXPECT_EQ(data["countries"].size(), 3u);
        EXPECT_TRUE(data["gameDay"].is_null());
        EXPECT_EQ(data["props"].size(), 7u);
        EXPECT_TRUE(data["props"][6]["unlock"]);
        // More than one second, so that the periodic device save comes round.
        game->runSeconds(1.5);
    }
    std::string error;
    auto store = SqlitePrefsStore::open(dir.path / "prefs.sqlite", error);
    ASSERT_TRUE(store) << error;
    auto text = store->get("gdata");
    ASSERT_TRUE(text) << "the device save loop never ran";
    auto rec = PlayerData::fromText(*text, error);
    ASSERT_TRUE(rec) << error;
    EXPECT_EQ(rec->countries.size(), 3u);
}

// The start-up timing report: one log line after the first frame, with its parts.
TEST(GameStart, TheFirstFrameIsTimedOnceInTheLog) {
    UserDir dir;
    auto logText = [&] {
        std::ifstream in(dir.path / "tarvo.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto game = startGame(dir.path);
    ASSERT_TRUE(game);
    EXPECT_EQ(logText().find("first frame"), std::string::npos);
    game->runFrames(3);
    const std::string log = logText();
    const std::regex line(R"(first frame \(headless\) done (\d+) ms after launch: before the game \d+ ms, )"
                          R"(settings, store and backend \d+ ms, services and screens \d+ ms, first frame \d+ ms)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, line)) << log;
    // The reported line itself contains "first frame" twice, at its start and before its last
    // figure, so the search for a repeat begins behind the end of the match.
    EXPECT_EQ(log.find("first frame", size_t(m.position(0) + m.length(0))), std::string::npos) << "reported twice";
}

TEST(GameStart, OlderRecordIsReshapedAndCorrected) {
    UserDir dir;
    {
        std::string error;
        auto store = SqlitePrefsStore::open(dir.path / "prefs.sqlite", error);
        ASSERT_TRUE(store) << error;
        const json old = {
            {"name", "Ilona"},
            {"countries", {{{"menus", {{{"stars", {3, 3}}, {"score", 70}, {"locked", false}, {"gamePlayed", {3}}}}}}}},
            {"gameDay", "2026-04-30T20:00:00"},
            {"guide", {true}},
            {"starNum", 6},
            {"props", {{{"item", 6}, {"number", 2}}}},
            {"propStoreTime", "2026-05-01T09:30:00"},
            {"saveNum", 4}};
        ASSERT_TRUE(store->set("gdata", old.dump()));
    }
    auto game = startGame(dir.path);
    ASSERT_TRUE(game);
    const json data = json::parse(game->dump()["data"].dump());
    EXPECT_EQ(data["name"], "Ilona");
    EXPECT_EQ(data["countries"].size(), 3u);
    EXPECT_EQ(data["countries"][0]["menus"].size(), 6u);
    // The dish has 3 items but the old record holds stars for 2, so the list is filled up with 0
    // and the earned stars stay.
    EXPECT_EQ(data["countries"][0]["menus"][0]["stars"], json({3, 3, 0}));
    EXPECT_EQ(data["countries"][0]["menus"][0]["gamePlayed"], json({0, 0, 0}));  // yesterday's attempts
    EXPECT_EQ(data["countries"][0]["menus"][0]["score"], 70);
    EXPECT_EQ(data["gameDay"], "2026-05-01T12:00:00");
    EXPECT_EQ(data["guide"], json({true, false, false, false}));
    EXPECT_EQ(data["props"][6]["number"], 4);  // two hours and a half closed: two cards
    // The store time moves on by the two whole hours paid out, from 09:30 to 11:30, and not to the
    // present 12:00, so the half hour left over counts toward the next card.
    EXPECT_EQ(data["propStoreTime"], "2026-05-01T11:30:00");
    // Reshaping and correcting the record do not count as progress.
    EXPECT_EQ(data["saveNum"], 4);
    EXPECT_EQ(data["dishAchieves"].size(), 18u);
}

}  // namespace

TEST(GameStart, MissingLevelFileStopsStartUpWithTheFileNamed) {
    UserDir user;
    const fs::path data = user.path / "data";
    // The recursive option is needed for the config and text subfolders. With the rest of the data
    // in place, the level file removed next is the one fault.
    fs::copy(TARVO_TEST_DATA_DIR, data, fs::copy_options::recursive);
    fs::remove(data / "levels.txt");
    GameOptions o;
    o.userDir = user.path / "user";
    o.dataDir = data;
    o.now = makeLocalTime(2026, 5, 1, 12, 0, 0);
    o.seed = 1;
    std::string error;
    EXPECT_EQ(Game::create(o, error), nullptr);
    EXPECT_NE(error.find("levels.txt: cannot be read"), std::string::npos) << error;
}

}  // namespace tarvo::test

namespace tarvo::test {
namespace {

int storedGold(const fs::path& dir) {
    std::string error;
    // Reads through a store of its own, so it sees what has reached the file and not the running
    // game's memory. A result of -1 stands for no store, no record or no gold member.
    auto store = SqlitePrefsStore::open(dir / "prefs.sqlite", error);
    EXPECT_TRUE(store) << error;
    if (!store) return -1;
    auto text = store->get("gdata");
    return text ? json::parse(*text).value("gold", -1) : -1;
}

TEST(GameStart, GoingToTheBackgroundAndQuittingWriteTheRecordAtOnce) {
    UserDir dir;
    {
        auto game = startGame(dir.path);
        ASSERT_TRUE(game);
        game->runSeconds(1.05);  // just past a device save: the next is almost a second away
        game->record().data.gold = 4321;
        // The pause is handled when the next frame runs. That single frame is far too short for
        // the periodic save to come round, so 4321 in the file has to come from the pause.
        game->engine().input().push({InputEvent::Type::Pause, {}, {}});
        game->runFrames(1);
        EXPECT_EQ(storedGold(dir.path), 4321);
        game->engine().input().push({InputEvent::Type::Resume, {}, {}});
        game->runSeconds(1.05);
        // Set just after a periodic save again and followed by a single frame, so the value
        // reaches the file through the destruction of the game.
        game->record().data.gold = 987;
        game->runFrames(1);
    }  // the window closes, the back key quits or the script ends: the game is destroyed
    EXPECT_EQ(storedGold(dir.path), 987);
}

}  // namespace
}  // namespace tarvo::test
