#pragma once
// A fresh headless game in a temporary user folder for each test.

#include "game/Game.h"
#include "flow/GameContext.h"
#include "platform/Engine.h"
#include "game/ScriptRunner.h"
#include "progress/SaveRecord.h"
#include "flow/UIMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace tarvo::test {

inline std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tarvo-" + name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(&name) & 0xffff));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        userDir = freshDir(std::string(info->test_suite_name()) + "-" + info->name());
        options.userDir = userDir;
        options.dataDir = TARVO_TEST_DATA_DIR;
        options.now = makeLocalTime(2026, 5, 1, 12, 0, 0);
        options.seed = 7;
        options.offline = true;  // no cloud server unless a test starts its own
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(userDir);
    }
    Game& start() {
        std::string error;
        game = Game::create(options, error);
        EXPECT_TRUE(game) << error;
        return *game;
    }
    UIMgr& ui() { return game->ui(); }
    // The services as the screens receive them.
    GameContext& ctx() { return game->context(); }
    // The tables, writable: a test arranges them through the root (screens see them const).
    Config& tables() { return *game->config(); }
    // The game's record and mission, writable: a test arranges them through the root (screens
    // change them only through the operations of progress/).
    PlayerData::Data& data() { return game->record().data; }
    PlayerData::MissionData& mission() { return game->record().mission; }
    // Runs script lines; returns the failure text or "".
    std::string script(const std::string& lines) {
        std::istringstream in(lines);
        ScriptRunner r(*game, out);
        auto err = r.run(in);
        return err ? *err : std::string();
    }

    GameOptions options;
    std::filesystem::path userDir;
    std::unique_ptr<Game> game;
    std::ostringstream out;
};

}  // namespace tarvo::test
