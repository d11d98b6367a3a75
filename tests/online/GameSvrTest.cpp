// The game's server calls against the local cloud server, the envelopes, and the device id.

#include "online/Envelopes.h"
#include "online/GameSvr.h"
#include "online/OnlineFixture.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "progress/SaveRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvo::test {
namespace {

// A record of the test, shown by the record's views for its lifetime; a confirmed upload moves
// its svrSaveNum as the sync does.
struct RecordHandle {
    SaveRecord saved;
    // Refers into saved, so saved has to be declared first, and a copied handle would still point
    // at the first one's data.
    PlayerData::Data& record = saved.data;
    // The callback holds this, so the handle must outlive any upload still under way.
    std::function<void(int)> confirm() {
        return [this](int sent) { record.svrSaveNum = sent; };
    }
};

// The lambda keeps its own copy of uid and never reports an error, so the id is there at the first
// asking.
UserIdentifier fixedUid(std::string uid) {
    return UserIdentifier([uid](std::string&) { return std::optional<std::string>(uid); });
}

// The values fill Endpoints by position and are all strings: a swapped pair would still compile
// and send calls to the wrong function. at() throws if a name is missing from the test's
// endpoints.
GameSvr::Endpoints testIds() {
    const auto& e = testEndpoints();
    return {e.at(GameSvr::kGetGrade),       e.at(GameSvr::kUpdateGrade),       e.at(GameSvr::kGetLeaderboard),
            e.at(GameSvr::kNewPlayer),      e.at(GameSvr::kUpdatePlayerName), e.at(GameSvr::kGetPlayerData),
            e.at(GameSvr::kSavePlayerData)};
}

class GameSvrTest : public OnlineTest {
protected:
    // Port 0 stands for the fixture's own server; a test passes another port to reach a peer that
    // does not answer.
    std::unique_ptr<GameSvr> svr(const std::string& uid, int port = 0, double timeout = 10) {
        return std::make_unique<GameSvr>(ApiRequest(*http_, options(port ? port : server_->port, timeout)), testIds(),
                                         fixedUid(uid));
    }
    // Runs one call to its end; the answer and which callback it reached.
    struct Answer {
        // done ends the wait whichever callback ran; ok then tells which one it was.
        bool ok = false, done = false;
        std::string body;
    };
    // A call gets two of these over the same Answer, one with true for success and one with false
    // for failure. The Answer is captured by reference and must outlive the call.
    GameSvr::Callback on(Answer& a, bool ok) {
        return [&a, ok](std::string b) {
            a.ok = ok;
            a.done = true;
            a.body = std::move(b);
        };
    }
    // settle() also lets follow-up requests finish, such as the grade update after a registration.
    // If the callback never comes, settle() is skipped and the result is false.
    bool wait(Answer& a) { return pollUntil(*http_, [&] { return a.done; }) && settle(); }
};

TEST_F(GameSvrTest, EveryFunctionAgainstTheServer) {
    LogCapture log;
    // GameSvr is not handed this record, yet the grade it sends carries level 3 and score 1234
    // from it, so the handle must exist and be filled before the first call.
    RecordHandle h;
    h.record.name = "Ann";
    h.record.playerLevel = 3;
    h.record.score = 1234;
    auto gs = svr("dev-every");

    Answer reg;
    gs->newPlayer("Ann", on(reg, true), on(reg, false));
    ASSERT_TRUE(wait(reg));  // settles the grade update that follows too
    EXPECT_TRUE(reg.ok) << reg.body;

    Answer grade;
    gs->getGrade(on(grade, true), on(grade, false));
    ASSERT_TRUE(wait(grade));
    std::string error;
    auto self = UIMainSelfData::parse(grade.body, error);
    ASSERT_TRUE(self && self->info) << grade.body;
    EXPECT_EQ(self->info->name, "Ann");
    EXPECT_EQ(self->info->level, 3);
    EXPECT_EQ(self->info->score, 1234);
    EXPECT_GE(self->info->num, 1);

    Answer again;
    // The same device id a second time: the server refuses, and the refusal's body reaches the
    // failure callback.
    gs->newPlayer("Ann", on(again, true), on(again, false));
    ASSERT_TRUE(wait(again));
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.body.find("registered"), std::string::npos);

    // A name with form characters arrives as it is and adds no fields.
    Answer rename;
    // Unescaped in a form body, this name would end at "Ann " and the rest would become a second
    // field with the value 1.
    gs->updatePlayerName("Ann & co=1", on(rename, true), on(rename, false));
    ASSERT_TRUE(wait(rename));
    EXPECT_TRUE(rename.ok);
    // The test renames its own record too, so the text uploaded below carries the new name.
    h.record.name = "Ann & co=1";

    Answer board;
    gs->getLeaderboard(on(board, true), on(board, false), 0);
    ASSERT_TRUE(wait(board));
    auto page = UIMainData::parse(board.body, error);
    ASSERT_TRUE(page);
    // Searched by name, not by position, because the board may hold other players.
    const auto mine = std::find_if(page->info.begin(), page->info.end(),
                                   [](const LeaderboardItem& i) { return i.name == "Ann & co=1"; });
    ASSERT_NE(mine, page->info.end()) << board.body;
    EXPECT_EQ(mine->level, 3);

    // The upload confirms the counter that was sent, not the one the record has meanwhile.
    const std::string text = PlayerData::toText(h.record);
    // Plays a save made after the text was taken: 8 is sent while the record already stands at 9,
    // and svrSaveNum must become 8.
    h.record.saveNum = 9;
    gs->savePlayerData(text, 8, h.confirm());
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.record.svrSaveNum, 8);
    EXPECT_TRUE(log.contains("curSaveNum=8 PlayerData.data.saveNum=9"));

    Answer data;
    std::vector<int> progress;
    EXPECT_EQ(gs->getPlayerData(on(data, true), on(data, false), [&](int p) { progress.push_back(p); }), "");
    ASSERT_TRUE(wait(data));
    // The whole sequence is compared, so an extra, missing or reordered progress report fails the
    // test.
    EXPECT_EQ(progress, (std::vector<int>{20, 70, 100}));
    auto env = UIEnterData::parse(data.body, error);
    ASSERT_TRUE(env && env->info && env->info->data);
    // The server must hand back the uploaded text unchanged, character for character.
    EXPECT_EQ(*env->info->data, text);
    EXPECT_EQ(env->subCode, 0);

    EXPECT_TRUE(log.contains("GameSvr::getGrade() success, result="));
    EXPECT_TRUE(log.contains("GameSvr::newPlayer() failed, result="));
}

TEST_F(GameSvrTest, UnnamedPlayerGradeAndUnregisteredRename) {
    RecordHandle h;  // name still null
    h.record.playerLevel = 2;
    h.record.score = 50;
    auto gs = svr("dev-unnamed");
    // A grade is accepted from a device that never registered; the null name comes back as an
    // empty string.
    gs->updateGrade();
    ASSERT_TRUE(settle());
    Answer grade;
    gs->getGrade(on(grade, true), on(grade, false));
    ASSERT_TRUE(wait(grade));
    std::string error;
    auto self = UIMainSelfData::parse(grade.body, error);
    ASSERT_TRUE(self && self->info);
    EXPECT_EQ(self->info->name, "");
    EXPECT_EQ(self->info->score, 50);

    Answer rename;
    // The grade row stored above does not count as a registration, so the rename is refused.
    gs->updatePlayerName("Nobody", on(rename, true), on(rename, false));
    ASSERT_TRUE(wait(rename));
    EXPECT_FALSE(rename.ok);
    // Calling an empty std::function throws, so the client has to check the callbacks before it
    // uses them.
    gs->updatePlayerName("Nobody", {}, {});  // no failure callback: only logged
    ASSERT_TRUE(settle());
}

TEST_F(GameSvrTest, FailedUploadLeavesTheServerCounterAndTheRecord) {
    LogCapture log;
    RecordHandle h;
    h.record.saveNum = 5;
    h.record.svrSaveNum = 4;
    SilentServer silent;
    // The 0.1 s timeout keeps the wait for a peer that never answers short.
    auto gs = svr("dev-offline", silent.port, 0.1);
    gs->savePlayerData(PlayerData::toText(h.record), 5, h.confirm());
    Answer reg;
    gs->newPlayer("Ann", on(reg, true), on(reg, false));
    // The upload has no failure callback to wait for; the settle() inside wait() sees it to its
    // end before the counter is checked.
    ASSERT_TRUE(wait(reg));
    EXPECT_FALSE(reg.ok);
    // With no answer there is no body, so the failure callback gets an empty string.
    EXPECT_EQ(reg.body, "");
    EXPECT_EQ(h.record.svrSaveNum, 4);
    EXPECT_TRUE(log.contains("GameSvr::savePlayerData() failed, result="));
}

TEST(EnvelopeTest, MalformedBodiesFailAndMissingMembersKeepDefaults) {
    LogCapture log;
    std::string error;
    // Empty, not JSON, JSON that is not an object, and an object cut short: each has to fail in
    // all three parsers.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", "{\"info\": "}) {
        EXPECT_FALSE(UIEnterData::parse(bad, error)) << bad;
        EXPECT_FALSE(UIMainData::parse(bad, error)) << bad;
        EXPECT_FALSE(UIMainSelfData::parse(bad, error)) << bad;
    }
    EXPECT_TRUE(log.contains("not a JSON object"));

    auto enter = UIEnterData::parse("{}", error);
    ASSERT_TRUE(enter);
    EXPECT_FALSE(enter->info);
    // A missing subCode reads as 0, the same as a success, so a parsed 0 alone does not show that
    // the server confirmed anything.
    EXPECT_EQ(enter->subCode, 0);
    // A refusal still parses: a null data leaves info present but its data empty, and the unknown
    // member is ignored.
    enter = UIEnterData::parse(R"({"info": {"data": null}, "subCode": 1, "error": "busy", "extra": 1})", error);
    ASSERT_TRUE(enter && enter->info);
    EXPECT_FALSE(enter->info->data);
    EXPECT_EQ(enter->subCode, 1);
    EXPECT_EQ(enter->error, "busy");

    // Three entries give two items: the 7 is no object and is dropped, while the last keeps its
    // score of 2.5 and only its text level falls back to 0.
    auto page = UIMainData::parse(R"({"info": [{"num": 1, "name": "A"}, 7, {"score": 2.5, "level": "x"}]})", error);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->info.size(), 2u);
    EXPECT_EQ(page->info[0].name, "A");
    EXPECT_EQ(page->info[0].level, 0);
    EXPECT_EQ(page->info[1].score, 2.5);
    EXPECT_EQ(page->info[1].level, 0);
    // An object where the list belongs gives an empty list, not a failed parse.
    EXPECT_TRUE(UIMainData::parse(R"({"info": {"num": 1}})", error)->info.empty());

    // 1e30 does not fit an int, so subCode keeps its default 0.
    auto self = UIMainSelfData::parse(R"({"info": {}, "subCode": 1e30})", error);
    ASSERT_TRUE(self && self->info);
    EXPECT_EQ(self->info->name, "");
    EXPECT_EQ(self->subCode, 0);
}

TEST(UserIdentifierTest, AsksOnceMoreAfterAnErrorAndStaysStable) {
    LogCapture log;
    int asked = 0;
    UserIdentifier flaky([&](std::string& error) -> std::optional<std::string> {
        // Only the first asking fails, so getUid() must ask exactly twice to get "second".
        if (++asked == 1) {
            error = "store busy";
            return std::nullopt;
        }
        return "second";
    });
    EXPECT_EQ(flaky.getUid(), "second");
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(log.contains("store busy"));

    UserIdentifier broken([](std::string& error) -> std::optional<std::string> {
        error = "no folder";
        return std::nullopt;
    });
    // When asking again fails too, the id is empty and nothing is thrown.
    EXPECT_EQ(broken.getUid(), "");

    const auto dir = makeTempDir("uid");
    const std::string first = UserIdentifier(dir).getUid();
    EXPECT_EQ(first.size(), 32u);
    // A new object over the same folder must give the same id, as at the game's next start.
    EXPECT_EQ(UserIdentifier(dir).getUid(), first);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvo::test

namespace tarvo::test {
namespace {

TEST(CloudSettingsTest, ShippedDefaultsPointAtTheLocalServer) {
    std::string error;
    // The empty argument adds nothing to the shipped file, so its own values are what is checked.
    auto settings = Settings::load(std::filesystem::path(TARVO_TEST_DATA_DIR) / "settings.json", {}, error);
    ASSERT_TRUE(settings) << error;
    const auto o = ApiRequest::optionsFromSettings(*settings);
    EXPECT_EQ(o.apiKey.size(), 40u);
    EXPECT_EQ(o.gatewayDomain, "localhost");
    EXPECT_EQ(o.getTimeoutSeconds, 15);
    EXPECT_EQ(o.postTimeoutSeconds, 60);
    EXPECT_EQ(o.attempts, 3);
    const auto e = GameSvr::Endpoints::fromSettings(*settings);
    for (const std::string& id : {e.getGrade, e.updateGrade, e.getLeaderboard, e.newPlayer, e.updatePlayerName,
                                  e.getPlayerData, e.savePlayerData}) {
        EXPECT_EQ(id.size(), 10u) << id;
        // npos means that no character outside lower-case letters and digits was found.
        EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << id;
    }
    // The path must lie under the user folder passed in, not under the folder of the settings
    // file.
    EXPECT_EQ(CurlHttpClient::optionsFromSettings(*settings, "/home/u/.local/share/tarvo").caFile,
              "/home/u/.local/share/tarvo/server/ca.pem");
}

}  // namespace
}  // namespace tarvo::test
