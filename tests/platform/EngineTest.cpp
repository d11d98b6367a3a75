// The scene tree, frame-stepped routines and the input loop of the engine.

#include "platform/Engine.h"
#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// Runs the engine on a headless backend and judges it by the node tree, the pointer state and
// counters that routines and click handlers raise. The routine and input tests build nodes under
// the root, start a routine or queue input, step frames by hand and then look at the result. A
// frame counts as 1/60 second, so waits are tested to the exact frame. Queued input waits for a
// frame, while hide() acts at once.
struct Scene {
    Engine engine{std::make_unique<HeadlessBackend>()};
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
};

class Counter final : public Node {
public:
    explicit Counter(std::string n, std::vector<std::string>* log = nullptr) : Node(std::move(n)), log_(log) {}
    int shows = 0, hides = 0;

protected:
    void onShow() override {
        ++shows;
        if (log_) log_->push_back("show " + name());
    }
    void onHide() override {
        ++hides;
        if (log_) log_->push_back("hide " + name());
    }

private:
    // Borrowed, and null turns logging off. It must outlive the node, because onHide() still
    // writes to it while the tree is torn down.
    std::vector<std::string>* log_;
};

Routine tick(int* count, double every) {
    // Has no end of its own: it runs until its owner is hidden or removed, adding one every 30
    // frames for a wait of 0.5 s.
    for (;;) {
        co_await waitSeconds(every);
        ++*count;
    }
}

Routine once(int* count, double after) {
    co_await waitSeconds(after);
    ++*count;
}

TEST(Routines, WaitResumesAfterTheWholeTimeCountedFromTheNextFrame) {
    Scene s;
    auto& n = s.engine.root().make<Node>("n");
    int done = 0;
    n.startRoutine(once(&done, 2.0));
    // 119 frames make about 1.98 s, just short of the wait; the 120th completes the 2 s.
    s.frames(119);
    EXPECT_EQ(done, 0);
    s.frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(n.routines().empty());
}

TEST(Routines, HidingOrRemovingTheOwnerStopsThem) {
    Scene s;
    auto& parent = s.engine.root().make<Node>("parent");
    auto& child = parent.make<Node>("child");
    int a = 0, b = 0;
    child.startRoutine(tick(&a, 0.5));
    parent.startRoutine(tick(&b, 0.5));
    s.frames(30);
    EXPECT_EQ(a, 1);
    parent.hide();  // the child becomes inactive too
    EXPECT_TRUE(child.routines().empty());
    EXPECT_TRUE(parent.routines().empty());
    parent.show();
    // Showing the parent does not bring stopped routines back. A surviving one would have ticked
    // twice in these 60 frames.
    s.frames(60);
    EXPECT_EQ(a, 1);
    child.startRoutine(tick(&a, 0.5));
    child.remove();
    s.frames(60);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(parent.find("child"), nullptr);
}

// A routine that hides and removes its own owner while it runs.
Routine selfDestruct(Node* owner, int* after) {
    co_await nextFrame();
    // hide() stops the owner's routines, this one included, while it is still running. The
    // parameters live in the coroutine's frame, so freeing that frame here would leave the later
    // uses of owner and after reading dead memory.
    owner->hide();
    owner->remove();
    ++*after;  // still runs: the frame is freed at the next suspension
    co_await nextFrame();
    ++*after;  // never runs
}

TEST(Routines, ARoutineMayStopItsOwnOwner) {
    Scene s;
    auto& n = s.engine.root().make<Node>("n");
    int after = 0;
    n.startRoutine(selfDestruct(&n, &after));
    s.frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(s.engine.root().children().empty());
}

TEST(SceneTree, ShowAndHideRunOnceAndReachShownDescendants) {
    std::vector<std::string> log;  // outlives the scene: tearing it down hides the nodes
    Scene s;
    auto& a = s.engine.root().make<Counter>("a", &log);
    auto& b = a.make<Counter>("b", &log);
    auto& c = a.make<Counter>("c", &log);
    c.hide();
    log.clear();
    a.hide();
    a.hide();
    a.show();
    a.show();
    // Hiding runs children before parents, showing runs parents before children, and the repeated
    // calls add nothing. c is missing because it was hidden on its own, which showing a does not
    // undo.
    EXPECT_EQ(log, (std::vector<std::string>{"hide b", "hide a", "show a", "show b"}));
    EXPECT_FALSE(c.active());
    EXPECT_TRUE(b.active());
}

TEST(SceneTree, FindPathsCloneAndTransforms) {
    Scene s;
    auto& card = s.engine.root().make<Panel>("card", Vec2{2, 1});
    card.setPosition({1, 1});
    card.setRotation(90);
    card.setScale(2);
    auto& ok = card.make<Button>("ok", "OK", Vec2{1, 0.5f});
    ok.setPosition({0.5f, 0});
    EXPECT_EQ(s.engine.root().find("card/ok"), &ok);
    EXPECT_EQ(s.engine.root().find("card/nope"), nullptr);
    EXPECT_EQ(ok.pathFrom(&s.engine.root()), "card/ok");
    Vec2 w = ok.toWorld({0, 0});  // (0.5, 0) scaled 2, turned 90 degrees, moved by (1, 1)
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    Vec2 back = ok.toLocal(w);
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);

    auto copy = card.cloneAs<Panel>();
    auto* okCopy = copy->findAs<Button>("ok");
    ASSERT_NE(okCopy, nullptr);
    EXPECT_NE(okCopy, &ok);
    EXPECT_EQ(okCopy->caption, "OK");
    EXPECT_EQ(okCopy->parent(), copy.get());
}

TEST(Input, PressAndReleaseReachTheTopmostEnabledButtonOnSeparateFrames) {
    Scene s;
    int lower = 0, upper = 0;
    auto& under = s.engine.root().make<Button>("under", "", Vec2{2, 2});
    under.onClick = [&] { ++lower; };
    auto& over = s.engine.root().make<Button>("over", "", Vec2{1, 1});
    over.onClick = [&] { ++upper; };
    // Both events are queued before a frame runs, as in a very quick tap. They are handed out on
    // successive frames, so the pressed state can be seen in between.
    s.engine.input().pointerDown({0, 0});
    s.engine.input().pointerUp({0, 0});
    s.engine.frame();
    EXPECT_TRUE(s.engine.pointer().down);
    EXPECT_TRUE(over.pressed());
    s.engine.frame();
    EXPECT_TRUE(s.engine.pointer().up);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);

    over.setEnabled(false);  // a disabled button lets the press through to what lies beneath
    s.engine.input().pointerDown({0, 0});
    s.engine.input().pointerUp({0, 0});
    s.frames(2);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 1);

    // Released outside: no click.
    s.engine.input().pointerDown({0.9f, 0.9f});
    s.engine.input().pointerMove({3, 3});
    s.engine.input().pointerUp({3, 3});
    s.frames(2);
    EXPECT_EQ(lower, 1);
}

TEST(Input, AButtonMayRemoveItselfInItsHandler) {
    Scene s;
    auto& b = s.engine.root().make<Button>("b", "", Vec2{1, 1});
    int clicks = 0;
    b.onClick = [&] {
        ++clicks;
        // The handler belongs to the button it removes, so the call must be able to finish after
        // its node has left the tree.
        b.remove();
    };
    s.engine.input().pointerDown({0, 0});
    s.engine.input().pointerUp({0, 0});
    s.frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(s.engine.root().children().empty());
}

TEST(Input, ABlockingNodeSwallowsPressesAndTextGoesToTheFocusedInput) {
    Scene s;
    int clicks = 0;
    auto& b = s.engine.root().make<Button>("b", "", Vec2{1, 1});
    b.onClick = [&] { ++clicks; };
    auto& field = s.engine.root().make<TextInput>("name", Vec2{3, 0.6f}, "", 5);
    field.setPosition({0, 2});
    s.engine.input().pointerDown({0, 2});
    s.engine.input().pointerUp({0, 2});
    // Queued behind the tap that gives the field its focus. Without the control character this
    // reads Chef Anna, and the cut after five characters keeps the space.
    s.engine.input().text("Chef\x01 Anna");
    s.frames(3);
    EXPECT_EQ(field.text, "Chef ");  // control characters dropped, five characters at most
    s.engine.input().text("\b");
    s.frames(1);
    EXPECT_EQ(field.text, "Chef");

    auto& cover = s.engine.root().make<Node>("cover");
    cover.setSize({10, 10});
    // The cover has no click handler and still stops the press, unlike a disabled button, which
    // lets it through.
    cover.setBlocksInput(true);
    s.engine.input().pointerDown({0, 0});
    s.engine.input().pointerUp({0, 0});
    s.frames(2);
    EXPECT_EQ(clicks, 0);
}

TEST(View, WorldIsSevenAndAHalfUnitsWideCentredYUp) {
    View v;
    v.pixelWidth = 540;
    v.pixelHeight = 960;
    // 540 pixels over 7.3125 units is about 73.85 pixels per unit, so 960 pixels are 13 units
    // high.
    EXPECT_NEAR(v.worldHeight(), 960 / (540 / 7.3125), 1e-4);
    Vec2 w = v.screenToWorld({0, 0});
    EXPECT_NEAR(w.x, -7.3125 / 2, 1e-4);
    EXPECT_NEAR(w.y, v.worldHeight() / 2, 1e-4);
    Vec2 px = v.worldToScreen(w);
    EXPECT_NEAR(px.x, 0, 1e-3);
    EXPECT_NEAR(px.y, 0, 1e-3);
}

}  // namespace
}  // namespace tarvo
