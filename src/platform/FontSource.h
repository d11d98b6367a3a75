#pragma once
// Where the font files of a FontChain come from. On a desktop they are Debian's files, there to be
// opened; a page carries only the main face and fetches the others from its own site when a
// letter first needs one, so a face may be on its way for a while.

#include <string>

namespace tarvo {

class FontSource {
public:
    enum class State {
        ready,    // open it (whether it opens is the file's own answer)
        pending,  // on its way: ask again later; meanwhile its letters are drawn by the main face
        missing,  // will not come: its letters stay boxes
    };
    virtual ~FontSource() = default;
    // The file's state; the first question about a file that is not there yet starts fetching it.
    virtual State state(const std::string& file) = 0;
    // How many fetched files arrived so far: when it grows, text drawn meanwhile is drawn again.
    virtual unsigned arrivals() = 0;
};

}  // namespace tarvo
