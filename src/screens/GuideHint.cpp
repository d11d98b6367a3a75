#include "screens/GuideHint.h"

#include "platform/Screen.h"
#include "screens/flow/UIMgr.h"
#include "play/PlayHud.h"
#include "screens/WrapLabel.h"

#include <cmath>

namespace tarvo {

namespace {
constexpr Vec2 kBubbleSize{4.6f, 1.0f};
constexpr float kHandSize = 0.9f;
// Just under the play screen's props, above the bottom edge of the view.
constexpr float kUnderThePropsY = PlayHud::propsY - PlayHud::propSize.y / 2 - kBubbleSize.y / 2 - 0.03f;

const Node* findNamed(const Node& n, const std::string& name) {
    for (const auto& c : n.children()) {
        if (c->removed()) continue;
        if (c->name() == name && c->active()) return c.get();
    }
    for (const auto& c : n.children()) {
        if (c->removed()) continue;
        if (const Node* f = findNamed(*c, name)) return f;
    }
    return nullptr;
}
}  // namespace

GuideHint::GuideHint(UIMgr& ui, std::string name, std::string text, Target target)
    : Node(std::move(name)), target_(std::move(target)), ui_(ui) {
    bubble_ = &make<Panel>("bubble", kBubbleSize, Theme::ink.withAlpha(230), 0.45f);
    label_ = &bubble_->make<WrapLabel>("text", std::move(text), Vec2{kBubbleSize.x - 0.4f, kBubbleSize.y}, 0.26f,
                                       Theme::cream);
    hand_ = &make<Image>("hand", "emoji:👆", Vec2{kHandSize, kHandSize});
}

const std::string& GuideHint::text() const { return label_->text; }

std::optional<Vec2> GuideHint::find() const {
    UIMgr* ui = &ui_;
    if (target_.field.empty()) {
        if (!ui->stageProbe) return std::nullopt;
        const Vec2 c = ui->stageProbe->pieceCenter(0);
        return ui->stageProbe->boardToWorld(c);
    }
    const Screen* s = ui->field(target_.field);
    if (!s || !s->active()) return std::nullopt;
    const Node* n = findNamed(*s, target_.widget);
    if (!n) return std::nullopt;
    return n->toWorld({0, 0});
}

Vec2 GuideHint::targetPoint() const {
    auto p = find();
    return p ? *p : target_.fallback;
}

bool GuideHint::covered(Vec2 world) const {
    UIMgr* ui = &ui_;
    const Node* owner = target_.field.empty() ? static_cast<Screen*>(ui->uiGame) : ui->field(target_.field);
    const Node* top = ui->hit(world);
    if (!top || !owner) return false;
    for (const Node* n = top; n; n = n->parent())
        if (n == owner) return false;
    return true;
}

void GuideHint::update(double dt) {
    t_ += dt;
    const Vec2 point = targetPoint();
    // A pop-up over the control hides the hint until it closes.
    setOpacity(covered(point) ? 0.f : 1.f);
    const Vec2 at = parent() ? parent()->toLocal(point) : point;
    const float half = Screen::viewSize().y / 2;
    // The hand sits below its control pointing up, or above it pointing down near the bottom.
    const bool below = !target_.above && at.y > -half + 2.6f;
    const float bob = float(std::sin(t_ * 6.0) * 0.08);
    const float k = below ? -1.f : 1.f;
    hand_->picture = below ? "emoji:👆" : "emoji:👇";
    const Vec2 handPos = at + Vec2{0.15f, k * (kHandSize * 0.55f + 0.15f + bob)};
    hand_->setPosition(handPos);
    const float w = Screen::viewSize().x / 2 - kBubbleSize.x / 2 - 0.1f;
    const float bx = std::max(-w, std::min(w, at.x));
    const float by = target_.textY ? *target_.textY : handPos.y + k * (kHandSize * 0.5f + kBubbleSize.y * 0.5f + 0.05f);
    bubble_->setPosition({target_.textY ? 0.f : bx, by});
    setPosition({0, 0});
}

void buildGuides(UIMgr& ui) {
    struct Line {
        const char* text;
        GuideHint::Target target;
    };
    const Line lines[16] = {
        {"Tap Play to open the kitchen", {"uiMain", "start", {0, 0.3f}, true}},
        {"More cuisines wait: tap the arrow to look around", {"uiCountryGroup", "next", {2.9f, 0}}},
        {"Tap a dish to see its ingredients", {"uiCountryGroup", "tile0", {0, 0.5f}}},
        {"Tap the first ingredient to prepare it", {"uiCountryMenus", "row0", {0, 2.0f}}},
        {"Every ingredient is ready: cook the dish!", {"uiCountryMenus", "cook", {0, -4.5f}}},
        // The board is full of pieces: the text waits under the props, the hand on the red block.
        {"Drag the red block to the gate on the right", {"", "", {0, 0}, false, kUnderThePropsY}},
        {"Well done! Back to the menu for the next one", {"uiPass", "menu", {-1.8f, -2.5f}}},
        {"Tap Fire to stop the heat gauge", {"uiCook", "fire", {-2.0f, -3.0f}}},
        {"Now stop the seasoning gauge", {"uiCook", "seasoning", {0, -3.0f}}},
        {"And stop the cooking time", {"uiCook", "time", {2.0f, -3.0f}}},
        {"Marrow makes a dish richer: switch it on", {"uiCook", "marrow", {-2.4f, -4.6f}}},
        {"Start cooking!", {"uiCook", "begin", {0, -4.6f}}},
        {"Open the backpack: props and cookers", {"uiBackpackIcon", "icon", {3.0f, 4.9f}}},
        {"Open the cooker tab", {"uiBackpack", "upgradeTab", {1.3f, 3.6f}}},
        {"Upgrade a cooker to score higher", {"uiBackpack", "panel", {0, -1.0f}}},
        {"Three tries a day for each ingredient: play one", {"uiNotice", "play", {0, -1.0f}, true}},
    };
    ui.guide.clear();
    for (int i = 0; i < 16; ++i) {
        auto hint = std::make_unique<GuideHint>(ui, "guide" + std::to_string(i), lines[i].text, lines[i].target);
        hint->hide();
        ui.guide.push_back(&ui.guideLayer().add(std::move(hint)));
    }
}

}  // namespace tarvo
