/*
 * Plays a text script against a running game by turning each command into input events, frame
 * steps or printed output. The line loop trims and counts lines and hands each command to the
 * dispatcher, which reads its arguments from one stream and refuses wrong ones with a reason.
 * Commands that send input then run at least one frame, so the game has reacted before the next
 * line is read. Failures travel back as text, and an empty optional means the command worked.
 */
#include "game/ScriptRunner.h"

#include "game/Game.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Widgets.h"
#include "flow/UIMgr.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace tarvo {

namespace {
// The carriage return is in the set because getline removes only the newline, so a script with
// CRLF line ends reads the same. A string of blanks alone gives an empty one.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The walk starts at the node itself, so a node counts as under itself; a null node gives false.
bool isUnder(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}
}  // namespace

std::optional<std::string> ScriptRunner::run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (auto err = runLine(t)) return "script:" + std::to_string(number) + ": " + *err;
        // A game that is quitting ends the run as a success, and the remaining lines are not read.
        if (game_.engine().quitting()) break;
    }
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::runLine(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    Engine& e = game_.engine();
    // Takes everything after the words already read, inner spaces included. It uses up the stream,
    // so a command calls it once.
    auto rest = [&]() {
        std::string r;
        std::getline(in, r);
        return trim(r);
    };
    // True when no word is left. It must come after the arguments are read, since it reads from
    // the same stream.
    auto noMore = [&]() -> bool {
        std::string extra;
        return !(in >> extra);
    };
    if (cmd == "wait") {
        double s = -1;
        // Fails on a missing or malformed number, a negative one or a surplus word, so "wait 2 3"
        // is refused rather than read as 2.
        if (!(in >> s) || s < 0 || !noMore()) return "wait needs a number of seconds";
        game_.runSeconds(s);
    } else if (cmd == "frames") {
        long n = -1;
        if (!(in >> n) || n < 0 || !noMore()) return "frames needs a frame count";
        game_.runFrames(int(n));
    } else if (cmd == "tap") {
        std::string path = rest();
        if (path.empty()) return "tap needs a path";
        return tap(path);
    } else if (cmd == "press" || cmd == "move") {
        float x, y;
        if (!(in >> x >> y) || !noMore()) return cmd + " needs X Y in world units";
        if (cmd == "press")
            e.input().pointerDown({x, y});
        else
            e.input().pointerMove({x, y});
        game_.runFrames(1);
    } else if (cmd == "release") {
        if (!noMore()) return "release takes no arguments";
        // Lets go where the pointer last was, so a press, some moves and a release make up a drag
        // by hand.
        e.input().pointerUp(e.pointer().pos);
        game_.runFrames(1);
    } else if (cmd == "drag") {
        int i;
        float dx, dy;
        if (!(in >> i >> dx >> dy) || !noMore()) return "drag needs a piece index and DX DY in cells";
        return drag(i, dx, dy);
    } else if (cmd == "key") {
        std::string k = rest();  // SDL's names may hold spaces: "keypad enter", "page up"
        if (k.empty()) return "key needs a key name";
        // Tested before parseKey because it is sent through the input's own back call and not as a
        // key event.
        if (k == "back") {
            e.input().back();
        } else if (auto key = parseKey(k)) {
            e.input().push(*key);
        } else {
            return "unknown key " + k + " (SDL's key names, with ctrl+, shift+, alt+; or back)";
        }
        game_.runFrames(1);
    } else if (cmd == "wheel") {
        float dy;
        if (!(in >> dy) || !noMore()) return "wheel needs DY in notches (positive scrolls up)";
        e.input().wheel(e.pointer().pos, dy);
        game_.runFrames(1);
    } else if (cmd == "type") {
        // The text is trimmed, so spaces at either end are not typed, while those between words
        // are.
        std::string text = rest();
        e.input().text(text);
        game_.runFrames(1);
    } else if (cmd == "frame-stats") {
        if (!noMore()) return "frame-stats takes no arguments";
        e.frameStats().report(out_);
        out_.flush();
    } else if (cmd == "where") {
        return where(rest());
    } else if (cmd == "dump") {
        if (!noMore()) return "dump takes no arguments";
        // The outer call builds the game's JSON record; the inner result is written without
        // indentation, so each dump takes one line of output.
        out_ << game_.dump().dump() << "\n";
        out_.flush();
    } else if (cmd == "screenshot") {
        std::string file = rest();
        if (file.empty()) return "screenshot needs a file name";
        std::string error;
        if (!e.screenshot(file, error)) return "screenshot failed: " + error;
    } else {
        return "unknown command \"" + cmd + "\"";
    }
    return std::nullopt;
}

// Splits at the first slash: "uiPause/card/close" looks up the field uiPause, then card/close
// below it. Without a slash the whole path is the field. A field of the screen manager wins over a
// node of the same name under the engine's root.
Node* ScriptRunner::widget(const std::string& path, std::string& error) {
    UIMgr& ui = game_.ui();
    size_t slash = path.find('/');
    std::string field = path.substr(0, slash);
    Node* top = ui.field(field);
    if (!top) {
        // Overlays above the screens (the ad video) are reached by their own name.
        Node& root = game_.engine().root();
        top = root.find("overlays/" + field);
        if (!top) top = root.find(field);
    }
    if (!top) {
        error = "no screen field or overlay \"" + field + "\"";
        return nullptr;
    }
    Node* target = slash == std::string::npos ? top : top->find(path.substr(slash + 1));
    if (!target) error = "no object at " + path;
    return target;
}

// Acts only if a player's tap at the centre of the widget's bounds would reach it; otherwise the
// reason says what stood in the way.
std::optional<std::string> ScriptRunner::tap(const std::string& path) {
    UIMgr& ui = game_.ui();
    std::string error;
    Node* target = widget(path, error);
    if (!target) return error;
    if (!target->active()) return path + " is not visible";
    // Asked before the general test below, so a disabled button gets the more exact reason.
    if (auto* b = dynamic_cast<Button*>(target); b && !b->enabled()) return path + " is disabled";
    if (!target->interactive()) return path + " does not take taps";
    Vec2 at = target->toWorld(target->bounds().center);
    Engine& e = game_.engine();
    Node* hit = e.root().hit(at);
    // A hit on a child, such as a label on a button, counts as a hit on the target. Anything else,
    // or no hit at all, means the tap would go elsewhere.
    if (hit != target && !isUnder(hit, target)) {
        std::string by = hit ? hit->pathFrom(&ui) : std::string("nothing");
        return path + " is covered by " + by;
    }
    e.input().pointerDown(at);
    // The frame between press and release lets the game handle them as two separate steps.
    game_.runFrames(1);
    e.input().pointerUp(at);
    game_.runFrames(1);
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::where(const std::string& what) {
    const View& view = game_.engine().view();
    auto pixels = [&](Vec2 world) {
        Vec2 p = view.worldToScreen(world);
        return nlohmann::ordered_json::array({p.x, p.y});
    };
    nlohmann::ordered_json j;
    std::istringstream in(what);
    std::string first;
    in >> first;
    // The word "piece" selects the drag form, so it cannot serve as a path here.
    if (first == "piece") {
        int i = -1;
        float dx = 0, dy = 0;
        std::string extra;
        if (!(in >> i >> dx >> dy) || (in >> extra)) return "where piece needs a piece index and DX DY in cells";
        StageProbe* stage = game_.ui().stageProbe;
        if (!stage) return "no stage";
        if (i < 0 || i >= int(stage->blockCells().size())) return "no piece " + std::to_string(i);
        const Vec2 from = stage->pieceCenter(i);
        j["from"] = pixels(stage->boardToWorld(from));
        // The offset is added in board cells before the conversion to world units and then pixels.
        j["to"] = pixels(stage->boardToWorld(from + Vec2{dx, dy}));
    } else {
        if (what.empty()) return "where needs a path or piece I DX DY";
        std::string error;
        Node* target = widget(what, error);
        if (!target) return error;
        if (!target->active()) return what + " is not visible";
        // Both ends are the same point, so a reader finds the same two keys in either form.
        j["from"] = j["to"] = pixels(target->toWorld(target->bounds().center));
    }
    out_ << j.dump() << "\n";
    out_.flush();
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::drag(int piece, float dx, float dy) {
    StageProbe* stage = game_.ui().stageProbe;
    if (!stage) return "no stage to drag on";
    int count = int(stage->blockCells().size());
    if (piece < 0 || piece >= count) return "no piece " + std::to_string(piece) + " (the stage has " + std::to_string(count) + ")";
    // Read once before the press, so the pointer's path stays fixed while the piece follows it.
    Vec2 from = stage->pieceCenter(piece);
    Engine& e = game_.engine();
    e.input().pointerDown(stage->boardToWorld(from));
    game_.runFrames(1);
    for (int k = 1; k <= kDragFrames; ++k) {
        // Equal steps along a straight line: with DX 3, step 4 of 12 gives t = 1/3, one cell from
        // the start. The last step has t = 1, so the pointer is already at the end point when it
        // is released.
        float t = float(k) / kDragFrames;
        e.input().pointerMove(stage->boardToWorld(from + Vec2{dx * t, dy * t}));
        game_.runFrames(1);
    }
    e.input().pointerUp(stage->boardToWorld(from + Vec2{dx, dy}));
    game_.runFrames(1);
    return std::nullopt;
}

}  // namespace tarvo
