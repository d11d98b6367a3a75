#pragma once
// A fresh headless game with puzzle play wired, for the tests of the pieces, the stage, the
// controller, the props and the in-game screens.

#include "game/Game.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "game/StartOptions.h"
#include "play/Prop.h"
#include "progress/PlayerData.h"
#include "screens/GameFixture.h"
#include "flow/UIMgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tarvo::test {

class PlayTest : public GameTest {
protected:
    HrdBlockGame& ctl() { return *dynamic_cast<HrdBlockGame*>(ui().hrdBlockGame); }
    HrdBlockStage& stage() { return *ctl().stage; }
    LevelRun& run() { return ctl().run(); }

    // Starts menu item k of dish m of country c as a player would (through the attempt notice), lets the intro end and, unless asked, takes the random props away.
    void startLevel(int c, int m, int k, bool keepProps = false) {
        start();
        std::string err;
        ASSERT_TRUE(startLevelOption(*game, c, m, k, err)) << err;
        if (!ui().uiStack.empty() && ui().uiStack.back() == ui().uiNotice) {
            ASSERT_EQ("", script("tap uiNotice/card/play"));
        }
        ASSERT_EQ(ui().baseScreen(), ui().uiGame);
        ASSERT_NE(ctl().stage, nullptr);
        if (!keepProps) clearProps();
        game->runSeconds(1.6);
    }
    void clearProps() {
        for (Prop* p : stage().liveProps()) p->remove();
        stage().props.clear();
        game->runFrames(1);
    }
    // Builds a stage on a layout of the test's own (the level started first).
    void useBoard(const BlockLogic::Layout& layout) {
        ctl().initLayout = layout;
        stage().recordHistory = RecordHistory{};
        run().restoreSteps(0);
        ASSERT_TRUE(stage().init(layout, "tray:🍅", 0));
        clearProps();
        game->runSeconds(0.6);
    }
    nlohmann::json dumpJson() { return nlohmann::json::parse(game->dump().dump()); }
    std::string scenario(const std::string& file) {
        std::ifstream in(std::string(TARVO_TEST_SOURCE_DIR) + "/tests/scenarios/" + file);
        EXPECT_TRUE(in) << file;
        std::stringstream ss;
        ss << in.rdbuf();
        return script(ss.str());
    }
    bool onStack(Screen* s) {
        for (Screen* x : ui().uiStack)
            if (x == s) return true;
        return false;
    }
};

using BT = BlockLogic::BlockType;
using B = BlockLogic::Block;

}  // namespace tarvo::test
