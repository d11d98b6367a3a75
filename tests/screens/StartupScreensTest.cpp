// The loading screen's bar, tips and answers, the main screen's checks, the leaderboard pop-up,
// the platform totals and the tutorial hints, in an offline game (answers handed in directly).

#include "GameFixture.h"
#include "LayoutCheck.h"

#include "game/StartOptions.h"
#include "online/OrderItem.h"
#include "online/PlatformScoreService.h"
#include "online/UIName.h"
#include "online/UIOrder.h"
#include "platform/PlatformLeaderboard.h"
#include "platform/Settings.h"
#include "platform/SqlitePrefsStore.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "screens/UIEnter.h"
#include "screens/UIMain.h"
#include "flow/UIError.h"

#include <nlohmann/json.hpp>

namespace tarvo::test {
namespace {

using json = nlohmann::json;

// Drives the start-up screens of a game whose stored record a test can prepare. The helpers name
// the screens by their UIMgr field, so that a failed check prints a readable name, and feed the
// loading screen and the leaderboard without a server.
class StartupScreens : public GameTest {
protected:
    // Stores the record under the key "gdata" in the user directory; the tests call it before
    // start(), so that the game finds it there. A failed ASSERT leaves just this helper, not the
    // test that called it.
    void putDeviceRecord(const json& record) {
        std::string error;
        auto store = SqlitePrefsStore::open(userDir / "prefs.sqlite", error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->set("gdata", record.dump()));
    }
    UIEnter& enter() { return *ui().get<UIEnter>(); }
    std::string base() { return ui().fieldName(ui().baseScreen()); }
    // An empty string means that no pop-up is open; back() on an empty stack would be undefined.
    std::string top() { return ui().uiStack.empty() ? "" : ui().fieldName(ui().uiStack.back()); }
    // The leaderboard open on a page of 23 players (20 rows under the three slots).
    UIOrder& openLongLeaderboard() {
        auto& order = *ui().get<UIOrder>();
        std::vector<LeaderboardItem> page;
        for (int i = 1; i <= 23; ++i) page.push_back({double(i), "P" + std::to_string(i), 1, double(100 - i)});
        // The data is handed over before the pop-up is pushed, because showing it builds the rows.
        // Scores fall from 99 for P1 to 77 for P23.
        order.setData(page);
        ui().pushUi(ui().uiOrder, true);
        game->runFrames(1);
        return order;
    }
    // The first row in view, or -1.
    static int firstShownRow(const UIOrder& order) {
        // Rows scrolled out of view are inactive, so the index of the first active one is also how
        // many rows the list has scrolled.
        for (size_t i = 0; i < order.rows().size(); ++i)
            if (order.rows()[i]->active()) return int(i);
        return -1;
    }
    // The answer sequence of a fetch that succeeds with this body.
    void answer(const std::string& body) {
        // No frame runs between these calls, so the bar has not moved when the last one returns. A
        // test must run time afterwards to see the main screen open.
        enter().onProgress(20);
        enter().onProgress(70);
        enter().onSuccess(body);
        enter().onProgress(100);
    }
};

TEST_F(StartupScreens, BarClimbsWithItsRoutinesAndOpensTheMainScreenOnce) {
    start();
    game->runFrames(1);
    enter().onProgress(20);
    enter().onProgress(70);
    game->runSeconds(1.05);
    EXPECT_EQ(enter().progressValue(), 20);  // two routines below 20: two steps every 0.1 s
    // The routine bound for 20 has finished, and the one bound for 70 goes on alone at one step
    // every 0.1 s: 50 steps take these 5 s.
    game->runSeconds(5.0);
    EXPECT_EQ(enter().progressValue(), 70);
    EXPECT_EQ(enter().progressText->text, "70%");
    game->runSeconds(5.0);
    EXPECT_EQ(enter().progressValue(), 70);  // without an answer the screen stays
    enter().onProgress(100);
    // From 70 to 100 are 30 steps, or 3 s. The check at 2.9 s falls just before the end and the
    // one at 3.1 s just after it.
    game->runSeconds(2.9);
    EXPECT_EQ(base(), "uiEnter");
    game->runSeconds(0.2);
    EXPECT_EQ(base(), "uiMain");
    // The routines stopped with the screen: the main screen was opened once.
    int resets = PlayerData::data->saveNum;
    game->runSeconds(2);
    EXPECT_EQ(PlayerData::data->saveNum, resets);
}

TEST_F(StartupScreens, TipsRotateEveryFourSecondsAndNeverStartWithTipZero) {
    // The first tip depends on the seed, and a single seed could miss tip zero by luck, so several
    // are tried, each in a game of its own.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        options.seed = seed;
        start();
        game->runFrames(1);
        const auto& tips = ctx().config.tipStr;
        // With a single tip neither a start away from zero nor a change of tip would be possible.
        ASSERT_GE(tips.size(), 2u);
        EXPECT_NE(enter().tipIdx(), 0) << seed;
        EXPECT_EQ(enter().tipText->text, "Tip: " + tips[enter().tipIdx()]);
        const int first = enter().tipIdx();
        // Together with the frame already run this stays below 4 s; the 0.2 s after it cross the
        // mark.
        game->runSeconds(3.9);
        EXPECT_EQ(enter().tipIdx(), first);
        game->runSeconds(0.2);
        EXPECT_NE(enter().tipIdx(), first);
        game.reset();
    }
}

TEST_F(StartupScreens, AnswersThatAreNotUsableAdoptNothingAndStillOpenTheMainScreen) {
    PlayerData::Data newer;
    newer.saveNum = 50;
    newer.gold = 999;
    // With the first guide flag set, here and in the device record below, the main screen does not
    // prepare a first run. That preparation would save and raise saveNum, and the checks for
    // exactly 50 or 5 would fail.
    newer.guide[0] = true;
    const std::string record = PlayerData::toText(newer);
    // The record travels as a string inside the envelope: JSON text within JSON, so it is parsed
    // separately from the envelope.
    const json usable = {{"info", {{"data", record}}}, {"subCode", 0}, {"error", ""}};
    json wrongType = json::parse(record);
    wrongType["gold"] = "lots";  // the rest reads, newer
    const std::string wrongTypeText = wrongType.dump();
    struct Case {
        const char* what;
        std::string body;
        bool adopted;
        // Points at a local string declared before the table, so it stays valid for the whole
        // loop. Null means that the case expects no copy to be kept.
        const std::string* keptAside = nullptr;  // the server's text, kept aside and told
    } cases[] = {
        {"usable", usable.dump(), true},
        {"subCode 1", json{{"info", {{"data", record}}}, {"subCode", 1}, {"error", "busy"}}.dump(), false},
        {"subCode text", json{{"info", {{"data", record}}}, {"subCode", "0"}}.dump(), false},
        {"not an envelope", "<html>gateway</html>", false},
        {"record unreadable", json{{"info", {{"data", "{\"gold\": \"lots\""}}}, {"subCode", 0}}.dump(), false},
        {"a member of the wrong type", json{{"info", {{"data", wrongTypeText}}}, {"subCode", 0}}.dump(), false,
         &wrongTypeText},
        {"no info", json{{"subCode", 0}}.dump(), false},
        {"data null", json{{"info", {{"data", nullptr}}}, {"subCode", 0}}.dump(), false},
    };
    for (const Case& c : cases) {
        // Written anew for each case, since the game before it used the same user directory and
        // may have saved an adopted record there. The device's saveNum of 5 is lower than the
        // server's 50, so a usable answer wins.
        putDeviceRecord({{"saveNum", 5}, {"gold", 10}, {"guide", {true, false, false, false}}});
        start();
        game->runFrames(1);
        answer(c.body);
        // Long enough for the whole climb. With three routines sharing the bar it takes about 0.7
        // s to 20, 2.5 s more to 70 and 3 s more to 100, some 6.2 s in all.
        game->runSeconds(10);
        EXPECT_EQ(base(), "uiMain") << c.what;
        EXPECT_EQ(PlayerData::data->gold, c.adopted ? 999 : 10) << c.what;
        EXPECT_EQ(PlayerData::data->saveNum, c.adopted ? 50 : 5) << c.what;
        // The device record names no countries, so the list must have been filled up from the
        // config, whichever record was used.
        EXPECT_EQ(PlayerData::data->countries.size(), ctx().config.countries.size()) << c.what;
        if (c.keptAside) {
            std::optional<std::string> aside;
            // The key carries a suffix after this prefix, so it is searched for; rfind from
            // position 0 tests for a leading match. If no key matches, the empty optional differs
            // from the expected text and the check fails.
            for (const std::string& k : game->prefs().keys())
                if (k.rfind("gdata.server-unreadable.", 0) == 0) aside = game->prefs().get(k);
            EXPECT_EQ(aside, *c.keptAside) << c.what;
            EXPECT_EQ(ui().get<UIError>()->errorText, PlayerData::kServerUnreadableNotice) << c.what;
        }
        game.reset();
    }
}

TEST_F(StartupScreens, TheClaimBannerShowsOnlyWhenSomethingCanBeClaimed) {
    start();
    auto& main = *ui().get<UIMain>();
    ui().switchMainUi(ui().uiMain);  // a new player: nothing to claim
    game->runFrames(2);
    EXPECT_FALSE(main.achieveAni->active());
    data().achieves[0].status = 1;  // reached, not claimed
    // The banner is decided when the main screen is shown, so the test leaves the screen and comes
    // back after changing the status.
    ui().switchMainUi(ui().uiCountryGroup);
    ui().switchMainUi(ui().uiMain);
    game->runFrames(2);
    EXPECT_TRUE(main.achieveAni->active());
}

TEST_F(StartupScreens, MainScreenPreparesTheFirstRunUntilTheFirstDrag) {
    start();
    auto& d = data();
    // While guide[0] is unset, each showing below sets the salt to exactly 1, lowering 4 and
    // raising 0, and saves once for it. The mission's three positions go back to 0 as well.
    d.props[PlayerData::kSalt].number = 4;
    mission().menu = 2;
    const int saveNum = d.saveNum;
    ui().switchMainUi(ui().uiMain);
    EXPECT_EQ(d.props[PlayerData::kSalt].number, 1);
    EXPECT_EQ(d.saveNum, saveNum + 1);
    ui().switchMainUi(ui().uiCountryGroup);
    d.props[PlayerData::kSalt].number = 0;
    mission().country = 1;
    mission().menuItem = 3;
    ui().switchMainUi(ui().uiMain);
    EXPECT_EQ(d.props[PlayerData::kSalt].number, 1);
    EXPECT_EQ(d.saveNum, saveNum + 2);
    EXPECT_EQ(PlayerData::mission->country, 0);
    EXPECT_EQ(PlayerData::mission->menu, 0);
    EXPECT_EQ(PlayerData::mission->menuItem, 0);

    // From here on the player's own count stands: 6 stays 6 and nothing is saved.
    d.guide[0] = true;
    d.props[PlayerData::kSalt].number = 6;
    ui().switchMainUi(ui().uiMain);
    EXPECT_EQ(d.props[PlayerData::kSalt].number, 6);
    EXPECT_EQ(d.saveNum, saveNum + 2);
}

TEST_F(StartupScreens, SignInOpensByItselfOncePerDayAfterTheCookingTutorial) {
    // The dates assume that the fixture's day is 2026-05-01. A null signDay is a player who has
    // never signed, and cooked goes into guide[2], the flag that holds the pop-up back until the
    // tutorial is done.
    struct Case {
        const char* what;
        json signDay;
        bool cooked;
        bool opens;
    } cases[] = {
        {"signed yesterday", "2026-04-30T09:00:00", true, true},
        {"never signed", nullptr, true, true},
        {"signed today", "2026-05-01T08:00:00", true, false},
        {"tutorial not done", "2026-04-30T09:00:00", false, false},
    };
    for (const Case& c : cases) {
        putDeviceRecord({{"name", "Fay"},
                         {"signDay", c.signDay},
                         {"guide", {true, true, c.cooked, true}},
                         {"plot", {true, true, true}}});
        start();
        ui().switchMainUi(ui().uiMain);
        EXPECT_EQ(top() == "uiSign", c.opens) << c.what;
        // The check runs once per run of the app.
        ui().switchMainUi(ui().uiCountryGroup);
        // In the cases where the pop-up opened, this also shows that leaving the main screen
        // removed it and that coming back does not open it again.
        ui().switchMainUi(ui().uiMain);
        EXPECT_TRUE(ui().uiStack.empty()) << c.what;
        game.reset();
    }
}

TEST_F(StartupScreens, MainScreenButtonsLeadSomewhere) {
    // guide[2] is false, which keeps the sign-in pop-up from opening by itself, so what stands on
    // top is what the tap opened.
    putDeviceRecord({{"name", "Gil"}, {"plot", {true, true, true}}, {"guide", {true, true, false, false}}});
    start();
    ui().switchMainUi(ui().uiMain);
    const struct {
        const char* button;
        const char* opens;
    } pops[] = {{"shop", "uiShop"}, {"achieve", "uiAchieve"}, {"sign", "uiSign"}};
    for (auto& p : pops) {
        ASSERT_EQ(script(std::string("tap uiMain/") + p.button + "\n"), "") << p.button;
        EXPECT_EQ(top(), p.opens);
        // Closes the pop-up so that the next tap reaches the main screen's buttons again.
        ui().popUi();
    }
    ASSERT_EQ(script("tap uiMain/start\n"), "");
    EXPECT_EQ(base(), "uiCountryGroup");
    EXPECT_FALSE(PlayerData::data->active);
    // Reads the whole log into one string, white space included, since the checks look for names
    // anywhere in it.
    const std::string tracked = [&] {
        std::ifstream in(userDir / "tracker.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(tracked.find("mainSign"), std::string::npos);
    EXPECT_NE(tracked.find("mainStart"), std::string::npos);
}

TEST_F(StartupScreens, ANameStopsAtSixteenCharactersAndSaysSo) {
    start();
    ui().switchMainUi(ui().uiMain);
    ui().pushUi(ui().uiName, true);
    auto* naming = ui().get<UIName>();
    // The last character, "s", is refused. It is this refusal that brings up the note, not the
    // length of 16 as such.
    ASSERT_EQ(script("tap uiName/card/name\ntype Bartholomew Jones"), "");  // 17 characters
    EXPECT_EQ(naming->name->text, "Bartholomew Jone");
    EXPECT_TRUE(naming->limit->active());
    EXPECT_EQ(naming->limit->text, "16 characters at most");
    // A backspace leaves 15 characters and clears the note; the "e" typed below makes 16 again
    // without anything being refused.
    ASSERT_EQ(script("type \b"), "");
    game->runFrames(1);
    EXPECT_FALSE(naming->limit->active());
    // Exactly at the limit with nothing more typed: no note.
    ASSERT_EQ(script("type e"), "");
    game->runFrames(1);
    EXPECT_EQ(naming->name->text, "Bartholomew Jone");
    EXPECT_FALSE(naming->limit->active());
}

TEST_F(StartupScreens, LeaderboardFillsSlotsRowsAndTheOwnLine) {
    start();
    data().name = "Hal";
    data().score = 77;
    auto& order = *ui().get<UIOrder>();
    // Slots go by rank and not by position in the list: Cy comes third but has rank 5, so the
    // third slot stays hidden and Cy takes the first row.
    order.setData({{1, "Ann", 3, 1234.0}, {2, "Bo", 2, 12.5}, {5, "Cy", 1, 900}, {6, "Di", 1, 0}});
    // Without a name in the answer, the own line falls back to the player record's name and score,
    // Hal and 77.
    order.setSelf(LeaderboardItem{});  // a grade answer without a name
    ui().pushUi(ui().uiOrder, true);
    EXPECT_TRUE(order.leaderBoards[0].item->active());
    EXPECT_TRUE(order.leaderBoards[1].item->active());
    EXPECT_FALSE(order.leaderBoards[2].item->active());
    // Whole scores lose their decimals and others keep just what they need: 1234.0 reads "1234"
    // and 12.5 reads "12.5".
    EXPECT_EQ(order.leaderBoards[0].score->text, "1234");
    EXPECT_EQ(order.leaderBoards[1].score->text, "12.5");
    ASSERT_EQ(order.rows().size(), 2u);
    EXPECT_EQ(order.rows()[0]->num->text, "5");
    EXPECT_EQ(order.rows()[1]->name->text, "Di");
    EXPECT_EQ(order.self.name->text, "Hal");
    EXPECT_EQ(order.self.score->text, "77");

    // A second showing rebuilds the rows rather than adding to them.
    order.setSelf(LeaderboardItem{8, "Hal", 2, 77});
    ui().popUi();
    ui().pushUi(ui().uiOrder, true);
    game->runFrames(1);
    EXPECT_EQ(order.rows().size(), 2u);
    EXPECT_EQ(order.self.num->text, "8");
    EXPECT_EQ(OrderItem::formatNumber(-3.25), "-3.25");
}

// In season (the garland under the title shows), a full page: the winner's badge stays off the
// garland and nothing overlaps; each level medal is captioned as a level, right beside it, so that
// "1" beside rank "1" never reads as a second rank.
TEST_F(StartupScreens, LeaderboardRanksStandClearAndLevelsReadAsLevels) {
    start();
    auto& order = openLongLeaderboard();
    // The own line was set after the pop-up had opened, so it is closed and shown again to take
    // the new data in.
    order.setSelf(LeaderboardItem{1, "Hal", 1, 77});
    ui().popUi();
    ui().pushUi(ui().uiOrder, true);
    // Without the garland the overlap checks below would pass with nothing to overlap.
    ASSERT_TRUE(order.activePart->active()) << "the fixture's date is in season";
    for (float textScale : {1.f, 1.5f}) {
        game->engine().setTextScale(textScale);
        game->runFrames(3);
        std::vector<std::string> faults = layoutFaults(*game);
        // The rank badges straddle their slot's top edge by design.
        std::erase_if(faults, [](const std::string& f) {
            // Both parts must match: a rank badge that overlaps something else, or another node
            // that leaves its slot, is still reported.
            return f.find("/medal/rank") != std::string::npos && f.find("runs outside popups/uiOrder/card/slot") != std::string::npos;
        });
        EXPECT_EQ(joinLines(faults), "") << "text size " << textScale;
    }
    game->engine().setTextScale(1);
    game->runFrames(1);
    // The garland's emoji are drawn larger than its text size (by 1.15): the badges keep off them.
    const auto* garland = dynamic_cast<const Label*>(order.activePart->find("garland"));
    ASSERT_TRUE(garland);
    const float width = game->engine().backend().beginDraw().textWidth(garland->text, garland->fontSize);
    // The box is centred on the label's origin, as wide as the measured text, and 1.15 times the
    // font size high to take in the emoji.
    const Box drawn = worldBox(garland->worldTransform(), {{0, 0}, {width, garland->fontSize * 1.15f}});
    for (int i = 0; i < 3; ++i) {
        const Node* badge = order.leaderBoards[i].item->find("medal");
        EXPECT_FALSE(worldBox(badge->worldTransform(), badge->bounds()).overlaps(drawn, 0)) << "rank " << i + 1;
    }

    std::vector<std::pair<std::string, const Node*>> medals;
    for (int i = 0; i < 3; ++i) medals.push_back({"slot " + std::to_string(i), order.leaderBoards[i].level});
    // Just the rows in view are taken, since those further down are inactive and their captions
    // would fail the check for being active.
    for (int i = 0; i < UIOrder::kVisibleRows; ++i) medals.push_back({"row " + std::to_string(i), order.rows()[size_t(i)]->level});
    medals.push_back({"own line", order.self.level});
    for (const auto& [what, medal] : medals) {
        // The caption is a sibling of the medal, so it is looked up from the medal's parent.
        const auto* caption = dynamic_cast<const Label*>(medal->parent()->find("levelCaption"));
        ASSERT_TRUE(caption && caption->active()) << what;
        EXPECT_EQ(caption->text, "Lv") << what;
        const Box m = worldBox(medal->worldTransform(), medal->bounds());
        const Box c = worldBox(caption->worldTransform(), caption->bounds());
        EXPECT_NEAR((c.y0 + c.y1) / 2, (m.y0 + m.y1) / 2, 0.01f) << what;
        // The gap runs from the caption's right edge to the medal's left edge and may lie between
        // 0.01 and 0.05. A negative value would mean that they overlap.
        EXPECT_NEAR(m.x0 - c.x1, 0.03f, 0.02f) << what << ": the caption stands right left of the medal";
    }
}

TEST_F(StartupScreens, TheWheelAndADragScrollTheLeaderboardRows) {
    start();
    auto& order = openLongLeaderboard();
    ASSERT_EQ(order.rows().size(), 20u);
    auto first = [&] { return firstShownRow(order); };
    const Vec2 rows = ui().uiOrder->find("card/scroll")->toWorld({0, 0});
    const std::string x = std::to_string(rows.x), y = std::to_string(rows.y);
    // A notch toward the player shows one row further; away, one back; never past either end.
    ASSERT_EQ(script("move " + x + " " + y + "\nwheel -2"), "");
    EXPECT_EQ(first(), 2);
    ASSERT_EQ(script("wheel -30"), "");
    // The largest offset is the row count less the rows in view, which keeps the last page full.
    // Thirty notches stop there.
    EXPECT_EQ(first(), 20 - UIOrder::kVisibleRows);
    ASSERT_EQ(script("wheel 1"), "");
    EXPECT_EQ(first(), 20 - UIOrder::kVisibleRows - 1);
    // Dragging the rows down by three rows' height brings three earlier ones back.
    ASSERT_EQ(script("press " + x + " " + y + "\nmove " + x + " " + std::to_string(rows.y - 3 * OrderItem::kHeight - 0.01f) +
                     "\nrelease"),
              "");
    EXPECT_EQ(first(), 20 - UIOrder::kVisibleRows - 4);
    // The wheel over the top three slots, outside the rows, scrolls nothing.
    const Vec2 slot = order.leaderBoards[0].item->toWorld({0, 0});
    ASSERT_EQ(script("move " + std::to_string(slot.x) + " " + std::to_string(slot.y) + "\nwheel -3"), "");
    EXPECT_EQ(first(), 20 - UIOrder::kVisibleRows - 4);
}

TEST_F(StartupScreens, KeysScrollTheLeaderboardRows) {
    start();
    auto& order = openLongLeaderboard();
    auto first = [&] { return firstShownRow(order); };
    const int last = int(order.rows().size()) - UIOrder::kVisibleRows;
    // A row a step with the arrows, the arrow buttons' four with Page Up / Page Down, the ends
    // with Home and End; never past either end.
    const struct {
        const char* key;
        int first;
    } steps[] = {{"down", 1}, {"pagedown", 5}, {"up", 4}, {"end", last}, {"down", last},
                 {"pageup", last - 4}, {"home", 0}, {"up", 0}};
    // Each key continues from where the one before it left the list, so the order of the steps
    // matters. The pointer is never placed over the rows: keys work without it.
    for (const auto& s : steps) {
        ASSERT_EQ(script(std::string("key ") + s.key), "");
        EXPECT_EQ(first(), s.first) << s.key;
    }
}

TEST_F(StartupScreens, PlatformTotalsAreReportedOnlyWhenTheyGrow) {
    start();
    game->runFrames(2);  // signed in
    auto& scores = *game->scoreService();
    auto& board = game->platformLeaderboard();
    // The star total is still zero here, so nothing reaches the board and its best stays 0.
    scores.TryReportStarNum();
    game->runFrames(2);
    EXPECT_EQ(board.best(game->settings().getString("leaderboard.starId")), 0);
    data().starNum = 9;
    scores.TryReportStarNum();
    // A second call before a frame has run must leave the same total behind.
    scores.TryReportStarNum();
    game->runFrames(2);
    EXPECT_EQ(board.best(game->settings().getString("leaderboard.starId")), 9);
    EXPECT_EQ(scores.curStarNum, 9);
}

TEST_F(StartupScreens, HintsPointAtTheirControlAndLetItBeTapped) {
    putDeviceRecord({{"name", "Ivy"}, {"plot", {true, true, true}}});
    start();
    ui().switchMainUi(ui().uiMain);
    ui().showGuide(UIMgr::MAIN);
    game->runFrames(1);
    Node* start = ui().uiMain->find("start");
    ASSERT_TRUE(start);
    const Vec2 hand = ui().guide[UIMgr::MAIN]->find("hand")->toWorld({0, 0});
    // The hand may stand further from the button vertically than sideways, as it points at it from
    // above or below.
    EXPECT_LT(std::abs(hand.x - start->toWorld({0, 0}).x), 0.5f);
    EXPECT_LT(std::abs(hand.y - start->toWorld({0, 0}).y), 1.5f);
    // A pop-up over the control hides the hint until it closes.
    ui().pushUi(ui().uiOrder, false);
    game->runFrames(1);
    // The hint is hidden through its opacity, so it can come back once the pop-up closes without
    // another showGuide().
    EXPECT_EQ(ui().guide[UIMgr::MAIN]->opacity(), 0.f);
    ui().popUi();
    game->runFrames(1);
    EXPECT_EQ(ui().guide[UIMgr::MAIN]->opacity(), 1.f);
    ASSERT_EQ(script("tap uiMain/start\n"), "");
    EXPECT_EQ(base(), "uiCountryGroup");

    ui().showGuide(UIMgr::NOTICE);
    ui().showGuide(16);
    // After these two calls no hint is left active, the one for the main screen included.
    for (Node* g : ui().guide) EXPECT_FALSE(g->active());
}

TEST_F(StartupScreens, AnimationOverlayBlocksTaps) {
    putDeviceRecord({{"name", "Jo"}, {"plot", {true, true, true}}});
    start();
    ui().switchMainUi(ui().uiMain);
    ui().showOverlay(ui().uiNone, true);
    // script() returns an empty string on success and a message otherwise, so a blocked tap shows
    // as text. The same tap succeeds once the overlay is off, which ties the failure to the
    // overlay.
    EXPECT_NE(script("tap uiMain/start\n"), "");
    ui().showOverlay(ui().uiNone, false);
    EXPECT_EQ(script("tap uiMain/start\n"), "");
}

TEST_F(StartupScreens, StartScreenOpensAPopUpOverTheMainScreen) {
    putDeviceRecord({{"name", "Kim"}, {"plot", {true, true, true}}});
    start();
    std::string error;
    // Asking for a pop-up also puts the main screen beneath it as the base. An unknown name
    // returns false, and the message names it.
    ASSERT_TRUE(openStartScreen(*game, "uiOrder", error)) << error;
    EXPECT_EQ(base(), "uiMain");
    EXPECT_EQ(top(), "uiOrder");
    EXPECT_FALSE(openStartScreen(*game, "uiNowhere", error));
    EXPECT_NE(error.find("uiNowhere"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::test
