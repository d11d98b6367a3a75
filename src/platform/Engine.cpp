#include "platform/Engine.h"

#include "platform/Canvas.h"
#include "platform/Routine.h"
#include "platform/Widgets.h"

namespace tarvo {

Engine* Engine::ins = nullptr;

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    root_.makeRoot();
    FrameTime::setFrame(0);
}

Engine::~Engine() {
    // Free the scene while the engine (and its backend) still exist: screens may touch them.
    while (!root_.children().empty()) {
        for (auto& c : root_.children()) c->remove();
        root_.collectRemoved();
    }
    if (ins == this) ins = nullptr;
}

bool Engine::frame() {
    frameTime_ = backend_->frameTime();
    time_ += frameTime_;
    ++frame_;
    FrameTime::setFrame(frame_);

    if (!backend_->pollEvents(input_)) quit_ = true;
    pointer_.down = pointer_.up = false;
    for (const InputEvent& e : input_.takeFrame()) dispatch(e);

    if (beforeScene) beforeScene(frameTime_);
    root_.stepTree(frameTime_);
    if (afterScene) afterScene(frameTime_);
    root_.collectRemoved();

    if (backend_->showsFrames()) {
        draw(backend_->beginDraw());
        backend_->present();
    }
    if (frame_ == 1 && firstFrameDone) firstFrameDone(backend_->showsFrames());
    return !quit_;
}

void Engine::dispatch(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown: {
            pointer_.down = pointer_.held = true;
            pointer_.pos = pointer_.pressPos = e.pos;
            Node* h = root_.hit(e.pos);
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
            if (pointer_.held) {
                if (Node* p = pressed_.get(); p && p->active()) p->pointerDrag(e.pos);
            }
            break;
        case T::PointerUp: {
            pointer_.up = true;
            pointer_.held = false;
            pointer_.pos = e.pos;
            Node* p = pressed_.get();
            pressed_ = Node::Ref();
            if (p) {
                bool inside = p->active() && root_.hit(e.pos) == p;
                p->pointerUp(e.pos, inside);
            }
            break;
        }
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
    }
}

void Engine::draw(Canvas& canvas) {
    const View& v = backend_->view();
    canvas.setTransform({});
    canvas.setOpacity(1);
    canvas.clear(Theme::cream);
    if (background) background(canvas, v);
    root_.drawTree(canvas, Affine{}, 1.f);
}

bool Engine::screenshot(const std::filesystem::path& file, std::string& error) {
    draw(backend_->beginDraw());
    bool ok = backend_->savePng(file, error);
    if (backend_->showsFrames()) backend_->present();
    return ok;
}

}  // namespace tarvo
