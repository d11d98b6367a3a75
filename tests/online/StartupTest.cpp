// The whole start against the real local cloud server: a new device from the loading screen to
// its first level, returning devices syncing their records, the server down and back, and the
// leaderboard fetched from the main screen.

#include "game/Game.h"
#include "online/GameSvr.h"
#include "online/OnlineFixture.h"
#include "platform/DeviceId.h"
#include "platform/SqlitePrefsStore.h"
#include "progress/PlayerData.h"
#include "progress/RecordSync.h"
#include "progress/SaveRecord.h"
#include "game/ScriptRunner.h"
#include "online/UIName.h"
#include "screens/UIEnter.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <thread>

namespace tarvo::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

class StartupTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        userDir = makeTempDir("startup");
        std::string error;
        uid = DeviceId::loadOrCreate(userDir, error).value_or("");
        ASSERT_FALSE(uid.empty()) << error;
    }
    void TearDown() override {
        game.reset();
        std::error_code ec;
        fs::remove_all(userDir, ec);
    }

    // The game's settings aimed at a port (the server's by default); endpoint ids may be swapped.
    void writeSettings(int port, double timeout, const std::map<std::string, std::string>& endpoints) {
        json e = json::object();
        for (const auto& [f, id] : endpoints) e[f] = id;
        json s = {{"cloud",
                   {{"apiKey", kTestApiKey},
                    {"gatewayDomain", "localhost"},
                    {"port", port},
                    {"caFile", server_->caFile().string()},
                    {"getTimeoutSeconds", timeout},
                    {"postTimeoutSeconds", timeout},
                    {"endpoints", e}}}};
        std::ofstream(userDir / "settings.json") << s.dump(2);
    }
    Game& start(int port = 0, double timeout = 10, std::map<std::string, std::string> endpoints = testEndpoints()) {
        writeSettings(port ? port : server_->port, timeout, endpoints);
        GameOptions o;
        o.userDir = userDir;
        o.dataDir = TARVO_TEST_DATA_DIR;
        o.now = makeLocalTime(2026, 5, 1, 12, 0, 0);
        o.seed = 3;
        std::string error;
        game = Game::create(o, error);
        EXPECT_TRUE(game) << error;
        return *game;
    }
    // Frames while real time passes, until pred holds; false when it never did.
    bool runUntil(const std::function<bool()>& pred, double realSeconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            game->frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // Until every request has been answered, then a few frames more.
    bool settle() {
        const bool ok = runUntil([&] { return !game->http() || game->http()->pending() == 0; });
        game->runFrames(3);
        return ok;
    }
    std::string script(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out;
        ScriptRunner r(*game, out);
        auto err = r.run(in);
        return err ? *err : std::string();
    }
    UIMgr& ui() { return game->ui(); }
    std::string base() { return ui().fieldName(ui().baseScreen()); }
    std::string top() { return ui().uiStack.empty() ? "" : ui().fieldName(ui().uiStack.back()); }
    bool atMain() { return base() == "uiMain"; }
    std::string message() { return ui().get<UIError>()->errorText; }
    std::string logText() { return readFile(userDir / "tarvo.log"); }
    // Taps through the opening story to its end.
    void readStory() {
        for (int i = 0; i < 20 && top() == "uiPlot"; ++i) ASSERT_EQ(script("tap uiPlot/card/next\n"), "");
        EXPECT_NE(top(), "uiPlot");
    }

    // The server's calls for a device, outside the game.
    std::unique_ptr<GameSvr> svrFor(const std::string& device) {
        const auto& e = testEndpoints();
        GameSvr::Endpoints ids{e.at(GameSvr::kGetGrade),       e.at(GameSvr::kUpdateGrade),
                               e.at(GameSvr::kGetLeaderboard), e.at(GameSvr::kNewPlayer),
                               e.at(GameSvr::kUpdatePlayerName), e.at(GameSvr::kGetPlayerData),
                               e.at(GameSvr::kSavePlayerData)};
        return std::make_unique<GameSvr>(ApiRequest(*http_, options(server_->port)), ids,
                                         UserIdentifier([device](std::string&) { return std::optional(device); }));
    }
    // Stores a record text on the server for this test's device.
    void putServerRecord(const std::string& text) {
        svrFor(uid)->savePlayerData(text, 0, {});
        EXPECT_TRUE(OnlineTest::settle());
    }
    // The record text the server holds for this test's device ("" for none).
    std::string serverRecord() {
        std::string body;
        bool done = false;
        svrFor(uid)->getPlayerData([&](std::string b) { body = std::move(b), done = true; },
                                   [&](std::string) { done = true; }, {});
        EXPECT_TRUE(pollUntil(*http_, [&] { return done; }));
        const json j = json::parse(body, nullptr, false);
        if (!j.is_object() || !j["info"].is_object() || !j["info"]["data"].is_string()) return "";
        return j["info"]["data"].get<std::string>();
    }
    // The device's stored record before the game starts.
    void putDeviceRecord(const json& record) {
        std::string error;
        auto store = SqlitePrefsStore::open(userDir / "prefs.sqlite", error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->set("gdata", record.dump()));
    }

    fs::path userDir;
    std::string uid;
    std::unique_ptr<Game> game;
};

TEST_F(StartupTest, NewDeviceLoadsNamesItselfAndMeetsTheTutorialHand) {
    start();
    auto* enter = ui().get<UIEnter>();
    game->runFrames(2);
    EXPECT_EQ(base(), "uiEnter");
    EXPECT_LT(enter->progressValue(), 100);
    EXPECT_EQ(enter->tipText->text.rfind("Tip: ", 0), 0u);
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    // An unnamed player is neither uploaded nor registered at start.
    EXPECT_EQ(serverRecord(), "");
    // The opening story asks for a name over itself.
    EXPECT_EQ(top(), "uiName");

    ASSERT_EQ(script("tap uiName/card/name\ntype    \ntap uiName/card/btn0\n"), "");
    EXPECT_EQ(message(), "Name cannot be empty");
    EXPECT_EQ(game->http()->pending(), 0u);  // nothing was sent

    ASSERT_EQ(script("wait 2.5\ntap uiName/card/name\ntype   Ann Lee  \ntap uiName/card/btn0\n"), "");
    EXPECT_EQ(top(), "uiLoading");
    ASSERT_TRUE(runUntil([&] { return PlayerData::data->name.has_value(); }));
    EXPECT_EQ(*PlayerData::data->name, "Ann Lee");
    EXPECT_EQ(top(), "uiPlot");
    ASSERT_TRUE(settle());
    readStory();
    EXPECT_TRUE(ui().uiStack.empty());
    EXPECT_TRUE(ui().guide[UIMgr::MAIN]->active());  // the hand points at Play

    // The hub leads to the first level, where the hand shows the first drag.
    ASSERT_EQ(script("tap uiMain/start\ntap uiCountryGroup/content/tile0\nframes 1\ntap uiCountryMenus/content/row0\n"
                     "tap uiNotice/card/play\nwait 1\n"),
              "");
    EXPECT_EQ(base(), "uiGame");
    ASSERT_EQ(ui().guide.size(), 16u);
    EXPECT_TRUE(ui().guide[UIMgr::GAME]->active());
    for (int i = 0; i < 16; ++i) {
        if (i != UIMgr::GAME) {
            EXPECT_FALSE(ui().guide[i]->active()) << i;
        }
    }
}

TEST_F(StartupTest, NamingRefusesTheSameDeviceTwiceButNotTheSameName) {
    // Another device holds the name already.
    bool other = false;
    svrFor("0123456789abcdef0123456789abcdef")->newPlayer("Bo", [&](std::string) { other = true; }, {});
    ASSERT_TRUE(OnlineTest::settle());
    ASSERT_TRUE(other);

    start();
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    ASSERT_EQ(script("tap uiName/card/name\ntype Bo\ntap uiName/card/btn0\n"), "");
    ASSERT_TRUE(runUntil([&] { return PlayerData::data->name.has_value(); }));
    EXPECT_EQ(*PlayerData::data->name, "Bo");
    ASSERT_TRUE(settle());

    // The same device once more (its record lost): refused, the pop-up stays for another try.
    game->record().data.name.reset();
    ui().pushUi(ui().uiName, false);
    ASSERT_EQ(script("tap uiName/card/name\ntype Bo\ntap uiName/card/btn0\n"), "");
    ASSERT_TRUE(runUntil([&] { return top() == "uiError"; }));
    EXPECT_EQ(message(), "The device has been registered.");
    EXPECT_FALSE(PlayerData::data->name.has_value());
    EXPECT_EQ(ui().fieldName(ui().uiStack[ui().uiStack.size() - 2]), "uiName");
}

TEST_F(StartupTest, RenamingKeepsTheGenderOfTheFirstNaming) {
    start();
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    ASSERT_EQ(script("tap uiName/card/name\ntype Uma\ntap uiName/card/male\ntap uiName/card/btn0\n"), "");
    ASSERT_TRUE(runUntil([&] { return PlayerData::data->name.has_value(); }));
    EXPECT_EQ(PlayerData::data->gender, 1);
    ASSERT_TRUE(settle());
    readStory();

    ui().pushUi(ui().uiName, true);  // as the player card opens it
    auto* naming = ui().get<UIName>();
    naming->name->text = "draft";      // left by an earlier rename's Cancel
    ui().popUi(ui().uiName);
    ui().pushUi(ui().uiName, true);
    EXPECT_EQ(naming->title->text, "Rename");
    EXPECT_EQ(naming->name->text, "Uma");  // the current name, to edit
    EXPECT_FALSE(naming->btn[0]->active());
    naming->name->text.clear();
    ASSERT_EQ(script("tap uiName/card/name\ntype Una\ntap uiName/card/btn1\n"), "");
    ASSERT_TRUE(runUntil([&] { return PlayerData::data->name == std::optional<std::string>("Una"); }));
    EXPECT_EQ(PlayerData::data->gender, 1);
    EXPECT_TRUE(ui().uiStack.empty());
}

struct SyncCase {
    int local, server;
    bool adopted;
};

class StartupSyncTest : public StartupTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(StartupSyncTest, KeepsTheCopyWithTheLargerSaveCounter) {
    const SyncCase c = GetParam();
    // Past the first drag, so returning to the main screen counts nothing.
    putDeviceRecord({{"name", "Cy"}, {"saveNum", c.local}, {"gold", 111}, {"guide", {true, false, false, false}}});
    PlayerData::Data theirs;
    theirs.name = "Cy";
    theirs.guide[0] = true;
    theirs.saveNum = c.server;
    theirs.gold = 999;
    putServerRecord(PlayerData::toText(theirs));

    start();
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    ASSERT_TRUE(settle());
    EXPECT_EQ(PlayerData::data->gold, c.adopted ? 999 : 111);
    EXPECT_EQ(PlayerData::data->saveNum, c.adopted ? c.server : c.local);
    std::string error;
    auto stored = PlayerData::fromText(serverRecord(), error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(stored->gold, c.adopted ? 999 : 111);
    // A named player is re-registered: refused as known, the grade goes up on its own.
    EXPECT_NE(logText().find("updateGrade() success"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Counters, StartupSyncTest,
                         ::testing::Values(SyncCase{5, 6, true}, SyncCase{5, 5, false}, SyncCase{6, 5, false}));

TEST_F(StartupTest, AnAdoptedRecordOfAnotherShapeIsReshapedKeepingWhatFits) {
    putDeviceRecord({{"saveNum", 2}});
    // Written by other tables: one country with one short dish, no props, a null upgrade list.
    const json theirs = {{"saveNum", 9},
                         {"gold", 70},
                         {"countries", {{{"menus", {{{"stars", {3}}, {"fresh", {80}}, {"locked", false}}}}}}},
                         {"props", nullptr},
                         {"upgrades", nullptr},
                         {"guide", {true}}};
    putServerRecord(theirs.dump());
    start();
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    const auto& d = *PlayerData::data;
    EXPECT_EQ(d.saveNum, 9);
    EXPECT_EQ(d.gold, 70);
    ASSERT_EQ(d.countries.size(), 3u);
    ASSERT_GT(d.countries[0].menus.size(), 1u);
    const auto& dish = d.countries[0].menus[0];
    EXPECT_GT(dish.stars.size(), 1u);
    EXPECT_EQ(dish.stars[0], 3);
    EXPECT_EQ(dish.fresh[0], 80);
    EXPECT_FALSE(dish.locked);
    EXPECT_EQ(d.props.size(), 7u);
    EXPECT_EQ(d.upgrades.size(), 4u);
    ASSERT_EQ(d.guide.size(), 4u);
    EXPECT_TRUE(d.guide[0]);
}

TEST_F(StartupTest, ServerDownShowsTheMessageAndRetryReachesTheMainScreen) {
    // The first three attempts find nobody answering; later connections reach the server.
    DropFirstProxy proxy(3, server_->port);
    start(proxy.port, 0.5);
    auto* enter = ui().get<UIEnter>();
    ASSERT_TRUE(runUntil([&] { return enter->retry->active(); }, 20));
    EXPECT_EQ(top(), "uiError");
    EXPECT_FALSE(message().empty());
    EXPECT_EQ(enter->retry->caption, "Retry");
    game->runSeconds(10);
    EXPECT_EQ(base(), "uiEnter");
    EXPECT_LT(enter->progressValue(), 100);
    EXPECT_TRUE(enter->unreachable->active());  // long after the message went
    EXPECT_EQ(enter->unreachable->text, "Cannot reach the kitchen server");

    ASSERT_EQ(script("tap uiEnter/retry\n"), "");
    EXPECT_FALSE(enter->retry->active());
    EXPECT_TRUE(enter->unreachable->active());  // until the fetch succeeds
    ASSERT_TRUE(runUntil([&] { return !enter->unreachable->visibleSelf(); }, 20));
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 20));
}

// Down at the start, the player goes on offline; when the server answers later the start-up's
// choice is made as at start, and the copy that lost it is kept in the device's store.
TEST_P(StartupSyncTest, PlayedOfflineWhileTheServerWasDownTheLateAnswerReconcilesAsAtStart) {
    const SyncCase c = GetParam();
    putDeviceRecord({{"name", "Cy"}, {"saveNum", c.local}, {"gold", 111}, {"guide", {true, false, false, false}},
                     {"plot", {true, true, true}}});
    PlayerData::Data theirs;
    theirs.name = "Cy";
    theirs.guide[0] = true;
    theirs.saveNum = c.server;
    theirs.gold = 999;
    putServerRecord(PlayerData::toText(theirs));

    DropFirstProxy proxy(3, server_->port);  // the start's fetch and its retries find nobody
    start(proxy.port, 0.5);
    auto* enter = ui().get<UIEnter>();
    ASSERT_TRUE(runUntil([&] { return enter->offline->active(); }, 20));
    EXPECT_TRUE(enter->retry->active());
    EXPECT_EQ(enter->offline->caption, "Play offline");
    ASSERT_EQ(script("tap uiEnter/offline\n"), "");
    game->runFrames(2);
    EXPECT_EQ(base(), "uiMain");
    EXPECT_EQ(PlayerData::data->gold, 111);  // the device's record plays
    EXPECT_TRUE(game->sync().awaitingServer());

    // The server loop asks again; now the server answers.
    game->runSeconds(RecordSync::kAwaitRetrySeconds + 1);
    ASSERT_TRUE(runUntil([&] { return !game->sync().awaitingServer(); }, 20));
    ASSERT_TRUE(settle());
    EXPECT_EQ(base(), "uiMain");
    EXPECT_EQ(PlayerData::data->gold, c.adopted ? 999 : 111);
    std::string error;
    auto stored = PlayerData::fromText(serverRecord(), error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(stored->gold, c.adopted ? 999 : 111);
    // The losing copy, in the device's store.
    game.reset();
    auto prefs = SqlitePrefsStore::open(userDir / "prefs.sqlite", error);
    ASSERT_TRUE(prefs) << error;
    bool kept = false;
    for (const auto& key : prefs->keys())
        if (key.rfind(c.adopted ? "gdata.device." : "gdata.server.", 0) == 0) kept = true;
    EXPECT_TRUE(kept);
}

TEST_F(StartupTest, LeaderboardOpensOnlyWhenBothFetchesSucceed) {
    putDeviceRecord({{"name", "Di"}, {"saveNum", 1}, {"score", 1234}, {"plot", {true, true, true}}});
    start();
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ui().uiStack.empty());  // named, so nothing opens by itself
    ASSERT_EQ(script("tap uiMain/order\n"), "");
    EXPECT_EQ(top(), "uiLoading");
    ASSERT_TRUE(runUntil([&] { return top() != "uiLoading"; }));
    ASSERT_EQ(top(), "uiOrder");
    const json labels = game->dump()["labels"];
    EXPECT_EQ(labels["uiOrder/card/self/name"], "Di");
    EXPECT_EQ(labels["uiOrder/card/self/score"], "1234");
    EXPECT_NE(logText().find("PushUIOrder"), std::string::npos);
}

TEST_F(StartupTest, LeaderboardShowsNetworkErrorWhenTheGradeFails) {
    auto endpoints = testEndpoints();
    endpoints[GameSvr::kGetGrade] = "zzzzzzzz99";  // the server knows no such function
    putDeviceRecord({{"name", "Ed"}, {"saveNum", 1}, {"plot", {true, true, true}}});
    start(0, 10, endpoints);
    ASSERT_TRUE(runUntil([&] { return atMain(); }, 30));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ui().uiStack.empty());
    ASSERT_EQ(script("tap uiMain/order\n"), "");
    ASSERT_TRUE(runUntil([&] { return top() != "uiLoading"; }));
    EXPECT_EQ(top(), "uiError");
    EXPECT_EQ(message(), "Network Error");
    EXPECT_EQ(std::count(ui().uiStack.begin(), ui().uiStack.end(), ui().uiOrder), 0);
}

}  // namespace
}  // namespace tarvo::test
