#include "screens/GuideHint.h"

#include "platform/Engine.h"
#include "platform/Screen.h"
#include "flow/UIMgr.h"
#include "play/PlayHud.h"
#include "platform/WrapLabel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tarvo {

namespace {
constexpr Vec2 kBubbleSize{4.6f, 1.0f};
// On a card with no room for the long bubble (the cooking card): a narrower one, its text in
// three or four lines, that fits beside a picture.
constexpr Vec2 kCompactBubbleSize{2.5f, 1.3f};
constexpr float kBubblePadding = 0.4f;  // the text's box is this much narrower than its bubble
constexpr float kEdgeMargin = 0.1f;     // between a bubble and its card's side
// Glyphs average under this share of the font size (bold a little more).
constexpr float kGlyphWidth = 0.66f;
constexpr float kBoldGlyphWidth = 0.72f;
constexpr float kHandSize = 0.9f;
constexpr float kBob = 0.08f;  // how far the hand bobs away from its control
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

GuideHint::GuideHint(UIMgr& ui, const Engine& engine, std::string name, std::string text, Target target)
    : Node(std::move(name)), target_(std::move(target)), text_(text), ui_(ui), engine_(engine) {
    bubble_ = &make<Panel>("bubble", kBubbleSize, Theme::ink.withAlpha(230), 0.45f);
    label_ = &bubble_->make<WrapLabel>("text", std::move(text), Vec2{kBubbleSize.x - kBubblePadding, kBubbleSize.y}, 0.26f,
                                       Theme::cream);
    hand_ = &make<Image>("hand", "emoji:👆", Vec2{kHandSize, kHandSize});
}

const std::string& GuideHint::text() const { return label_->text; }

void GuideHint::onShow() {
    seen_ = false;
    placed_.reset();
    label_->text = text_;
}

bool GuideHint::Box::overlaps(const Box& o) const {
    constexpr float kTouch = 0.02f;  // edges that meet do not count
    return std::min(x1, o.x1) - std::max(x0, o.x0) > kTouch && std::min(y1, o.y1) - std::max(y0, o.y0) > kTouch;
}

namespace {
GuideHint::Box worldBox(const Node& n, Rect r) {
    const Affine t = n.worldTransform();
    GuideHint::Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
        const Vec2 p = t.apply(r.center + Vec2{c.x * r.size.x, c.y * r.size.y});
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// A picture the player reads (a flag, a dish, an ingredient, the pan, a locked tile), not a
// backdrop or a card's ground, which fill more than a pan's box.
bool isPicture(const Image& i) {
    constexpr float kLargestPicture = 10.f;  // world units squared
    const Vec2 s = i.size() * i.worldTransform().scale();
    return !i.picture.empty() && s.x * s.y > 0 && s.x * s.y < kLargestPicture;
}

GuideHint::Box boxAt(Vec2 c, Vec2 size) {
    return {c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
}

// Where a label's glyphs stand (an estimate: glyphs average under 0.66 of the font size, bold 0.72;
// the size it was last drawn at, grown with the player's text size; before it was ever drawn, the
// most it may grow to).
size_t glyphCount(const std::string& utf8) {
    size_t glyphs = 0;
    for (unsigned char ch : utf8) glyphs += (ch & 0xC0) != 0x80;
    return glyphs;
}

Rect textRect(const Label& l, float textScale) {
    const size_t glyphs = glyphCount(l.text);
    const float size = l.drawnSize(l.fontSize * textScale);
    const float w = (l.bold ? kBoldGlyphWidth : kGlyphWidth) * size * float(glyphs);
    if (l.size().x > 0 && l.size().y > l.fontSize * 1.5f) return l.bounds();  // a wrapped box
    const float x = l.align == Align::Left ? -l.size().x / 2 + w / 2 : l.align == Align::Right ? l.size().x / 2 - w / 2 : 0;
    return {{x, 0}, {w, size}};
}
}  // namespace

const Node* GuideHint::findNode() const {
    if (target_.field.empty()) return nullptr;
    const Screen* s = ui_.field(target_.field);
    if (!s || !s->active()) return nullptr;
    return findNamed(*s, target_.widget);
}

std::optional<Vec2> GuideHint::locate() const {
    UIMgr* ui = &ui_;
    if (target_.field.empty()) {
        if (!ui->stageProbe) return std::nullopt;
        const Vec2 c = ui->stageProbe->pieceCenter(0);
        return ui->stageProbe->boardToWorld(c);
    }
    const Node* n = findNode();
    if (!n) return std::nullopt;
    return n->toWorld({0, 0});
}

Vec2 GuideHint::targetPoint() const {
    auto p = locate();
    return p ? *p : target_.fallback;
}

bool GuideHint::covered(Vec2 world) const {
    UIMgr* ui = &ui_;
    const Node* owner = target_.field.empty() ? static_cast<Screen*>(ui->uiGame) : ui->field(target_.field);
    // The whole scene: a reward presentation over the screens covers the control too.
    Node* scene = ui;
    while (scene->parent()) scene = scene->parent();
    const Node* top = scene->hit(world);
    if (!top || !owner) return false;
    for (const Node* n = top; n; n = n->parent())
        if (n == owner) return false;
    return true;
}

std::vector<GuideHint::Box> GuideHint::obstacles(const Node* control, std::vector<Box>* pictures) const {
    std::vector<Box> out;
    const Screen* owner = target_.field.empty() ? static_cast<Screen*>(ui_.uiGame) : ui_.field(target_.field);
    // Over a pop-up that dims the rest, only the pop-up and the overlays above it are seen.
    const bool popup = owner && owner->kind() == Screen::Kind::Popup && owner->blocksInput();
    std::vector<const Node*> todo;
    for (const auto& [name, s] : ui_.fields()) {
        if (!s || !s->active()) continue;
        if (popup && s != owner && s->kind() != Screen::Kind::Overlay) continue;
        todo.push_back(s);
    }
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (!n->visibleSelf() || n->removed() || n->opacity() < 0.03f) continue;
        if (control && n == control) continue;  // the hand points at it
        if (const auto* b = dynamic_cast<const Button*>(n); b && b->enabled()) {
            out.push_back(worldBox(*n, n->bounds()));
        } else if (const auto* l = dynamic_cast<const Label*>(n); l && !l->text.empty() && l->color.a > 8) {
            out.push_back(worldBox(*n, textRect(*l, engine_.textScale())));
        } else if (n->interactive() && !dynamic_cast<const Button*>(n) && n->size().x * n->size().y > 0 &&
                   n->size().x * n->size().y < 12.f) {
            out.push_back(worldBox(*n, n->bounds()));  // toggles, slots, inputs
        } else if (const auto* i = dynamic_cast<const Image*>(n); pictures && i && isPicture(*i)) {
            pictures->push_back(worldBox(*n, n->bounds()));  // flags, dishes, the pan
        }
        for (const auto& c : n->children()) todo.push_back(c.get());
    }
    return out;
}

GuideHint::Box GuideHint::area() const {
    const Vec2 view = Screen::viewSize();
    const Screen* owner = target_.field.empty() ? static_cast<Screen*>(ui_.uiGame) : ui_.field(target_.field);
    // On a pop-up the hint stays on its card: past the card's edge it would stand over what the
    // pop-up dims.
    if (owner && owner->kind() == Screen::Kind::Popup)
        if (const Node* card = owner->find("card"); card && card->size().x > 0) return worldBox(*card, card->bounds());
    return {-view.x / 2, -view.y / 2, view.x / 2, view.y / 2};
}

void GuideHint::place(Vec2 point, const Node* control) {
    Layout wanted{point, {}, {}};
    wanted.busy = obstacles(control, &wanted.pictures);
    // The place is chosen once and again only when what lies under it moved: never from the
    // hand's bobbing, so the text stands still.
    if (!placed_ || !(wanted.point == placed_->point) || !sameBoxes(wanted.busy, placed_->busy) ||
        !sameBoxes(wanted.pictures, placed_->pictures)) {
        choose(wanted, control);
        placed_ = std::move(wanted);
    }
    const float bob = float(std::sin(t_ * 6.0) * kBob);
    hand_->setPosition(handAt_ + handAway_ * bob);
}

bool GuideHint::sameBoxes(const std::vector<Box>& a, const std::vector<Box>& b) {
    constexpr float kSame = 0.01f;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x0 - b[i].x0) > kSame || std::fabs(a[i].y0 - b[i].y0) > kSame ||
            std::fabs(a[i].x1 - b[i].x1) > kSame || std::fabs(a[i].y1 - b[i].y1) > kSame)
            return false;
    return true;
}

void GuideHint::choose(const Layout& layout, const Node* control) {
    const Vec2 point = layout.point;
    const Vec2 view = Screen::viewSize();
    const Vec2 at = parent() ? parent()->toLocal(point) : point;
    const float half = view.y / 2;
    const std::vector<Box>& busy = layout.busy;
    const Box card = area();
    const Box viewBox{-view.x / 2, -view.y / 2, view.x / 2, view.y / 2};
    Box room = card;
    auto inside = [&](const Box& b) { return b.x0 >= room.x0 && b.x1 <= room.x1 && b.y0 >= room.y0 && b.y1 <= room.y1; };
    // The hand may pass over a picture (it points into crowds of them), the text never.
    auto free = [&](const Box& b, std::initializer_list<Box> also, bool clearOfPictures = false) {
        if (!inside(b)) return false;
        for (const Box& o : busy)
            if (b.overlaps(o)) return false;
        if (clearOfPictures)
            for (const Box& o : layout.pictures)
                if (b.overlaps(o)) return false;
        for (const Box& o : also)
            if (b.overlaps(o)) return false;
        return true;
    };
    const Box controlBox = control ? worldBox(*control, control->bounds()) : boxAt(point, {1, 1});
    const Vec2 handSize{kHandSize, kHandSize};

    // The hand: below its control pointing up, or above it pointing down near the bottom; the other
    // side, or beside it, when that side would cover something.
    struct Side {
        Vec2 offset;
        const char* picture;
        float k;  // the text goes on this side of the hand (down -1, up +1)
    };
    // The hand's tip reaches into the control's edge; beside it, just outside its side.
    const Vec2 halfControl{(controlBox.x1 - controlBox.x0) / 2, (controlBox.y1 - controlBox.y0) / 2};
    const float reach = std::max(kHandSize * 0.55f + 0.15f, halfControl.y + 0.2f);
    const float reachX = halfControl.x + kHandSize * 0.4f;
    const bool preferBelow = !target_.above && at.y > -half + 2.6f;
    const Side below{{0.15f, -reach}, "emoji:👆", -1}, above{{0.15f, reach}, "emoji:👇", 1};
    const Side right{{reachX, -0.1f}, "emoji:👈", -1}, left{{-reachX, -0.1f}, "emoji:👉", -1};
    // Closer in, the hand half over its own control, for a control in a crowd.
    const float close = std::max(kHandSize * 0.5f, halfControl.y);
    const Side belowClose{{0.15f, -close}, "emoji:👆", -1}, aboveClose{{0.15f, close}, "emoji:👇", 1};
    const Side order[6] = {preferBelow ? below : above, preferBelow ? above : below,
                           preferBelow ? belowClose : aboveClose, preferBelow ? aboveClose : belowClose, right, left};
    // The box the hand sweeps while it bobs away from its control and back.
    auto awayOf = [](const Side& s) {
        return std::fabs(s.offset.x) < 0.2f ? Vec2{0, s.offset.y > 0 ? 1.f : -1.f} : Vec2{s.offset.x > 0 ? 1.f : -1.f, 0};
    };
    auto sweep = [&](const Side& s, float bob) {
        const Vec2 away = awayOf(s);
        return boxAt(point + s.offset, handSize + Vec2{std::fabs(away.x), std::fabs(away.y)} * (2 * bob));
    };
    // A place where it can bob; else one where it keeps still.
    Side side = order[0];
    float bob = 0;
    [&] {
        for (float b : {kBob, 0.f})
            for (const Side& s : order)
                if (free(sweep(s, b), {})) {
                    side = s, bob = b;
                    return;
                }
    }();
    handAway_ = awayOf(side) * (bob / kBob);
    handAt_ = at + side.offset;
    hand_->picture = side.picture;
    const Box handBox = sweep(side, bob);

    // The text: next to the hand on its far side, else the nearest free height in its room.
    const Vec2 offset = point - at;  // local to world
    auto freeAt = [&](Vec2 p, Vec2 size) { return free(boxAt(p + offset, size), {handBox, controlBox}, true); };
    const float mid = (room.x0 + room.x1) / 2;
    const float first = target_.textY ? *target_.textY
                                      : handAt_.y + side.k * (kHandSize * 0.5f + kBob + kBubbleSize.y * 0.5f + 0.05f);
    auto search = [&]() -> std::optional<Vec2> {
        // Farther from the hand first, then back past it, in steps; at the control's x or the middle.
        const float w = (room.x1 - room.x0) / 2 - kBubbleSize.x / 2 - kEdgeMargin;
        const float x = target_.textY ? mid : std::max(mid - w, std::min(mid + w, at.x));
        constexpr float kStep = 0.2f;
        for (int i = 0; i < int(2 * view.y / kStep); ++i) {
            const float d = kStep * float((i + 1) / 2) * (i % 2 ? 1.f : -1.f) * side.k;
            for (float bx : {x, mid})
                if (freeAt({bx, first + d}, kBubbleSize)) return Vec2{bx, first + d};
        }
        return std::nullopt;
    };
    // Where the bubble stands while it is still free there: something moving under it elsewhere
    // (a flame's flicker) never makes it hop to a place a little nearer.
    const Vec2 shown = bubble_->position(), shownSize = bubble_->size();
    if (placed_ && placed_->point == layout.point && freeAt(shown, shownSize)) return;
    Vec2 size = kBubbleSize;
    std::optional<Vec2> spot = search();
    // Clear of the card's edge by as much as the long bubble keeps beside it.
    const Box inset{room.x0 + kEdgeMargin, room.y0 + kEdgeMargin, room.x1 - kEdgeMargin, room.y1 - kEdgeMargin};
    for (Vec2 each : {kCompactBubbleSize, oneLineBubble()}) {
        if (spot) break;
        size = each;
        spot = nearestFree(inset, size, handAt_ + offset, [&](Vec2 p) { return freeAt(p - offset, size); });
        if (spot) *spot -= offset;
    }
    if (!spot) {
        // A card whose picture, texts and controls fill it (the attempt notice): the bubble stands
        // wholly beside it, over the dimmed view, rather than over its lines or across its edge.
        const Box cardBox = room;
        room = viewBox;
        for (Vec2 each : {kBubbleSize, oneLineBubble()}) {
            size = each;
            spot = nearestFree(room, size, handAt_ + offset,
                               [&](Vec2 p) { return !boxAt(p, size).overlaps(cardBox) && freeAt(p - offset, size); });
            if (spot) {
                *spot -= offset;
                break;
            }
        }
    }
    bubble_->setSize(size);
    label_->setSize({size.x - kBubblePadding, size.y});
    bubble_->setPosition(spot.value_or(Vec2{mid, first}));
}

Vec2 GuideHint::oneLineBubble() const {
    constexpr float kHeight = 0.6f;
    const float size = label_->fontSize * engine_.textScale();
    const float width = kGlyphWidth * size * float(glyphCount(label_->text));  // as textRect estimates a line
    return {std::min(kBubbleSize.x, width + kBubblePadding), std::max(kHeight, size * 1.6f)};
}

std::optional<Vec2> GuideHint::nearestFree(const Box& room, Vec2 size, Vec2 near, const std::function<bool(Vec2)>& free) {
    // Every place of the room on a grid, the nearest to `near` first.
    constexpr float kStep = 0.1f;
    std::optional<Vec2> best;
    float bestDistance = 0;
    const int columns = int(std::floor((room.x1 - room.x0 - size.x) / kStep + 1e-3f));
    const int rows = int(std::floor((room.y1 - room.y0 - size.y) / kStep + 1e-3f));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const Vec2 p{room.x0 + size.x / 2 + kStep * float(i), room.y0 + size.y / 2 + kStep * float(j)};
            const float d = (p - near).length();
            if ((!best || d < bestDistance) && free(p)) best = p, bestDistance = d;
        }
    return best;
}

void GuideHint::update(double dt) {
    t_ += dt;
    // The hint belongs to its screen: once that has shown and gone, the hint is done with.
    const std::string& home = !target_.during.empty() ? target_.during : target_.field;
    const Screen* screen = home.empty() ? static_cast<Screen*>(ui_.uiGame) : ui_.field(home);
    if (screen && screen->active()) {
        seen_ = true;
    } else if (seen_) {
        hide();
        return;
    }
    const Vec2 point = targetPoint();
    // A pop-up or a reward presentation over the control hides the hint until it closes.
    setOpacity(covered(point) ? 0.f : 1.f);
    setPosition({0, 0});
    place(point, findNode());
}

void buildGuides(UIMgr& ui, const Engine& engine) {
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
        // The board is full of pieces: the text waits under the props, the hand on the target. The
        // block is named by what every player sees on it, not by its colour.
        {"Drag the block with the dish to the gate on the right", {"", "", {0, 0}, false, kUnderThePropsY}},
        {"Well done! Back to the dish for the next one", {"uiPass", "menu", {-1.8f, -2.5f}}},
        {"Tap Fire to stop the heat gauge", {"uiCook", "fire", {-2.0f, -3.0f}}},
        {"Now stop the seasoning gauge", {"uiCook", "seasoning", {0, -3.0f}}},
        {"And stop the cooking time", {"uiCook", "time", {2.0f, -3.0f}}},
        {"Marrow makes a dish richer: switch it on", {"uiCook", "marrow", {-2.4f, -4.6f}}},
        {"Start cooking!", {"uiCook", "begin", {0, -4.6f}}},
        {"Open the backpack: props and cookers", {"uiBackpackIcon", "icon", {3.0f, 4.9f}, false, std::nullopt, "uiCountryMenus"}},
        {"Open the cooker tab", {"uiBackpack", "upgradeTab", {1.3f, 3.6f}}},
        {"Upgrade a cooker to score higher", {"uiBackpack", "buy", {1.6f, -3.1f}}},
        {"Three tries a day for each ingredient: play one", {"uiNotice", "play", {0, -1.0f}, true}},
    };
    ui.guide.clear();
    for (int i = 0; i < 16; ++i) {
        auto hint = std::make_unique<GuideHint>(ui, engine, "guide" + std::to_string(i), lines[i].text, lines[i].target);
        hint->hide();
        ui.guide.push_back(&ui.guideLayer().add(std::move(hint)));
    }
}

}  // namespace tarvo
