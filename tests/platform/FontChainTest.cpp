// Names in any common script are drawn with real glyphs: every character lands in a face that has
// it (never the main face's "missing" box), a word of one script stays in one face so its letters
// are shaped together, a name read from the right has its spans in that order, Latin text opens no
// second font, and a missing font file costs nothing but boxes. The canvas draws a CJK name
// differently from a row of boxes. A face that is still on its way (a page fetches its fallback
// faces) is drawn as boxes meanwhile and for real once it arrives, and the page's list of faces
// to fetch is the chain's.

#include "platform/FontChain.h"
#include "platform/SdlCanvas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace tarvo {
namespace {

class FontChainTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0) << TTF_GetError(); }
};

std::u32string codePoints(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) out += FontChain::nextCodePoint(s, i);
    return out;
}

TEST_F(FontChainTest, EveryLetterOfANameHasAFaceThatDrawsIt) {
    struct Case {
        const char* script;
        std::string name;
        size_t spans;  // a name in one script is one span: its letters join and shape together
        bool rtl;
    };
    const Case cases[] = {
        {"Cyrillic", "Анна Кузнецова", 1, false},
        {"Greek", "Νίκος Παπαδόπουλος", 1, false},
        {"Arabic", "محمد علي", 1, true},
        {"Hebrew", "נועה", 1, true},
        {"Chinese", "李小龍", 1, false},
        {"Japanese", "さくら", 1, false},
        {"Korean", "김민준", 1, false},
        {"Devanagari", "प्रिया शर्मा", 1, false},
        {"Bengali", "অমিত", 1, false},
        {"Tamil", "கார்த்திக்", 1, false},
        {"Thai", "สมชาย", 1, false},
        {"Georgian", "ნინო", 1, false},
        {"Armenian", "Արամ", 1, false},
        {"Amharic", "አበበ", 1, false},
        {"Latin and Chinese", "Chef 李", 2, false},
        {"Vietnamese", "Nguyễn Thị Ánh", 1, false},
    };
    for (bool bold : {false, true}) {
        FontChain chain;
        for (const Case& c : cases) {
            const auto spans = chain.spans(c.name, bold);
            std::string joined;
            for (const FontChain::Span& s : spans) {
                joined += s.text;
                for (char32_t cp : codePoints(s.text)) {
                    if (cp == ' ' || cp == 0x200D || cp == 0x200C) continue;
                    EXPECT_TRUE(chain.provides(s.face, cp, bold))
                        << c.script << (bold ? " bold" : "") << ": U+" << std::hex << uint32_t(cp)
                        << " is drawn as a box by face " << std::dec << s.face;
                }
            }
            EXPECT_EQ(joined, c.name) << c.script << ": the spans lose or reorder nothing";
            EXPECT_EQ(spans.size(), c.spans) << c.script;
            EXPECT_EQ(spans.front().rtl, c.rtl) << c.script;
        }
    }
}

TEST_F(FontChainTest, LatinOpensNoSecondFontAndAnotherScriptOnlyItsOwn) {
    FontChain chain;
    for (const char* latin : {"Play today's dish", "Crème brûlée", "Müller", "x 3"}) chain.spans(latin, false);
    EXPECT_EQ(chain.facesOpened(), 1u) << "Latin text needs only the main face";
    chain.spans("प्रिया", false);
    EXPECT_EQ(chain.facesOpened(), 2u) << "a Devanagari name opens the Devanagari face and nothing more";
}

TEST_F(FontChainTest, SpansComeInTheOrderTheyAreDrawn) {
    struct Case {
        std::string text;
        std::string drawn;  // the spans left to right, "|" between them
    };
    const Case cases[] = {
        {"محمد علي", "محمد علي"},  // one right-to-left span: its words stay together
        {"Chef علي", "Chef |علي"},  // read from the left
        {"علي Chef", "Chef |علي"},  // read from the right: the Latin word stands left of the name
        {"علي 7", "7 |علي"},
        {"7 علي", "علي| 7"},      // a digit first: the line still reads from the right, the digit at its start
        {"נועה 2", "2 |נועה"},
    };
    FontChain chain;
    for (const Case& c : cases) {
        std::string drawn;
        for (const FontChain::Span& s : chain.spans(c.text, false)) drawn += (drawn.empty() ? "" : "|") + s.text;
        EXPECT_EQ(drawn, c.drawn) << c.text;
    }
    const auto arabic = chain.spans("علي Chef", false);
    ASSERT_EQ(arabic.size(), 2u);
    EXPECT_TRUE(arabic[1].rtl);
    EXPECT_STREQ(arabic[1].script, "Arab");
    EXPECT_FALSE(arabic[0].rtl);
}

TEST_F(FontChainTest, BrokenUtf8BecomesReplacementCharactersAndKeepsTheRest) {
    FontChain chain;
    // A stray continuation byte, a byte no UTF-8 starts with, a sequence cut short (before a
    // letter and at the end): each byte that cannot be read is one replacement character.
    std::string joined;
    for (const FontChain::Span& s : chain.spans("A" "\x80" "B" "\xff" "C" "\xe4\xb8" "D" "\xe4\xb8", false)) joined += s.text;
    EXPECT_EQ(joined, "A\uFFFDB\uFFFDC\uFFFD\uFFFDD\uFFFD\uFFFD");
}

TEST_F(FontChainTest, AMissingFallbackLeavesTheMainFaceDrawing) {
    std::vector<FontChain::Face> faces = FontChain::debianFaces();
    for (size_t i = 1; i < faces.size(); ++i) faces[i] = {"/nonexistent/a.ttf", "/nonexistent/b.ttf", 0};
    FontChain chain(faces);
    const auto spans = chain.spans("Chef 李", false);
    std::string joined;
    for (const FontChain::Span& s : spans) {
        joined += s.text;
        EXPECT_EQ(s.face, 0);
        EXPECT_TRUE(chain.font(s, 20, false)) << "the main face stands in";
    }
    EXPECT_EQ(joined, "Chef 李");
}

// Debian's files, but every fallback face is on its way until arrive() (a page fetching them),
// or will not come at all.
class FetchedFaces final : public FontSource {
public:
    explicit FetchedFaces(State until) : until_(until) {}
    State state(const std::string& file) override {
        asked.insert(file);
        return arrived_ || file == FontChain::debianFaces()[0].regular || file == FontChain::debianFaces()[0].bold
                   ? State::ready
                   : until_;
    }
    unsigned arrivals() override { return arrived_; }
    void arrive() { arrived_ = 1; }
    std::set<std::string> asked;

private:
    State until_;
    unsigned arrived_ = 0;
};

TEST_F(FontChainTest, AFaceOnItsWayIsAskedForAgainAndUsedOnceItArrives) {
    for (auto until : {FontSource::State::pending, FontSource::State::missing}) {
        FetchedFaces source(until);
        FontChain chain(FontChain::debianFaces(), source);
        for (int use = 0; use < 2; ++use) {
            for (const FontChain::Span& s : chain.spans("Chef 李", false)) EXPECT_EQ(s.face, 0) << "boxes meanwhile";
        }
        EXPECT_EQ(chain.facesOpened(), 1u);
        EXPECT_TRUE(source.asked.count(FontChain::debianFaces().back().regular)) << "the CJK face is asked for";
        source.arrive();
        const auto spans = chain.spans("Chef 李", false);
        ASSERT_EQ(spans.size(), 2u);
        if (until == FontSource::State::pending) {
            EXPECT_NE(spans[1].face, 0) << "the face that arrived draws the name";
            EXPECT_TRUE(chain.provides(spans[1].face, U'李', false));
        } else {
            EXPECT_EQ(spans[1].face, 0) << "a face that will not come is not asked for again";
        }
    }
}

// Pixels of a software renderer's surface; each draw() is one picture of a text on black.
class Surface {
public:
    Surface() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, view_.pixelWidth, view_.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~Surface() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SDL_Renderer* renderer() const { return renderer_; }
    std::vector<uint32_t> draw(SdlCanvas& canvas, const std::string& text) {
        canvas.setView(view_);
        canvas.clear(Color::rgb(0x000000));
        canvas.text(text, {0, 0}, 1.0f, Color::rgb(0xFFFFFF), Align::Center, false);
        canvas.flush();
        SDL_RenderPresent(renderer_);
        const auto* px = static_cast<const uint32_t*>(surface_->pixels);
        return std::vector<uint32_t>(px, px + size_t(surface_->h) * size_t(surface_->pitch / 4));
    }

private:
    View view_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// How many pixels are lit in the name, and how many of those differ from the other picture.
std::pair<size_t, size_t> litAndDiffering(const std::vector<uint32_t>& name, const std::vector<uint32_t>& other) {
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        lit += (name[i] & 0xFF) > 128;
        differ += ((name[i] & 0xFF) > 128) != ((other[i] & 0xFF) > 128);
    }
    return {lit, differ};
}

// U+10FFFD is in no face: the main face's box, three times.
const std::string kBoxes = "\U0010FFFD\U0010FFFD\U0010FFFD";

TEST_F(FontChainTest, TheCanvasDrawsACjkNameUnlikeBoxes) {
    Surface surface;
    ASSERT_TRUE(surface.renderer());
    SdlCanvas canvas(surface.renderer());
    const auto boxes = surface.draw(canvas, kBoxes);
    const auto [lit, differ] = litAndDiffering(surface.draw(canvas, "李小龍"), boxes);
    EXPECT_GT(lit, 200u) << "the name is drawn";
    EXPECT_GT(differ, lit / 3) << "the name is drawn as boxes";
}

TEST_F(FontChainTest, TheCanvasDrawsANameAgainWhenItsFaceArrives) {
    Surface surface;
    ASSERT_TRUE(surface.renderer());
    FetchedFaces source(FontSource::State::pending);
    SdlCanvas canvas(surface.renderer(), source);
    const auto boxes = surface.draw(canvas, kBoxes);
    const float waiting = canvas.textWidth("李小龍", 1.0f, false);
    auto [lit, differ] = litAndDiffering(surface.draw(canvas, "李小龍"), boxes);
    EXPECT_LT(differ, lit / 10) << "boxes while the face is on its way";
    EXPECT_FALSE(canvas.takeNewFaces());

    source.arrive();
    EXPECT_TRUE(canvas.takeNewFaces()) << "the picture is drawn again";
    EXPECT_FALSE(canvas.takeNewFaces()) << "once";
    std::tie(lit, differ) = litAndDiffering(surface.draw(canvas, "李小龍"), boxes);
    EXPECT_GT(differ, lit / 3) << "the cached boxes were drawn again";
    EXPECT_NE(canvas.textWidth("李小龍", 1.0f, false), waiting) << "the width is measured in the face that came";
}

TEST_F(FontChainTest, ThePageFetchesTheChainsFallbackFaces) {
    std::set<std::string> chain, page;
    const auto faces = FontChain::debianFaces();
    for (size_t i = 1; i < faces.size(); ++i) chain.insert({faces[i].regular, faces[i].bold});
    std::ifstream list(TARVO_TEST_SOURCE_DIR "/web/fonts.txt");
    ASSERT_TRUE(list) << "web/fonts.txt";
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') page.insert(line);
    EXPECT_EQ(page, chain) << "web/fonts.txt lists what the chain falls back to";
}

}  // namespace
}  // namespace tarvo
