#pragma once
// The text fonts, one after another: the main face (DejaVu Sans) first, then the fonts that draw
// what it lacks (Debian's Noto set: one face per script, Noto Sans, Noto Sans CJK). A line is cut
// into spans of one script; each span is drawn in the first face that has every character of it,
// so the letters of one word join and are shaped together, and only a span no face holds whole
// falls back character by character. A face is opened when a character first needs it: a player
// whose names are all Latin never opens a second font. A face whose file is missing is said once
// in the log, and its characters are drawn by the main face (as boxes). The files come from a
// FontSource (the host's by default): one still on its way is asked for again at the next use,
// its characters drawn by the main face meanwhile; arrivals() tells when to draw text again.
//
// Each span carries the shaping its script asks for (the script's tag, right to left for Arabic
// and Hebrew). Spans come in the order they are drawn, left to right: a line whose first letter is
// Arabic or Hebrew reads from the right, so its spans are reversed ("علي 7" draws "7" left of the
// name). That is the whole of the reordering: it serves a name in one script beside digits or a
// word of another, not a line that switches direction several times.

#include "platform/FontSource.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace tarvo {

class FontChain {
public:
    struct Face {
        std::string regular, bold;  // font files
        long index = 0;             // the face within a collection (.ttc)
    };
    struct Span {
        std::string text;
        int face = 0;           // into faces(); 0 is the main face
        const char* script = "";  // the shaping script's four-letter tag; empty: none in particular
        bool rtl = false;
    };

    struct Script;  // a script of the shaping table (FontChain.cpp)

    // The main face and the fallbacks in the order they are tried (Debian's font paths).
    static std::vector<Face> debianFaces();
    // Reads one UTF-8 code point at i and steps past it.
    static char32_t nextCodePoint(std::string_view utf8, size_t& i);

    explicit FontChain(std::vector<Face> faces = debianFaces());
    FontChain(std::vector<Face> faces, FontSource& source);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // The line's spans in the order they are drawn, left to right.
    std::vector<Span> spans(std::string_view utf8, bool bold);
    // The span's face at px pixels per em, set up for its script; null when the face cannot be opened.
    TTF_Font* font(const Span& span, int px, bool bold);
    // The main face at px pixels per em (the line's baseline follows it).
    TTF_Font* mainFont(int px, bool bold) { return open(0, px, bold); }
    // Whether the face has a glyph of its own for the character (not its "missing" box).
    bool provides(int face, uint32_t cp, bool bold);
    // How many faces were opened so far (at any size), the main one included.
    size_t facesOpened() const { return openedFaces_.size(); }
    const std::vector<Face>& faces() const { return faces_; }
    // Grows when a face that was on its way arrives: what was drawn without it may differ now.
    unsigned arrivals() { return source_.arrivals(); }

private:
    TTF_Font* open(int face, int px, bool bold);
    // The first face of the chain that has every character of the text (the main face if none).
    int faceFor(const std::u32string& text, const Script* script, bool bold);
    std::vector<int> candidates(const Script* script) const;
    void appendSpan(std::vector<Span>& out, const std::u32string& text, const Script* script, bool bold);
    static bool startsRightToLeft(std::string_view utf8);
    static void toRightToLeftOrder(std::vector<Span>& spans);

    std::vector<Face> faces_;
    FontSource& source_;
    std::map<std::tuple<int, int, bool>, TTF_Font*> fonts_;  // face, px, bold
    std::set<std::pair<int, bool>> missing_;                // said once in the log
    std::set<int> openedFaces_;
};

}  // namespace tarvo
