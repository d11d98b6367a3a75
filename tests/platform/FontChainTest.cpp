// Names in any common script are drawn with real glyphs: every character lands in a face that has
// it (never the main face's "missing" box), a word of one script stays in one face so its letters
// are shaped together, a name read from the right has its spans in that order, Latin text opens no
// second font, and a missing font file costs nothing but boxes. The canvas draws a CJK name
// differently from a row of boxes.

#include "platform/FontChain.h"
#include "platform/SdlCanvas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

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

TEST_F(FontChainTest, TheCanvasDrawsACjkNameUnlikeBoxes) {
    View view;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, view.pixelWidth, view.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    auto draw = [&](const std::string& text) {
        SdlCanvas canvas(renderer);
        canvas.setView(view);
        canvas.clear(Color::rgb(0x000000));
        canvas.text(text, {0, 0}, 1.0f, Color::rgb(0xFFFFFF), Align::Center, false);
        canvas.flush();
        SDL_RenderPresent(renderer);
        const auto* px = static_cast<const uint32_t*>(surface->pixels);
        return std::vector<uint32_t>(px, px + size_t(surface->h) * size_t(surface->pitch / 4));
    };
    // U+10FFFD is in no face: the main face's box, three times.
    const auto boxes = draw("\U0010FFFD\U0010FFFD\U0010FFFD");
    const auto name = draw("李小龍");
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        lit += (name[i] & 0xFF) > 128;
        differ += ((name[i] & 0xFF) > 128) != ((boxes[i] & 0xFF) > 128);
    }
    EXPECT_GT(lit, 200u) << "the name is drawn";
    EXPECT_GT(differ, lit / 3) << "the name is drawn as boxes";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace tarvo
