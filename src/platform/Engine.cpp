#include "platform/Engine.h"

#include "platform/Canvas.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tarvo {

Engine* Engine::ins = nullptr;

namespace {
// Once this many frames passed without input, a frame that changes the picture only in places
// (a hint's bobbing hand, sparkles, snowflakes, a pulsing badge) is drawn every other frame: 30
// frames a second show such motion alike, at half the cost. Play, a screen's switch and whatever
// answers input keep every frame.
constexpr uint64_t kCalmFrames = 30;

// Keys that type a character: a focused text input takes them as text, nothing else hears them.
bool typesText(const InputEvent& e) {
    // With Ctrl or Alt held the key is not text, so dispatchKey lets it go on to the nodes and
    // onKey.
    if (e.mods & (kModCtrl | kModAlt)) return false;
    return e.text.size() == 1 || e.text == "Space";
}
}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    root_.makeRoot();
    FrameTime::setFrame(0);
}

Engine::~Engine() {
    // Free the scene while the engine (and its backend) still exist: screens may touch them.
    while (!root_.children().empty()) {
        // The outer loop repeats the marking and freeing until root_ is empty, so children added
        // during the teardown go too.
        for (auto& c : root_.children()) c->remove();
        root_.collectRemoved();
    }
    if (ins == this) ins = nullptr;
}

bool Engine::frame() {
    auto start = FrameStats::Clock::now();
    frameTime_ = backend_->frameTime();
    time_ += frameTime_;
    ++frame_;
    FrameTime::setFrame(frame_);

    if (!backend_->pollEvents(input_)) quit_ = true;
    pointer_.down = pointer_.up = false;
    auto events = input_.takeFrame();
    calmFrames_ = events.empty() ? calmFrames_ + 1 : 0;
    for (const InputEvent& e : events) dispatch(e);

    if (beforeScene) beforeScene(frameTime_);
    root_.stepTree(frameTime_);
    if (afterScene) afterScene(frameTime_);
    root_.collectRemoved();
    // What lies under a resting pointer changes when it moves or when the picture changed.
    if (hoverDirty_ || lastDrawn_) updateHover();
    hoverDirty_ = false;

    lastDrawn_ = false;
    if (backend_->showsFrames()) {
        if (holdsBack()) {
            lastPartly_ = false;
            stats_.heldBack();
        } else {
            drawIfChanged(start);
        }
    }
    backend_->waitNextFrame();
    if (frame_ == 1 && firstFrameDone) firstFrameDone(backend_->showsFrames());
    return !quit_;
}

bool Engine::holdsBack() const {
    return lastPartly_ && calmFrames_ >= kCalmFrames && !drawAll_;
}

void Engine::drawIfChanged(FrameStats::Clock::time_point start) {
    Canvas& canvas = backend_->beginDraw();
    record_.reset();
    record_.setMeasure(&canvas);
    draw(record_);
    bool whole = backend_->takeRedraw() || !shownAny_ || drawAll_ || !(shownView_ == view());
    if (!whole && record_ == shown_) {
        stats_.skipped();
        return;
    }
    // Where the surface keeps the last picture, only the parts that changed are drawn again.
    std::optional<std::vector<View::PixelRect>> parts;
    if (!whole && backend_->keepsPicture()) parts = record_.damage(shown_, view());
    lastPartly_ = parts.has_value();
    if (parts && parts->empty()) {  // the calls that changed draw nothing
        record_.swap(shown_);
        stats_.skipped();
        return;
    }
    canvas.takeCounts();
    if (parts) {
        for (const View::PixelRect& p : *parts) {
            canvas.limitTo(&p);
            record_.replay(canvas, view(), p);
        }
        canvas.limitTo(nullptr);
    } else {
        record_.replay(canvas);
    }
    canvas.flush();
    DrawCounts counts = canvas.takeCounts();
    backend_->present();
    stats_.presented();
    stats_.drawn(counts, std::chrono::duration<double>(FrameStats::Clock::now() - start).count(), parts.has_value());
    record_.swap(shown_);
    shownView_ = view();
    shownAny_ = true;
    drawAll_ = false;
    lastDrawn_ = true;
}

void Engine::updateHover() {
    Node* over = nullptr;
    // With a button held nothing counts as hovered, so a press ends the hover; the release sets
    // hoverDirty_ and can bring it back.
    if (pointerInside_ && !pointer_.held) {
        over = root_.hit(pointer_.pos);
        if (over && !over->interactive()) over = nullptr;  // a backdrop takes presses, not hover
    }
    Node* was = hovered_.get();
    if (over != was) {
        if (was) was->pointerHover(false);
        if (over) over->pointerHover(true);
        hovered_ = Node::Ref(over);
    }
    bool hand = over && over->showsHand();
    if (hand != handCursor_) {
        handCursor_ = hand;
        backend_->setHandCursor(hand);
    }
}

void Engine::dispatch(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown: {
            pointer_.down = pointer_.held = true;
            pointer_.pos = pointer_.pressPos = e.pos;
            pointerInside_ = hoverDirty_ = true;
            Node* h = root_.hit(e.pos);
            // Focus moves before the press is delivered. A press on anything but a text input, or
            // on nothing, takes the focus away.
            Node* focusTarget = (h && dynamic_cast<TextInput*>(h)) ? h : nullptr;
            if (auto* f = dynamic_cast<TextInput*>(focused_.get()); f && f != focusTarget) f->setFocused(false);
            focused_ = Node::Ref(focusTarget);
            if (h && h->interactive()) {
                pressed_ = Node::Ref(h);
                h->pointerDown(e.pos);
            } else {
                pressed_ = Node::Ref();
            }
            break;
        }
        case T::PointerMove:
            pointer_.pos = e.pos;
            pointerInside_ = hoverDirty_ = true;
            if (pointer_.held) {
                if (Node* p = pressed_.get(); p && p->active()) p->pointerDrag(e.pos);
            }
            break;
        case T::PointerUp: {
            pointer_.up = true;
            pointer_.held = false;
            pointer_.pos = e.pos;
            hoverDirty_ = true;
            Node* p = pressed_.get();
            // Cleared before pointerUp(), so a handler that asks for pressedNode() gets null. The
            // node hears of a release elsewhere too, with inside false.
            pressed_ = Node::Ref();
            if (p) {
                bool inside = p->active() && root_.hit(e.pos) == p;
                p->pointerUp(e.pos, inside);
            }
            break;
        }
        case T::PointerLeave:
            pointerInside_ = false;
            hoverDirty_ = true;
            break;
        case T::Back:
            if (onBack) onBack();
            break;
        case T::Pause:
        case T::Resume:
            if (onPause) onPause(e.type == T::Pause);
            break;
        case T::Text:
        case T::Submit:
            if (Node* f = focused_.get(); f && f->active()) f->textInput(e);
            break;
        case T::Key: dispatchKey(e); break;
        case T::Wheel: root_.offerWheel(e.pos, e.delta); break;
    }
}

void Engine::focus(TextInput& input) {
    if (auto* f = dynamic_cast<TextInput*>(focused_.get()); f && f != &input) f->setFocused(false);
    focused_ = Node::Ref(&input);
    input.setFocused(true);
}

void Engine::dispatchKey(const InputEvent& e) {
    if (backend_->windowKey(e)) return;
    if (Node* f = focused_.get(); f && f->active() && dynamic_cast<TextInput*>(f)) {
        if (e.mods == kModNone && (e.text == "Return" || e.text == "Keypad Enter")) {
            f->textInput({InputEvent::Type::Submit, {}, {}});
            return;
        }
        if (e.text == "Backspace") {
            f->textInput({InputEvent::Type::Text, {}, "\b"});
            return;
        }
        if (typesText(e)) return;  // its character arrives as text
    }
    if (root_.offerKey(e)) return;
    if (onKey && onKey(e)) return;
    if (e.mods != kModNone) return;
    if (e.text == "Escape" && onEscape)
        onEscape();
    else if ((e.text == "Escape" || e.text == "AC Back") && onBack)
        onBack();
}

void Engine::setTextScale(float scale) {
    scale = std::clamp(scale, 1.f, kMaxTextScale);
    if (scale == textScale_) return;
    textScale_ = scale;
    if (onTextScale) onTextScale(scale);
}

void Engine::chooseDimLayer(Canvas& canvas) const {
    // Pop-ups stacked over each other dim the picture once: at the topmost backdrop, which lies
    // over everything the others dim, as dark as the darkest of them (a pop-up fading in over
    // another never lightens what lies beneath).
    const Panel* top = nullptr;
    float darkest = 0;
    root_.eachDrawn([&](const Node& n, float opacity) {
        if (const auto* p = dynamic_cast<const Panel*>(&n); p && p->dimLayer) {
            top = p;
            darkest = std::max(darkest, float(p->fill.a) * opacity);
        }
    });
    canvas.setDimLayer(top, uint8_t(std::lround(darkest)));
}

void Engine::draw(Canvas& canvas) {
    const View& v = backend_->view();
    canvas.setTransform({});
    canvas.setOpacity(1);
    canvas.setTextScale(textScale_, v.worldRect());
    canvas.setPictures(pictures);
    // The picture's ground, the bars beside (or above and below) it, then the picture clipped.
    canvas.clear(Theme::cream);
    float ppu = v.pixelsPerUnit();
    Vec2 all{float(v.pixelWidth) / ppu, float(v.pixelHeight) / ppu};
    Vec2 pic = v.worldRect().size;
    if (all.x > pic.x + 1e-3f)
        for (float side : {-1.f, 1.f})
            canvas.fillRect({{side * (all.x + pic.x) / 4, 0}, {(all.x - pic.x) / 2 + 0.01f, all.y}}, Theme::woodDark);
    if (all.y > pic.y + 1e-3f)
        for (float side : {-1.f, 1.f})
            canvas.fillRect({{0, side * (all.y + pic.y) / 4}, {all.x, (all.y - pic.y) / 2 + 0.01f}}, Theme::woodDark);
    canvas.clipToPicture(true);
    if (background) background(canvas, v);
    chooseDimLayer(canvas);
    root_.drawTree(canvas, Affine{}, 1.f);
    canvas.setTransform({});
    canvas.clipToPicture(false);
}

DrawCounts Engine::drawWhole() {
    Canvas& canvas = backend_->beginDraw();
    canvas.takeCounts();
    draw(canvas);
    canvas.flush();
    drawAll_ = true;
    return canvas.takeCounts();
}

bool Engine::screenshot(const std::filesystem::path& file, std::string& error) {
    drawWhole();
    bool ok = backend_->savePng(file, error);
    if (backend_->showsFrames()) backend_->present();
    return ok;
}

}  // namespace tarvo
