#pragma once
// The retained scene tree. A Node has a name, a transform (position, scale, rotation about the
// viewing axis, in its parent's coordinates), a visibility flag, children drawn in order (later
// ones on top) and the frame-stepped routines it owns.
//
// Visibility: a node is active when it and all its ancestors are shown. Becoming active runs
// onShow() (on the node and on each shown descendant); becoming inactive stops the routines of
// each of them and runs onHide(). Showing a node that is already shown does nothing.
//
// Removing: remove() hides the node at once and frees it at the end of the frame, so a node may
// remove itself (or its parent) from inside its own handler or routine.

#include "platform/Geometry.h"
#include "platform/Routine.h"

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class Canvas;
struct InputEvent;

class Node {
public:
    explicit Node(std::string name = {}) : name_(std::move(name)) {}
    virtual ~Node();
    // Copies make a template's clone: the subtree, not the routines, not the parent link.
    Node(const Node& other);
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- Tree ---
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Adds a child (shown unless it was hidden before) and returns it.
    template <class T>
    T& add(std::unique_ptr<T> child) {
        T& ref = *child;
        adopt(std::move(child));
        return ref;
    }
    template <class T, class... Args>
    T& make(Args&&... args) {
        return add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Moves this node under another parent (at the end of its children).
    void setParent(Node& newParent);
    // Moves this node to the end of its parent's children (drawn on top).
    void bringToFront();
    // Hides the node now and frees it at the end of the frame.
    void remove();
    bool removed() const { return removed_; }
    // Frees removed descendants; the frame loop calls it on the scene root.
    void collectRemoved();
    // A deep copy of this node (a template's clone), not yet attached anywhere, hidden state kept.
    std::unique_ptr<Node> clone() const { return cloneNode(); }
    template <class T>
    std::unique_ptr<T> cloneAs() const {
        auto n = cloneNode();
        assert(dynamic_cast<T*>(n.get()) && "cloneAs: the template is not of that type");
        return std::unique_ptr<T>(static_cast<T*>(n.release()));
    }

    // The descendant at a '/'-separated path of names ("panel/ok"), or null.
    Node* find(std::string_view path) const;
    template <class T>
    T* findAs(std::string_view path) const {
        return dynamic_cast<T*>(find(path));
    }
    // The path of names from (but excluding) `root` down to this node.
    std::string pathFrom(const Node* root) const;

    // --- Visibility ---
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool v);
    bool visibleSelf() const { return visible_; }
    bool active() const;  // shown, and every ancestor shown; the scene root is always active
    // Marks a node as the root of a scene (always active when shown).
    void makeRoot() { isRoot_ = true; }

    // --- Transform ---
    Vec2 position() const { return pos_; }
    void setPosition(Vec2 p) { pos_ = p; }
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s) { scale_ = s; }
    void setScale(float s) { scale_ = {s, s}; }
    float rotation() const { return rotation_; }  // degrees, counter-clockwise
    void setRotation(float deg) { rotation_ = deg; }
    Affine localTransform() const { return Affine::trs(pos_, rotation_, scale_); }
    Affine worldTransform() const;
    Vec2 toWorld(Vec2 local) const { return worldTransform().apply(local); }
    Vec2 toLocal(Vec2 world) const { return worldTransform().inverse().apply(world); }

    // The node's box in local coordinates: what hit testing and most widgets use.
    Rect bounds() const { return {{0, 0}, size_}; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    // Opacity of this node and its subtree (0..1).
    float opacity() const { return opacity_; }
    void setOpacity(float o) { opacity_ = o; }

    // A handle that turns null when this node is freed (for code that keeps a node across frames).
    class Ref {
    public:
        Ref() = default;
        explicit Ref(Node* n) : node_(n), alive_(n ? n->alive_ : nullptr) {}
        Node* get() const { return alive_ && *alive_ ? node_ : nullptr; }

    private:
        Node* node_ = nullptr;
        std::shared_ptr<bool> alive_;
    };

    // --- Frame work ---
    Routines& routines() { return routines_; }
    void startRoutine(Routine r) { routines_.start(std::move(r)); }
    // Steps this subtree: update() and the routines of every active node, parents first.
    void stepTree(double dt);
    // Draws this subtree when active.
    void drawTree(Canvas& canvas, const Affine& parentToWorld, float parentOpacity) const;
    // Each node drawTree draws, in its order, with the opacity it is drawn at.
    void eachDrawn(const std::function<void(const Node&, float opacity)>& visit, float parentOpacity = 1) const;

    // --- Pointer ---
    // Whether this node takes pointer presses (buttons, toggles, sliders, inputs).
    virtual bool interactive() const { return false; }
    // Whether the window shows a hand while the pointer rests on this interactive node.
    virtual bool showsHand() const { return true; }
    // Whether it swallows presses that land anywhere on it (a pop-up's full-screen backdrop).
    bool blocksInput() const { return blocksInput_; }
    void setBlocksInput(bool b) { blocksInput_ = b; }
    // The topmost active interactive (or blocking) node under a world point, or null.
    Node* hit(Vec2 world);
    virtual bool contains(Vec2 local) const { return bounds().contains(local); }
    // Pointer callbacks of interactive nodes (world positions).
    virtual void pointerDown(Vec2) {}
    virtual void pointerDrag(Vec2) {}
    virtual void pointerUp(Vec2, bool inside) { (void)inside; }
    // Keyboard text for the focused node.
    virtual void textInput(const InputEvent&) {}
    // The pointer came over this interactive node with no button down (true) or left it.
    virtual void pointerHover(bool over) { (void)over; }
    // Whether the keyboard's focus (platform/FocusRing.h) stops here: every node a tap presses;
    // one that only takes drags or the wheel says no.
    virtual bool takesFocus() const { return interactive(); }
    // Enter or Space on the focused node: a tap at its centre.
    void keyPress();

    // --- Keys and wheel ---
    // A key (InputEvent::Type::Key): true when this node handled it. Screens implement it for
    // their own keys (Escape on a pop-up, the level's keys).
    virtual bool onKey(const InputEvent&) { return false; }
    // The wheel turned over this node (its box holds the pointer): true when it scrolled.
    virtual bool onWheel(Vec2 world, float delta) { (void)world, (void)delta; return false; }
    // Offers a key to the active nodes of this subtree, topmost first (later children before
    // earlier ones, children before their parent). Nothing beneath a blocking node (a pop-up's
    // backdrop) hears it; the blocking node's ancestors still do. True once one handled it.
    bool offerKey(const InputEvent& e);
    // Offers the wheel the same way to the active nodes whose box holds the world point; a
    // blocking node there stops it.
    bool offerWheel(Vec2 world, float delta);

protected:
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void update(double dt) { (void)dt; }
    virtual void draw(Canvas& canvas) const { (void)canvas; }
    virtual std::unique_ptr<Node> cloneNode() const { return std::make_unique<Node>(*this); }
    // Frees the subtree now: a node whose children keep references to it frees them in its own
    // destructor, while it still stands.
    void freeChildren() { children_.clear(); }

private:
    void adopt(std::unique_ptr<Node> child);
    bool offerKey(const InputEvent& e, bool& blocked);
    bool offerWheel(Vec2 world, float delta, bool& blocked);
    void activate();    // became active: onShow here and below
    void deactivate();  // became inactive: stop routines and onHide here and below
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    Routines routines_;
    Vec2 pos_, scale_{1, 1}, size_;
    float rotation_ = 0;
    float opacity_ = 1;
    bool visible_ = true;
    bool removed_ = false;
    bool isRoot_ = false;
    bool blocksInput_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Gives a node type its clone: class Label : public Cloneable<Label, Node> { ... }
template <class Self, class Base>
class Cloneable : public Base {
public:
    using Base::Base;

protected:
    std::unique_ptr<Node> cloneNode() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace tarvo
