/*
 * Runs a tree of nodes in which a parent owns its children through children_ and a child points
 * back through parent_. The order of children_ is the stacking order: drawing walks it forwards,
 * while hits, keys and the wheel walk it backwards to reach the topmost first. A node is active
 * when it and its ancestors are visible up to a root; gaining or losing that runs activate or
 * deactivate down the subtree. Removal only sets a flag, and collectRemoved destroys the flagged
 * nodes later, so it must not run inside a walk that holds child pointers.
 */
#include "platform/Node.h"

#include "platform/Canvas.h"

#include <algorithm>

namespace tarvo {

Node::~Node() {
    // Children go first so that their routines never outlive the parent they point to.
    children_.clear();
    *alive_ = false;
}

// The copy starts detached: parent_, removed_ and routines_ are not carried over, and no onShow
// runs here.
Node::Node(const Node& o)
    : name_(o.name_),
      pos_(o.pos_),
      scale_(o.scale_),
      size_(o.size_),
      rotation_(o.rotation_),
      opacity_(o.opacity_),
      visible_(o.visible_),
      blocksInput_(o.blocksInput_) {
    for (const auto& c : o.children_) {
        if (c->removed_) continue;
        auto copy = c->cloneNode();
        copy->parent_ = this;
        children_.push_back(std::move(copy));
    }
}

void Node::adopt(std::unique_ptr<Node> child) {
    assert(child && "Node::add: null child");
    assert(!child->parent_ && "Node::add: the child already has a parent; use setParent");
    child->parent_ = this;
    Node* c = child.get();
    children_.push_back(std::move(child));
    // Comes last, so that onShow finds the node already linked into the tree.
    if (c->visible_ && active()) c->activate();
}

void Node::setParent(Node& newParent) {
    assert(parent_ && "Node::setParent: only a node inside a tree can move");
    assert(&newParent != this && "Node::setParent: a node cannot be its own parent");
    // Taken before relinking, since active() climbs through parent_. A move between two active
    // places runs neither onShow nor onHide and leaves routines running.
    bool wasActive = active();
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out first; erasing the slot while it still held the pointer would destroy
    // this node.
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    bool nowActive = active();
    if (wasActive && !nowActive) deactivate();
    if (!wasActive && nowActive) activate();
}

void Node::bringToFront() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    if (it == sib.end() || it + 1 == sib.end()) return;
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    sib.push_back(std::move(self));
}

void Node::remove() {
    hide();
    removed_ = true;
}

void Node::collectRemoved() {
    // Removed nodes are already inactive; erasing them runs their destructors.
    std::vector<std::unique_ptr<Node>> dead;
    // Moving out leaves null slots, which are erased before dead is cleared, so the destructors
    // run with the list already whole.
    for (auto& c : children_) {
        if (c->removed_) dead.push_back(std::move(c));
    }
    if (!dead.empty()) {
        children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
    }
    dead.clear();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->collectRemoved();
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path gives this node. The first
// live child of a matching name is followed, without trying a later namesake; a missing part gives
// null.
Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& c : cur->children_) {
            if (!c->removed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

// Leaves out the root's own name: a node "play" in "menu" under the root gives "menu/play".
std::string Node::pathFrom(const Node* root) const {
    if (this == root || !parent_) return {};
    std::string up = parent_->pathFrom(root);
    return up.empty() ? name_ : up + "/" + name_;
}

bool Node::active() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
        if (n->isRoot_) return true;
    }
    return false;  // not attached to a scene
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    bool parentActive = parent_ ? parent_->active() : isRoot_;
    if (!v) {
        bool was = parentActive;
        visible_ = false;
        if (was) deactivate();
    } else {
        visible_ = true;
        if (parentActive) activate();
    }
}

void Node::activate() {
    onShow();
    // onShow may hide the node again or change its children; walk a snapshot of the live ones.
    if (!visible_) return;
    std::vector<Node*> kids;
    for (auto& c : children_) kids.push_back(c.get());
    for (Node* c : kids) {
        if (c->visible_ && !c->removed_ && c->parent_ == this) c->activate();
    }
}

// Undoes activate in reverse: the children's onHide runs before the node's own. Hidden children
// are skipped because they were not active.
void Node::deactivate() {
    routines_.stopAll();
    std::vector<Node*> kids;
    for (auto& c : children_) kids.push_back(c.get());
    for (Node* c : kids) {
        if (c->visible_ && c->parent_ == this) c->deactivate();
    }
    onHide();
}

Affine Node::worldTransform() const {
    Affine t = localTransform();
    // Ancestors multiply from the left, so a point passes through the node's own transform first
    // and the topmost one last.
    for (const Node* n = parent_; n; n = n->parent_) t = n->localTransform() * t;
    return t;
}

void Node::stepTree(double dt) {
    if (!visible_ || removed_) return;
    update(dt);
    if (!visible_ || removed_) return;
    routines_.step(dt);
    if (!visible_ || removed_) return;
    // Children added while their siblings step are not in this copy and wait for the next call.
    std::vector<Node*> kids;
    kids.reserve(children_.size());
    for (auto& c : children_) kids.push_back(c.get());
    for (size_t i = 0; i < kids.size(); ++i) {
        // A child removed from the tree by an earlier sibling is skipped: check it is still ours.
        Node* c = kids[i];
        if (c->parent_ == this) c->stepTree(dt);
        if (!visible_ || removed_) return;
    }
}

void Node::drawTree(Canvas& canvas, const Affine& parentToWorld, float parentOpacity) const {
    if (!visible_ || removed_) return;
    Affine t = parentToWorld * localTransform();
    float o = parentOpacity * opacity_;
    // Opacity multiplies down the tree, 0.5 under 0.5 giving 0.25, and at 0.001 or less the whole
    // subtree is skipped.
    if (o <= 0.001f) return;
    canvas.setTransform(t);
    canvas.setOpacity(o);
    canvas.setSource(this);
    draw(canvas);
    for (const auto& c : children_) c->drawTree(canvas, t, o);
}

// Keeps the same tests and order as drawTree, so visit meets the nodes that are drawn.
void Node::eachDrawn(const std::function<void(const Node&, float)>& visit, float parentOpacity) const {
    if (!visible_ || removed_) return;
    float o = parentOpacity * opacity_;
    if (o <= 0.001f) return;
    visit(*this, o);
    for (const auto& c : children_) c->eachDrawn(visit, o);
}

bool Node::offerKey(const InputEvent& e) {
    bool blocked = false;
    return offerKey(e, blocked);
}

// Asks the topmost child first and the node itself last. Once blocked is set, siblings beneath are
// passed over at each level on the way up, but the ancestors' own onKey is still asked.
bool Node::offerKey(const InputEvent& e, bool& blocked) {
    if (!visible_ || removed_) return false;
    std::vector<Node*> kids;
    kids.reserve(children_.size());
    for (auto& c : children_) kids.push_back(c.get());
    for (auto it = kids.rbegin(); it != kids.rend() && !blocked; ++it)
        if ((*it)->parent_ == this && (*it)->offerKey(e, blocked)) return true;
    if (onKey(e)) return true;
    if (blocksInput_) blocked = true;
    return false;
}

bool Node::offerWheel(Vec2 world, float delta) {
    bool blocked = false;
    return offerWheel(world, delta, blocked);
}

bool Node::offerWheel(Vec2 world, float delta, bool& blocked) {
    if (!visible_ || removed_) return false;
    std::vector<Node*> kids;
    kids.reserve(children_.size());
    for (auto& c : children_) kids.push_back(c.get());
    for (auto it = kids.rbegin(); it != kids.rend() && !blocked; ++it)
        if ((*it)->parent_ == this && (*it)->offerWheel(world, delta, blocked)) return true;
    // Tested after the children, so a child reaching outside this box, or one under a parent of no
    // size, is still offered the wheel.
    if (size_.x <= 0 || size_.y <= 0 || !contains(toLocal(world))) return false;
    if (onWheel(world, delta)) return true;
    if (blocksInput_) blocked = true;
    return false;
}

void Node::keyPress() {
    Vec2 centre = toWorld({0, 0});
    pointerDown(centre);
    pointerUp(centre, true);
}

Node* Node::hit(Vec2 world) {
    if (!visible_ || removed_) return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (Node* h = (*it)->hit(world)) return h;
    }
    // A blocking node is returned even when it is not interactive, which keeps nodes beneath it
    // from being hit.
    if ((interactive() || blocksInput_) && contains(toLocal(world))) return this;
    return nullptr;
}

}  // namespace tarvo
