// Every picture the game asks for has a drawing: each screen, pop-up and overlay, a level of each
// country, a campaign level and a pass are drawn while the campaign runs (its decorations show),
// and any name that nothing draws fails the test with the state that asked for it.

#include "KitchenFixture.h"

#include "platform/Canvas.h"
#include "platform/Drawables.h"

#include <map>
#include <set>

namespace tarvo::test {
namespace {

class DrawingsTest : public KitchenTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        options.now = makeLocalTime(2027, 3, 1, 10);  // the campaign runs until 2027-03-31
        start();
        game->runFrames(2);
    }
    // Draws the current frame; a name that no drawing answers is noted with the state.
    void look(const std::string& what) {
        NullCanvas canvas;
        game->engine().draw(canvas);
        for (const auto& name : ctx().drawables.missing()) asked_.emplace(name, what);
    }
    // Runs the game for a while, drawing every few frames (animations ask for their pictures late).
    void play(double seconds, const std::string& what) {
        for (double t = 0; t < seconds; t += 0.25) {
            game->runSeconds(0.25);
            look(what);
        }
    }
    void run(const std::string& lines, const std::string& what) {
        ASSERT_EQ(script(lines), "") << what;
        play(1, what);
    }
    std::string report() const {
        std::string out;
        for (const auto& [name, what] : asked_) out += "\n  \"" + name + "\" (first asked for by " + what + ")";
        return out;
    }
    std::map<std::string, std::string> asked_;
};

TEST_F(DrawingsTest, EveryScreenPopupAndLevelKindDrawsOnlyPicturesThatExist) {
    passDish(0, 0, 3, 0, 90);  // a dish ready to cook
    for (Screen* base : ui().allMainUi) {
        if (base == ui().uiGame) continue;  // below, with a level in play
        ui().switchMainUi(base);
        play(0.5, ui().fieldName(base));
    }
    for (auto& [name, s] : ui().fields()) {
        if (s->kind() == Screen::Kind::Popup) {
            ui().switchMainUi(ui().uiCountryMenus);
            ui().pushUi(s, false);
            play(0.5, name);
            ui().popUi();
        } else if (s->kind() == Screen::Kind::Overlay) {
            ui().showOverlay(s, true);
            play(0.5, name);
            ui().showOverlay(s, false);
        }
    }
    for (int country = 0; country < int(ctx().config.countries.size()); ++country) {
        ui().switchMainUi(ui().uiCountryMenus);
        ui().startGame(country, 0, 0);
        run("tap uiNotice/card/play\nwait 4", "a level of " + ctx().config.countries[size_t(country)].name);
        EXPECT_EQ(base(), "uiGame");
    }
    // A pass of the first level (three stars, the reward chain) and the campaign's own level.
    ui().switchMainUi(ui().uiCountryMenus);
    ui().startGame(0, 0, 0);
    run("tap uiNotice/card/play\nwait 4\ndrag 0 3 0", "a pass");
    play(2, "a pass");
    EXPECT_EQ(top(), "uiPass");
    play(15, "a pass");  // the pass screen, its reward tips and the level-up chain
    ui().switchMainUi(ui().uiMain);
    data().active = true;
    ui().pushUi(ui().uiActive, true);
    run("frames 2\ntap uiActive/card/play\nwait 4", "a campaign level");
    EXPECT_EQ(base(), "uiGame");
    EXPECT_TRUE(asked_.empty()) << "pictures that nothing draws:" << report();
}

TEST_F(DrawingsTest, EveryPictureTheTablesNameExists) {
    const Config& cfg = ctx().config;
    std::vector<std::string> names{cfg.gold, cfg.campaignImages.stageBg, cfg.campaignImages.stageShadowBg,
                                   cfg.campaignImages.gameBg};
    auto addAll = [&](const std::vector<Picture>& v) { names.insert(names.end(), v.begin(), v.end()); };
    addAll(cfg.campaignImages.foodItem);
    addAll(cfg.campaignImages.uiBg);
    addAll(cfg.foodItemsWithTrays);
    addAll(cfg.foodItemsWithoutTrays);
    addAll(cfg.propDebuffItems);
    addAll(cfg.propFrames);
    addAll(cfg.cookerUpgradeActiveLevelImg);
    addAll(cfg.dishAchieveBg);
    addAll(cfg.cookingActiveBg);
    addAll(cfg.cookingNotActiveBg);
    addAll(cfg.tabsBg);
    for (const auto& c : cfg.countries)
        names.insert(names.end(), {c.bg, c.icon, c.menuItemBgNormal, c.menuItemBgGift, c.menuItemBgLock, c.btnPrev, c.btnNext});
    for (const auto& l : cfg.playerLevels) names.push_back(l.icon);
    for (const auto& u : cfg.cookerUpgrade)
        for (const auto& l : u.level) names.push_back(l.sprite);
    for (const auto& l : cfg.cookerUpgradeLevels) names.push_back(l.sprite);
    for (const auto& p : cfg.plots) names.push_back(p.bg);
    names.insert(names.end(), {cfg.shop.goldPack.picture, cfg.shop.videoGift.picture});
    for (const auto& o : cfg.shop.packs) names.push_back(o.picture);
    for (const auto& p : cfg.propItems) names.push_back(p.sprite);
    for (const auto& g : cfg.blockTexGroups) names.insert(names.end(), {g.h2, g.h3, g.v2, g.v3});
    std::set<std::string> missing;
    for (const auto& n : names)
        if (!n.empty() && !ctx().drawables.has(n)) missing.insert(n);
    std::string list;
    for (const auto& n : missing) list += " \"" + n + "\"";
    EXPECT_TRUE(missing.empty()) << "named in the tables, drawn by nothing:" << list;
}

}  // namespace
}  // namespace tarvo::test
