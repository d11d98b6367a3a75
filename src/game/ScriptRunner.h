#pragma once
// Runs an automation script against a game (the contract is in docs/automation.md): one command
// per line, blank lines and '#' comments skipped. A failing line stops the run with
// "script:LINE: reason".

#include <iosfwd>
#include <optional>
#include <string>

namespace tarvo {

class Game;
class Node;

class ScriptRunner {
public:
    // dumps and other output go to `out`.
    ScriptRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}

    // Runs every line; empty on success, else the failure text "script:LINE: reason".
    std::optional<std::string> run(std::istream& script);
    // Runs one line (no comment or blank handling); empty on success, else the reason.
    std::optional<std::string> runLine(const std::string& line);

    // Frames over which `drag` moves the pointer.
    static constexpr int kDragFrames = 12;

private:
    // The widget at PATH (a screen field or overlay, then the path below it); null with a reason.
    Node* widget(const std::string& path, std::string& error);
    std::optional<std::string> tap(const std::string& path);
    // Prints where a widget's centre, or a drag of a piece, lies in the frame's pixels.
    std::optional<std::string> where(const std::string& what);
    std::optional<std::string> drag(int piece, float dx, float dy);
    Game& game_;
    std::ostream& out_;
};

}  // namespace tarvo
