#pragma once
// A level built from its parts, without the game: a headless engine, the shipped tables, a record
// of the test's own with the progress on it, sound on the silent device, an empty screen table,
// the picture registry and the presentation queue, handed to the game controller as a
// PlayContext. The level starts the way the play screen starts it (the mission, the level's line,
// a fresh stage), with no screen around it.

#include "platform/AniQueue.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Drawables.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SoundMgr.h"
#include "flow/UIMgr.h"
#include "play/Block.h"
#include "play/HrdBlockGame.h"
#include "play/HrdBlockStage.h"
#include "play/PlayContext.h"
#include "play/Prop.h"
#include "progress/ProgressFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvo::test {

class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        Engine::ins = &engine;  // the view's size, which the nodes lay out by
        engine.pictures = &drawables;
        record.sync().load();
    }
    ~LevelTest() override {
        if (Engine::ins == &engine) Engine::ins = nullptr;
        scene.reset();  // the controller and the screen table go before the services they use
    }

    // Starts menu item k of dish m of country c and lets the intro end; the random props are
    // taken away unless asked.
    void startLevel(int c, int m, int k, bool keepProps = false) {
        const CfgFood* food = record.config->dish(c, m);
        ASSERT_NE(food, nullptr);
        record.ops().startLevel(c, m, k, k + food->startLevel);
        ctl.setActive(true);  // as the play screen's showing makes it
        ctl.restart();
        ASSERT_NE(ctl.stage, nullptr);
        if (!keepProps) clearProps();
        runSeconds(1.6);
    }
    // Builds a stage on a layout of the test's own (the level started first).
    void useBoard(const BlockLogic::Layout& layout) {
        ctl.initLayout = layout;
        stage().recordHistory = RecordHistory{};
        run().restoreSteps(0);
        ASSERT_TRUE(stage().init(layout, "tray:🍅", 0));
        clearProps();
        runSeconds(0.6);
    }
    void clearProps() {
        for (Prop* p : stage().liveProps()) p->remove();
        stage().props.clear();
        runFrames(1);
    }
    // A drag of piece i by (dx, dy) cells, as the pointer makes it over a number of frames.
    void drag(int i, float dx, float dy) {
        const Vec2 from = stage().pieceCenter(i);
        engine.input().pointerDown(stage().boardToWorld(from));
        runFrames(1);
        constexpr int kFrames = 12;
        for (int f = 1; f <= kFrames; ++f) {
            const float t = float(f) / kFrames;
            engine.input().pointerMove(stage().boardToWorld(from + Vec2{dx * t, dy * t}));
            runFrames(1);
        }
        engine.input().pointerUp(stage().boardToWorld(from + Vec2{dx, dy}));
        runFrames(1);
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    void runSeconds(double s) { runFrames(int(s * 60 + 0.5)); }

    HrdBlockStage& stage() { return *ctl.stage; }
    LevelRun& run() { return ctl.run(); }
    PlayerData::Data& data() { return record.d(); }

    std::unique_ptr<Engine> scene = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    Engine& engine = *scene;
    Drawables drawables;
    Progress record;  // the tables, the record and its operations
    std::unique_ptr<AudioDevice> audio = AudioDevice::create(true);
    SoundMgr sound{*audio, 1, {}};
    UIMgr& ui = engine.root().make<UIMgr>();
    AniQueue& aniQueue = engine.root().make<AniQueue>();
    Random random{7};
    // Under the screen table, as the play screen holds it: the table frees it while its own
    // fields, which the controller unregisters from, still stand.
    HrdBlockGame& ctl = made(ui.make<HrdBlockGame>(
        PlayContext{ui, engine, *record.config, record.ops(), record.owner(), sound, drawables, aniQueue}));

private:
    HrdBlockGame& made(HrdBlockGame& g) {
        g.attach(random, std::string(TARVO_TEST_DATA_DIR) + "/levels.txt");
        ui.hrdBlockGame = &g;
        return g;
    }
};

using BT = BlockLogic::BlockType;
using B = BlockLogic::Block;

}  // namespace tarvo::test
