#pragma once
// A fresh game whose screens around a level are built, with shortcuts into the save record.

#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "screens/GameFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tarvo::test {

class KitchenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        game->runFrames(2);
    }
    PlayerData::Menu& dish(int c, int m) { return data().countries[c].menus[m]; }
    void passDish(int c, int m, int stars = 1, int score = 0, int fresh = 0) {
        for (auto& s : dish(c, m).stars) s = stars;
        for (auto& f : dish(c, m).fresh) f = fresh;
        dish(c, m).score = score;
    }
    // Shows every base screen but the play screen (it needs a level), then every pop-up over the
    // dish screen, and hands each one's field name to `check` while it shows.
    void eachScreen(const std::function<void(const std::string&)>& check) {
        for (Screen* base : ui().allMainUi) {
            if (base == ui().uiGame) continue;
            ui().switchMainUi(base);
            check(ui().fieldName(base));
        }
        for (auto& [name, s] : ui().fields()) {
            if (s->kind() != Screen::Kind::Popup) continue;
            ui().switchMainUi(ui().uiCountryMenus);
            ui().pushUi(s, false);
            check(name);
        }
    }
    template <class T>
    T& screen(Screen* field) {
        auto* s = dynamic_cast<T*>(field);
        EXPECT_TRUE(s) << "the field holds another screen";
        return *s;
    }
    // The text of a visible label by its script path, or "<none>".
    std::string label(const std::string& path) {
        auto labels = game->dump()["labels"];
        return labels.contains(path) ? labels[path].get<std::string>() : "<none>";
    }
    // Restarts the game on the same user folder at another time (the record is saved first), past
    // the first tutorial.
    void restartAt(LocalTime now) {
        game->runSeconds(1.2);
        game.reset();
        options.now = now;
        start();
        game->runFrames(2);
        data().guide[0] = true;
    }
    std::string top() { return ui().uiStack.empty() ? "" : ui().fieldName(ui().uiStack.back()); }
    std::string base() { return ui().fieldName(ui().baseScreen()); }
    std::string logText() {
        std::ifstream in(userDir / "tarvo.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace tarvo::test
