// What the player is told when the stored progress cannot be read or saved, and that nothing
// readable is lost meanwhile.
#include "ProgressFixture.h"

#include "game/Game.h"
#include "platform/Log.h"
#include "platform/SqlitePrefsStore.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;

// A store whose reads fail, as a damaged page makes them.
struct FailingReads : MemoryPrefsStore {
    // Only read() is replaced: what a test puts in values stays visible to it, so it can tell
    // whether anything was written over it.
    PrefsRead read(std::string_view) const override {
        PrefsRead r;
        r.status = PrefsRead::Status::Failed;
        r.error = "database disk image is malformed";
        return r;
    }
};

struct Told {
    std::vector<std::string> messages;
    void wire(PlayerData& pd) {
        // The callback keeps a pointer to this object, so a Told has to stay where it is while pd
        // can still call it.
        pd.tellPlayer = [this](const std::string& m) { messages.push_back(m); };
    }
};

TEST(DamagedRecord, UnreadableTextsAreKeptAsideAndThePlayerIsToldOnce) {
    // The binary text starts with a zero byte, so its length of 10 is given; without it the string
    // would end up empty.
    const std::string cases[] = {
        "{\"gold\": 12, \"countries\": [",                        // truncated
        std::string("\x00\xff\xfe binary", 10),                   // binary
        std::string(100000, '[') + std::string(100000, ']'),      // nesting far too deep
        "{\"gold\":\"many\",\"tips\":9}",                         // one member of the wrong type
    };
    for (const std::string& stored : cases) {
        Progress p;
        LogCapture log;
        Told told;
        told.wire(p.owner());
        // load() finds the fault but holds the notice back until start(). The raw text is kept
        // byte for byte under a key made from the fixture's time, so it survives when later saves
        // replace gdata.
        p.load(stored);
        EXPECT_TRUE(told.messages.empty()) << "told before the screens run";
        p.owner().start();
        EXPECT_EQ(told.messages, std::vector<std::string>{PlayerData::kUnreadableNotice}) << stored.substr(0, 20);
        EXPECT_EQ(p.prefs.values["gdata.unreadable.2026-05-01T12:00:00"], stored);
    }
    // What could be read stays.
    Progress p;
    p.load("{\"gold\":\"many\",\"tips\":9}");
    EXPECT_EQ(p.d().tips, 9);
}

TEST(DamagedRecord, AStoreThatCannotBeReadIsNeitherTakenForANewPlayerNorOverwritten) {
    Progress p;
    FailingReads store;
    store.values["gdata"] = "{\"gold\":500}";
    PlayerData pd;
    RecordSync sync(p.record, *p.config, store, p.clock, pd);
    Told told;
    told.wire(pd);
    sync.load();
    pd.start();
    ASSERT_EQ(told.messages.size(), 1u);
    // One message carries both notices, as the record could not be read and will not be saved
    // either. Saving is refused because the store may still hold a good record, and the single key
    // left in values shows that nothing was written under another name.
    EXPECT_NE(told.messages[0].find(PlayerData::kUnreadableNotice), std::string::npos);
    EXPECT_NE(told.messages[0].find(PlayerData::kNotSavedNotice), std::string::npos);
    EXPECT_FALSE(sync.save());
    sync.update(5.0);
    EXPECT_EQ(store.values["gdata"], "{\"gold\":500}");
    EXPECT_EQ(store.values.size(), 1u);
}

TEST(DamagedRecord, SavesThatFailAreToldOnceUntilOneWorksAgain) {
    Progress p;
    Told told;
    told.wire(p.owner());
    p.sync().load();
    p.owner().start();
    EXPECT_TRUE(p.sync().save());
    p.prefs.failWrites = true;
    // However many of these updates fail to save, they add up to one message. A save that works
    // makes the notice due again, so the next failure brings the total to two.
    for (int i = 0; i < 5; ++i) p.update(1.0);
    EXPECT_EQ(told.messages, std::vector<std::string>{PlayerData::kNotSavedNotice});
    p.prefs.failWrites = false;
    EXPECT_TRUE(p.sync().save());
    p.prefs.failWrites = true;
    EXPECT_FALSE(p.sync().save());
    EXPECT_EQ(told.messages.size(), 2u);
}

struct UserDir {
    UserDir() {
        path = fs::temp_directory_path() / ("tarvo-damaged-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~UserDir() { fs::remove_all(path); }
    fs::path path;
};

TEST(DamagedRecord, TheGameStartsOverADamagedStoreAndSaysSo) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"damaged header", std::string(4096, 'z')},
        {"empty file", ""},
    };
    // SQLite takes a zero-byte file for a new, empty database, so the empty case is noticed only
    // if the store checks for it itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDir dir;
        std::ofstream(dir.path / "prefs.sqlite", std::ios::binary) << c.bytes;
        GameOptions o;
        o.userDir = dir.path;
        o.now = makeLocalTime(2026, 5, 1, 12, 0, 0);
        o.seed = 1;
        o.offline = true;
        std::string error;
        auto game = Game::create(o, error);
        ASSERT_TRUE(game) << error;
        game->runFrames(2);
        const auto view = game->dump();
        EXPECT_EQ(view["stack"].back(), "uiError") << view["stack"].dump();
        EXPECT_NE(view["labels"].dump().find(PlayerData::kUnreadableNotice), std::string::npos)
            << view["labels"].dump();
        // The old file is beside the new store, and the new store takes saves.
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir.path))
            aside += e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0;
        EXPECT_EQ(aside, 1);
        game->runSeconds(1.5);
        // The game has to be destroyed first, so that its store is closed before the test opens
        // the same file. No recovery on this second opening shows that the damaged file was really
        // replaced.
        game.reset();
        auto store = SqlitePrefsStore::open(dir.path / "prefs.sqlite", error);
        ASSERT_TRUE(store) << error;
        EXPECT_FALSE(store->recovery().happened);
        EXPECT_TRUE(store->get("gdata"));
    }
}

}  // namespace
}  // namespace tarvo::test
