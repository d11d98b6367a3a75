// The save record survives the process being killed at any moment. The test runs this same
// binary again as a child that plays on (changing the record every frame) and saves as the game
// does, kills it at random moments, and loads what the store kept.
#include "ProgressFixture.h"

#include "platform/Log.h"
#include "platform/SqlitePrefsStore.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvo::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kChildEnv = "TARVO_SAVE_CRASH_CHILD";

// The child: plays on a record in <dir>/prefs.db until it is killed. Each frame it makes one
// counted change, notes it with the game time in <dir>/progress, and runs the save loop; in
// "stress" mode it also saves every frame so that kills land inside writes.
TEST(SaveCrashChild, PlaysUntilKilled) {
    const char* env = std::getenv(kChildEnv);
    if (!env) GTEST_SKIP() << "runs only as the child of SaveCrash";
    const std::string arg = env;
    const fs::path dir = arg.substr(0, arg.find(':'));
    const bool stress = arg.ends_with(":stress");
    Log::setSink([](LogLevel, std::string_view) {});

    std::string error;
    auto store = SqlitePrefsStore::open(dir / "prefs.db", error);
    ASSERT_TRUE(store) << error;
    SystemClock clock;
    auto cfg = shippedConfig();
    ASSERT_TRUE(cfg);
    SaveRecord record;
    PlayerData pd;
    RecordSync sync(record, *cfg, *store, clock, pd);
    sync.load();
    pd.start();
    const int fd = ::open((dir / "progress").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    auto last = std::chrono::steady_clock::now();
    double gameTime = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        gameTime += dt;
        PlayerData::Data& d = record.data;
        d.saveNum += 1;
        d.gold = d.saveNum;
        d.name = std::string(1000 + (d.saveNum * 7919) % 40000, static_cast<char>('a' + d.saveNum % 26));
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%d %.6f\n", d.saveNum, gameTime);
        ASSERT_EQ(::write(fd, line, n), n);
        sync.update(dt);
        if (stress) sync.save();
    }
}

struct Note {
    int saveNum;
    double gameTime;
};

std::vector<Note> readNotes(const fs::path& file) {
    std::vector<Note> notes;
    std::ifstream in(file);
    Note n{};
    while (in >> n.saveNum >> n.gameTime) notes.push_back(n);
    return notes;
}

pid_t spawnChild(const fs::path& dir, bool stress) {
    const std::string filter = "--gtest_filter=SaveCrashChild.PlaysUntilKilled";
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    envs.push_back(std::string(kChildEnv) + "=" + dir.string() + (stress ? ":stress" : ":normal"));
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The record the store holds, read as the next start would read it.
std::optional<PlayerData::Data> storedRecord(const fs::path& dir, std::string& error,
                                             const char* file = "prefs.db") {
    auto store = SqlitePrefsStore::open(dir / file, error);
    if (!store) return std::nullopt;
    auto text = store->get("gdata");
    if (!text) return PlayerData::Data{};
    return PlayerData::fromText(*text, error);
}

TEST(SaveCrash, KilledWhileSavingLosesAtMostTheLastSecond) {
    const fs::path dir = fs::temp_directory_path() / ("tarvo-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 rng(12345);
    int previous = 0;
    const int rounds = 14;
    for (int round = 0; round < rounds; ++round) {
        const bool stress = round % 3 != 2;  // every third round measures the ordinary 1 s loop
        fs::remove(dir / "progress");
        const pid_t pid = spawnChild(dir, stress);
        ASSERT_GT(pid, 0);
        // Wait until it plays, then let it run for a while before the kill.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (readNotes(dir / "progress").empty()) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the child ended before it played";
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child never started to play";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 1600)(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";

        std::string error;
        auto rec = storedRecord(dir, error);
        ASSERT_TRUE(rec) << "round " << round << ": " << error;
        const int stored = rec->saveNum;
        EXPECT_GE(stored, previous) << "round " << round << ": a saved change was lost";
        if (stored > 0) {
            EXPECT_EQ(rec->gold, stored) << "round " << round << ": the record is a mix of two saves";
            ASSERT_TRUE(rec->name);
            EXPECT_EQ(rec->name->size(), static_cast<size_t>(1000 + (stored * 7919) % 40000));
        }
        const auto notes = readNotes(dir / "progress");
        ASSERT_FALSE(notes.empty());
        EXPECT_LE(stored, notes.back().saveNum);
        if (!stress) {
            // Changes not on the device are at most one second of play old, plus one frame (the
            // longest frame of the run, as a loaded machine may stretch one).
            double longestFrame = notes.front().gameTime;
            for (size_t i = 1; i < notes.size(); ++i)
                longestFrame = std::max(longestFrame, notes[i].gameTime - notes[i - 1].gameTime);
            for (const Note& n : notes) {
                if (n.saveNum == stored + 1) {
                    EXPECT_LE(notes.back().gameTime - n.gameTime, 1.0 + longestFrame + 1e-6) << "round " << round;
                    break;
                }
            }
        }
        previous = stored;
    }
    EXPECT_GT(previous, 0);

    // The next start loads the record and plays on from it.
    {
        std::string error;
        auto store = SqlitePrefsStore::open(dir / "prefs.db", error);
        ASSERT_TRUE(store) << error;
        ManualClock clock(makeLocalTime(2026, 5, 1, 12));
        auto cfg = shippedConfig();
        SaveRecord record;
        PlayerData pd;
        RecordSync(record, *cfg, *store, clock, pd).load();
        EXPECT_EQ(PlayerData::data->saveNum, previous);
        EXPECT_EQ(PlayerData::data->countries.size(), 3u);
    }
    fs::remove_all(dir);
}

// The same against the real game: a headless run over a user folder saves its record every
// second of game time (many times a real second); kills land among those saves.
TEST(SaveCrash, HeadlessGameKilledWhileSavingKeepsItsRecord) {
    const fs::path tarvo = fs::path(TARVO_TEST_BINARY_DIR) / "tarvo";
    if (!fs::exists(tarvo)) GTEST_SKIP() << "no game binary at " << tarvo;
    const fs::path dir = fs::temp_directory_path() / ("tarvo-crash-game-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "script";
    std::ofstream(script) << "wait 1000000\n";
    std::mt19937 rng(777);
    for (int round = 0; round < 8; ++round) {
        const int marker = 1000 * (round + 1);
        std::string written;
        {
            std::string error;
            auto store = SqlitePrefsStore::open(dir / "prefs.sqlite", error);
            ASSERT_TRUE(store) << error;
            PlayerData::Data d;
            if (auto text = store->get("gdata")) {
                auto rec = PlayerData::fromText(*text, error);
                ASSERT_TRUE(rec) << error;
                d = *rec;
            }
            d.saveNum = marker;
            d.gold = marker;
            // Indented, so the game's first save (compact) shows as a change.
            written = PlayerData::toJson(d).dump(1);
            ASSERT_TRUE(store->set("gdata", written));
        }
        const std::string self = tarvo.string();
        const std::string userDir = dir.string();
        const std::string scriptPath = script.string();
        std::vector<std::string> args = {self, "--headless", "--user-dir", userDir, "--now", "2026-05-01T12:00:00",
                                         "--seed", "1", "--script", scriptPath};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // Wait for the game's first save (the stored text changes), then kill it a moment later.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            std::string error;
            auto store = SqlitePrefsStore::open(dir / "prefs.sqlite", error);
            ASSERT_TRUE(store) << error;
            auto text = store->get("gdata");
            if (text && *text != written) break;
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the game ended before it saved";
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the game never saved";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 700)(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        std::string error;
        auto rec = storedRecord(dir, error, "prefs.sqlite");
        ASSERT_TRUE(rec) << "round " << round << ": " << error;
        EXPECT_GE(rec->saveNum, marker) << "round " << round;  // the game may count progress of its own
        EXPECT_GE(rec->gold, marker) << "round " << round;
        EXPECT_EQ(rec->countries.size(), 3u) << "round " << round;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvo::test
