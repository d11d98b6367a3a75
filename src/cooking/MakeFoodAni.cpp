/*
 * Plays a cooking sequence over a backdrop the size of the view, then hands control back through a
 * callback. The constructor builds all the scenes up front and leaves them hidden; the first show
 * draws a number that selects which scene a timed coroutine reveals. Once its waits are over, the
 * coroutine ends with a sound chosen by pass level, removes the node and runs the callback.
 * Meanwhile the per-frame update moves parts of shown and hidden scenes alike.
 */
#include "cooking/MakeFoodAni.h"

#include "platform/Random.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "platform/SoundMgr.h"

#include <cmath>

namespace tarvo {

namespace {
Panel& backdrop(Node& parent, Vec2 view) {
    Panel& p = parent.make<Panel>("bg", view, Color::rgb(0x2A170B), 0.f);
    p.dropShadow = false;
    p.setBlocksInput(true);
    p.setSize(view);
    // A warm pool of light where the cooking happens.
    p.make<Image>("glow", "cook.glow", Vec2{7.0f, 7.0f}).setPosition({0, 0.1f});
    return p;
}

Label& caption(Node& parent, const std::string& text, float y) {
    Label& l = parent.make<Label>("caption", text, 0.4f, Theme::cream);
    l.bold = true;
    l.setPosition({0, y});
    return l;
}

// The given position lasts only until the first update(), which then places each puff itself.
// Scenes ask for three puffs because update() spreads them by index modulo 3.
std::vector<Image*> steamPuffs(Node& parent, int n, Vec2 at) {
    std::vector<Image*> out;
    for (int i = 0; i < n; ++i) {
        Image& s = parent.make<Image>("steam" + std::to_string(i), "cook.steam", Vec2{0.8f, 0.8f});
        s.setPosition(at);
        out.push_back(&s);
    }
    return out;
}
}  // namespace

// The random source, sound manager and config are held by reference, so they must outlive this
// node.
MakeFoodAni::MakeFoodAni(Random& random, SoundMgr& sound, const Config& config, std::vector<std::string> ingredients,
                         std::string dishName, Vec2 view, int passLevel)
    : Node("makeFoodAni"), random_(random), sound_(sound), config_(config), passLevel_(passLevel) {
    setSize(view);
    bg = &backdrop(*this, view);
    bg->hide();

    first = &make<Node>("first");
    first->make<Image>("pan", "cook.pan", Vec2{4.4f, 3.4f}).setPosition({0, -0.4f});
    for (size_t i = 0; i < ingredients.size(); ++i) {
        Image& im = first->make<Image>("food" + std::to_string(i), ingredients[i], Vec2{0.8f, 0.8f});
        tossed_.push_back(&im);
    }
    auto puffs = steamPuffs(*first, 3, {0, 0.6f});
    steam_.insert(steam_.end(), puffs.begin(), puffs.end());
    caption(*first, "Cooking...", 2.9f);
    first->hide();

    spr = &make<Image>("spr", "cook.rays", Vec2{5.0f, 5.0f});
    spr->setPosition({0, 0.3f});
    spr->hide();

    second = &make<Node>("second");
    second->make<Image>("plate", "cook.plate", Vec2{3.0f, 3.0f}).setPosition({0, 0.3f});
    for (size_t i = 0; i < ingredients.size(); ++i) {
        // Spaces the ingredients evenly on a ring around the plate's centre at y 0.3. With four,
        // the first lies at (0.62, 0.3) and the second, a quarter turn on, at (0, 0.92).
        float a = float(i) * 2 * float(M_PI) / float(std::max<size_t>(1, ingredients.size()));
        Image& im = second->make<Image>("food" + std::to_string(i), ingredients[i], Vec2{0.9f, 0.9f});
        im.setPosition({0.62f * std::cos(a), 0.3f + 0.62f * std::sin(a)});
    }
    caption(*second, dishName, -1.7f);
    second->hide();

    const char* pics[] = {"cook.pot", "cook.wok", "cook.oven"};
    const char* words[] = {"Simmering...", "Stir-frying...", "Baking..."};
    for (int k = 0; k < 3; ++k) {
        Node& alt = make<Node>("alt" + std::to_string(k));
        // The wok's stove is its own image because update() rocks only the node named "vessel",
        // and the flame must stay level.
        if (k == 1) alt.make<Image>("stove", "cook.stove", Vec2{4.4f, 3.4f}).setPosition({0, -0.4f});
        alt.make<Image>("vessel", pics[k], Vec2{4.4f, 3.4f}).setPosition({0, k == 1 ? 0.1f : -0.4f});
        if (k == 0) alt.make<Image>("lid", "cook.pot.lid", Vec2{3.0f, 2.0f}).setPosition({0, 0.2f});
        auto p = steamPuffs(alt, 3, {0, 0.8f});
        steam_.insert(steam_.end(), p.begin(), p.end());
        caption(alt, words[k], 2.9f);
        alt.hide();
        alternatives.push_back(&alt);
    }
}

void MakeFoodAni::onShow() {
    // A repeated show must not start a second routine, or finish() would be reached twice.
    if (choice_ >= 0) return;
    choice_ = random_.range(0, 4);
    startRoutine(play(choice_));
}

Routine MakeFoodAni::play(int draw) {
    bg->show();
    if (draw == 0) {
        first->show();
        spr->hide();
        sound_.play(config_.audios.cooking, 1);
        co_await waitSeconds(2.0);
        first->hide();
        spr->show();
        second->show();
        co_await waitSeconds(1.3);
    } else {
        // Draws 1 to 3 become indices 0 to 2, so the oven is k == 2.
        int k = draw - 1;
        alternatives[k]->show();
        sound_.play(config_.audios.cooking, 1);
        co_await waitSeconds(k == 2 ? 3.0 : 3.5);
    }
    finish();
}

void MakeFoodAni::finish() {
    // Any other pass level ends without a closing sound.
    if (passLevel_ == 2) sound_.play(config_.audios.cookExcellent, 1);
    else if (passLevel_ == 1) sound_.play(config_.audios.cookGood, 1);
    bg->hide();
    // Moved to a local first, so nothing after remove() touches a member of this node.
    auto cb = std::move(callback);
    callback = nullptr;
    remove();
    if (cb) cb();
}

void MakeFoodAni::update(double dt) {
    t_ += dt;
    float t = float(t_);
    spr->setRotation(spr->rotation() + sprRotateSpeed * float(dt));
    // Ingredients tossed over the pan, each on its own arc.
    for (size_t i = 0; i < tossed_.size(); ++i) {
        float ph = t * 3.2f + float(i) * 1.3f;
        float hop = std::fabs(std::sin(ph));
        // Centres the row: three ingredients stand at -0.55, 0 and 0.55.
        float x = 0.55f * (float(i) - float(tossed_.size() - 1) / 2);
        tossed_[i]->setPosition({x, -0.75f + 1.7f * hop});
        tossed_[i]->setRotation(40.f * std::sin(ph * 0.7f));
    }
    // Steam rises, widens and fades.
    for (size_t i = 0; i < steam_.size(); ++i) {
        // Each puff's life runs from 0 to 1 in about 1.4 seconds, a third apart within its scene;
        // at the wrap it is fully transparent, which hides the jump back down.
        float u = std::fmod(t * 0.7f + float(i % 3) / 3.f, 1.f);
        steam_[i]->setPosition({0.6f * std::sin(float(i) * 2.1f + t) * u + 0.5f * (float(i % 3) - 1), -0.3f + 2.6f * u});
        steam_[i]->setScale(0.6f + 0.9f * u);
        steam_[i]->setOpacity(1.f - u);
    }
    // The alternatives move too: the pot lid rattles, the wok tosses, the oven glows.
    if (Node* lid = alternatives[0]->find("lid")) lid->setPosition({0, 0.2f + 0.06f * std::fabs(std::sin(t * 14.f))});
    if (Node* wok = alternatives[1]->find("vessel")) wok->setRotation(10.f * std::sin(t * 6.f));
    if (Node* oven = alternatives[2]->find("vessel")) oven->setScale(1.f + 0.02f * std::sin(t * 5.f));
    // The 2.0 matches the pan scene's wait in play(), so change both together. The plate grows
    // from 0.4 to full size in 0.24 seconds.
    if (second->visibleSelf()) second->setScale(std::min(1.f, 0.4f + 2.5f * float(t_ - 2.0)));
}

}  // namespace tarvo
