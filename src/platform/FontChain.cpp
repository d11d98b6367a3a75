#include "platform/FontChain.h"

#include "platform/Host.h"
#include "platform/Log.h"

#include "platform/SdlCalls.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace tarvo {

namespace {
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kNoto = "/usr/share/fonts/truetype/noto/";
const std::string kNotoCjk = "/usr/share/fonts/opentype/noto/";
// Measuring and coverage questions use the face at this size (any size has the same glyphs).
constexpr int kProbePx = 48;

// Faces by their place in debianFaces().
enum FaceId : int {
    kMain,
    kNotoSans,
    kArabic,
    kHebrew,
    kDevanagari,
    kBengali,
    kGurmukhi,
    kGujarati,
    kTamil,
    kTelugu,
    kKannada,
    kMalayalam,
    kSinhala,
    kThai,
    kLao,
    kMyanmar,
    kGeorgian,
    kArmenian,
    kEthiopic,
    kKhmer,
    kCjk,
};

FontChain::Face noto(const std::string& script) {
    return {kNoto + "NotoSans" + script + "-Regular.ttf", kNoto + "NotoSans" + script + "-Bold.ttf", 0};
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) appendUtf8(out, cp);
    return out;
}

// Spaces, joiners and combining marks belong to the letters around them.
bool isNeutral(char32_t cp) {
    return cp == ' ' || cp == 0xA0 || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x0300 && cp <= 0x036F) ||
           (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Characters the shaper handles without a glyph (joiners, direction marks, variation selectors).
bool isIgnorable(char32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0xFEFF;
}
}  // namespace

struct FontChain::Script {
    const char* tag;
    bool rtl;
    int face;  // the face made for it; kMain when the main face and the general fallbacks serve
    std::initializer_list<std::pair<char32_t, char32_t>> ranges;
};

namespace {
// The scripts whose letters are shaped together, with the face each has in the chain.
using Script = FontChain::Script;
const Script kScripts[] = {
    {"Grek", false, kMain, {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}}},
    {"Cyrl", false, kMain, {{0x0400, 0x052F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}}},
    {"Armn", false, kArmenian, {{0x0530, 0x058F}, {0xFB13, 0xFB17}}},
    {"Hebr", true, kHebrew, {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}}},
    {"Arab", true, kArabic, {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}}},
    {"Deva", false, kDevanagari, {{0x0900, 0x097F}, {0xA8E0, 0xA8FF}}},
    {"Beng", false, kBengali, {{0x0980, 0x09FF}}},
    {"Guru", false, kGurmukhi, {{0x0A00, 0x0A7F}}},
    {"Gujr", false, kGujarati, {{0x0A80, 0x0AFF}}},
    {"Taml", false, kTamil, {{0x0B80, 0x0BFF}}},
    {"Telu", false, kTelugu, {{0x0C00, 0x0C7F}}},
    {"Knda", false, kKannada, {{0x0C80, 0x0CFF}}},
    {"Mlym", false, kMalayalam, {{0x0D00, 0x0D7F}}},
    {"Sinh", false, kSinhala, {{0x0D80, 0x0DFF}}},
    {"Thai", false, kThai, {{0x0E00, 0x0E7F}}},
    {"Laoo", false, kLao, {{0x0E80, 0x0EFF}}},
    {"Mymr", false, kMyanmar, {{0x1000, 0x109F}}},
    {"Geor", false, kGeorgian, {{0x10A0, 0x10FF}, {0x1C90, 0x1CBF}, {0x2D00, 0x2D2F}}},
    {"Ethi", false, kEthiopic, {{0x1200, 0x139F}, {0x2D80, 0x2DDF}}},
    {"Khmr", false, kKhmer, {{0x1780, 0x17FF}, {0x19E0, 0x19FF}}},
    {"Hang", false, kCjk, {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7FF}}},
    {"Kana", false, kCjk, {{0x3040, 0x30FF}, {0x31F0, 0x31FF}}},
    {"Hani", false, kCjk,
     {{0x2E80, 0x2FDF}, {0x3000, 0x303F}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF},
      {0x20000, 0x3134F}}},
};

const Script* scriptOf(char32_t cp) {
    if (cp < 0x370) return nullptr;  // Latin and the common signs
    for (const Script& s : kScripts)
        for (auto [first, last] : s.ranges)
            if (cp >= first && cp <= last) return &s;
    return nullptr;
}
}  // namespace

std::vector<FontChain::Face> FontChain::debianFaces() {
    std::vector<Face> f(kCjk + 1);
    f[kMain] = {kDejaVu + "DejaVuSans.ttf", kDejaVu + "DejaVuSans-Bold.ttf", 0};
    f[kNotoSans] = noto("");
    f[kArabic] = noto("Arabic");
    f[kHebrew] = noto("Hebrew");
    f[kDevanagari] = noto("Devanagari");
    f[kBengali] = noto("Bengali");
    f[kGurmukhi] = noto("Gurmukhi");
    f[kGujarati] = noto("Gujarati");
    f[kTamil] = noto("Tamil");
    f[kTelugu] = noto("Telugu");
    f[kKannada] = noto("Kannada");
    f[kMalayalam] = noto("Malayalam");
    f[kSinhala] = noto("Sinhala");
    f[kThai] = noto("Thai");
    f[kLao] = noto("Lao");
    f[kMyanmar] = noto("Myanmar");
    f[kGeorgian] = noto("Georgian");
    f[kArmenian] = noto("Armenian");
    f[kEthiopic] = noto("Ethiopic");
    f[kKhmer] = noto("Khmer");
    // The collection's simplified-Chinese face; it holds kana and hangul too.
    f[kCjk] = {kNotoCjk + "NotoSansCJK-Regular.ttc", kNotoCjk + "NotoSansCJK-Bold.ttc", 2};
    return f;
}

FontChain::FontChain(std::vector<Face> faces) : FontChain(std::move(faces), host::fontSource()) {}

FontChain::FontChain(std::vector<Face> faces, FontSource& source) : faces_(std::move(faces)), source_(source) {
    // The faces are opened through SDL_ttf, which the game loads when it first draws.
    if (std::string why; !SdlLibrary::load(why)) Log::error(why);
}

FontChain::~FontChain() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

char32_t FontChain::nextCodePoint(std::string_view s, size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    const unsigned char c = s[i];
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray continuation byte, a byte no UTF-8 starts with, or a sequence cut short: one
    // replacement character, and the reading goes on at the next byte.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char next = s[i + k];
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += len;
    return cp > 0x10FFFF ? kReplacement : cp;
}

TTF_Font* FontChain::open(int face, int px, bool bold) {
    auto key = std::make_tuple(face, px, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (face < 0 || size_t(face) >= faces_.size() || missing_.count({face, bold})) return nullptr;
    const Face& f = faces_[size_t(face)];
    const std::string& file = bold ? f.bold : f.regular;
    switch (source_.state(file)) {
    case FontSource::State::ready: break;
    case FontSource::State::pending: return nullptr;  // asked again at the next use
    case FontSource::State::missing: missing_.insert({face, bold}); return nullptr;  // the source said why
    }
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), px, f.index);
    if (!font) {
        missing_.insert({face, bold});
        const std::string why = std::string(TTF_GetError());
        if (face == kMain) {
            Log::error("no text font: " + why);
        } else {
            Log::warn("font " + file + " is missing (" + why +
                      "): letters only it has are drawn as boxes");
        }
        return nullptr;
    }
    openedFaces_.insert(face);
    return fonts_[key] = font;
}

bool FontChain::provides(int face, uint32_t cp, bool bold) {
    TTF_Font* f = open(face, kProbePx, bold);
    return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

TTF_Font* FontChain::font(const Span& span, int px, bool bold) {
    TTF_Font* f = open(span.face, px, bold);
    if (!f) f = open(kMain, px, bold);
    if (!f) return nullptr;
    // One face serves spans of several scripts: each use says which.
    TTF_SetFontDirection(f, span.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, *span.script ? span.script : "Zzzz");
    return f;
}

std::vector<int> FontChain::candidates(const Script* script) const {
    std::vector<int> c{kMain};
    if (script && script->face != kMain) c.push_back(script->face);
    for (int general : {int(kNotoSans), int(kCjk)})
        if (std::find(c.begin(), c.end(), general) == c.end()) c.push_back(general);
    c.erase(std::remove_if(c.begin(), c.end(), [&](int f) { return size_t(f) >= faces_.size(); }), c.end());
    return c;
}

int FontChain::faceFor(const std::u32string& text, const Script* script, bool bold) {
    for (int face : candidates(script)) {
        const bool all = std::all_of(text.begin(), text.end(), [&](char32_t cp) {
            return isIgnorable(cp) || provides(face, cp, bold);
        });
        if (all) return face;
    }
    return -1;
}

void FontChain::appendSpan(std::vector<Span>& out, const std::u32string& text, const Script* script, bool bold) {
    if (text.empty()) return;
    const char* tag = script ? script->tag : "";
    const bool rtl = script && script->rtl;
    if (int face = faceFor(text, script, bold); face >= 0) {
        out.push_back({utf8(text), face, tag, rtl});
        return;
    }
    // No face holds the whole span: each character goes to the first face that has it.
    const std::vector<int> faces = candidates(script);
    for (char32_t cp : text) {
        int face = kMain;
        for (int f : faces)
            if (!isIgnorable(cp) && provides(f, cp, bold)) {
                face = f;
                break;
            }
        if (out.empty() || out.back().face != face || out.back().script != tag) out.push_back({{}, face, tag, rtl});
        appendUtf8(out.back().text, cp);
    }
}

std::vector<FontChain::Span> FontChain::spans(std::string_view utf8Text, bool bold) {
    std::vector<Span> out;
    if (std::all_of(utf8Text.begin(), utf8Text.end(), [](char c) { return (unsigned char)c < 0x80; })) {
        if (!utf8Text.empty()) out.push_back({std::string(utf8Text), kMain, "", false});
        return out;
    }
    // Cut at each change of script. Spaces and marks go with the letters before them, but for the
    // end of a right-to-left span: there they would be drawn at its left, so they start the next.
    std::u32string run, pending;
    const Script* runScript = nullptr;
    for (size_t i = 0; i < utf8Text.size();) {
        const char32_t cp = nextCodePoint(utf8Text, i);
        if (isNeutral(cp)) {
            pending += cp;
            continue;
        }
        const Script* s = scriptOf(cp);
        if (s != runScript && !run.empty()) {
            if (!(runScript && runScript->rtl)) run += pending, pending.clear();
            appendSpan(out, run, runScript, bold);
            run.clear();
        }
        runScript = s;
        run += pending;
        pending.clear();
        run += cp;
    }
    if (runScript && runScript->rtl) {
        appendSpan(out, run, runScript, bold);
        appendSpan(out, pending, nullptr, bold);
    } else {
        appendSpan(out, run + pending, runScript, bold);
    }
    if (startsRightToLeft(utf8Text)) toRightToLeftOrder(out);
    return out;
}

bool FontChain::startsRightToLeft(std::string_view utf8Text) {
    // The first letter decides, as a line's direction goes by its first strong character; digits,
    // signs and spaces do not count.
    for (size_t i = 0; i < utf8Text.size();) {
        const char32_t cp = nextCodePoint(utf8Text, i);
        if (cp < 0x80 && !std::isalpha(int(cp))) continue;
        if (isNeutral(cp)) continue;
        const Script* s = scriptOf(cp);
        return s && s->rtl;
    }
    return false;
}

void FontChain::toRightToLeftOrder(std::vector<Span>& spans) {
    // A line read from the right: its spans stand in the opposite order, and the spaces at the ends
    // of a left-to-right span change ends with it, so they stay between it and its neighbours.
    std::reverse(spans.begin(), spans.end());
    for (Span& s : spans) {
        const size_t first = s.text.find_first_not_of(' ');
        if (s.rtl || first == std::string::npos) continue;
        const size_t last = s.text.find_last_not_of(' ');
        s.text = s.text.substr(last + 1) + s.text.substr(first, last + 1 - first) + s.text.substr(0, first);
    }
}

}  // namespace tarvo
