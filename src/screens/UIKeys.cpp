/*
 * Builds the key list from a constant table: the constructor walks the rows downwards from a
 * starting height, draws each row's key caps and puts the explanation beside them. Cap widths are
 * estimated from the text length, so a new row needs no coordinates of its own. opens() only
 * judges an input event and changes nothing; toggle() does the opening and closing. The "Got it"
 * button, the corner X and toggle() on a visible card share one close handler.
 */
#include "screens/UIKeys.h"

#include "platform/DialogCard.h"
#include "platform/Input.h"
#include "flow/GameContext.h"
#include "flow/UIMgr.h"

#include <algorithm>
#include <array>

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.7f, 9.2f};
constexpr Vec2 kCardPos{0, 0.2f};
constexpr float kFirstRowY = 3.35f;
constexpr float kRowPitch = 0.56f;
constexpr float kCapsRight = -0.35f;  // the key caps end here, the explanation starts after
constexpr float kWhatX = -0.15f;
constexpr float kWhatWidth = 3.3f;
constexpr float kCapHeight = 0.42f;
constexpr float kCapPad = 0.16f;      // text to the cap's edge
constexpr float kCapGap = 0.1f;       // between two caps of one row
constexpr float kCapFont = 0.2f;
constexpr float kCharWidth = 0.55f;   // of the cap font's size: a cap's width follows its text
constexpr float kSectionGap = 0.18f;  // between the general keys and the level's
constexpr float kOkY = -3.8f;

struct KeyRow {
    std::array<const char*, 3> caps;  // the keys of the row, "" when fewer
    const char* what;
    bool inLevel;                     // the level's own keys come after the general ones
};

// The rows with inLevel set must stay last, because the heading is inserted once, before the first
// of them. Keep the size 11 in step with the entries and fill unused caps with "": a left-out
// string would be a null pointer, from which no string_view can be built.
constexpr std::array<KeyRow, 11> kRows{{
    {{"Esc", "", ""}, "Close, back or pause", false},
    {{"Tab", "Enter", "Space"}, "Go to a button, press it", false},
    {{"F11", "Alt+Enter", ""}, "Fullscreen", false},
    {{"Wheel", "Drag", ""}, "Scroll a list", false},
    {{"F1", "?", ""}, "These keys", false},
    {{"Tab", "Shift+Tab", "1-9"}, "Choose a block", true},
    {{"\xe2\x86\x90", "\xe2\x86\x92", "\xe2\x86\x91\xe2\x86\x93"}, "Move the chosen block", true},
    {{"Ctrl+Z", "", ""}, "Undo", true},
    {{"Ctrl+Y", "Ctrl+Shift+Z", ""}, "Redo", true},
    {{"H", "", ""}, "Hint", true},
    {{"P", "Space", ""}, "Pause", true},
}};

// Estimates a cap's width from its text. "Esc" gives 3 * 0.2 * 0.55 + 2 * 0.16 = 0.65, a single
// letter or arrow 0.43. UTF-8 continuation bytes have the top bits 10 and are skipped, so a
// three-byte arrow counts once.
float capWidth(std::string_view text) {
    // Counts characters, not bytes: an arrow is one.
    float chars = float(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    return std::max(kCapHeight, chars * kCapFont * kCharWidth + 2 * kCapPad);
}
}  // namespace

UIKeys::UIKeys(GameContext& ctx) : Screen("uiKeys", Kind::Popup), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {.position = kCardPos, .fill = Theme::cream});
    Panel& card = dialog.card();
    dialog.title("Keys");
    float y = kFirstRowY;
    bool levelSection = false;
    for (size_t i = 0; i < kRows.size(); ++i) {
        const KeyRow& r = kRows[i];
        // Five general rows bring y from 3.35 to 0.55; the heading then sits at 0.37 and the first
        // level row at about -0.08.
        if (r.inLevel && !levelSection) {
            levelSection = true;
            y -= kSectionGap;
            Label& h = addLabel(card, "inLevel", "In a level", {0, y}, TextSize::small, Theme::inkSoft);
            h.bold = true;
            y -= kRowPitch * 0.8f;
        }
        // The index runs through the whole table, so the level's rows are named from row5 on.
        Node& row = card.make<Node>("row" + std::to_string(i));
        row.setPosition({0, y});
        // The caps right-aligned against the explanation, the first key leftmost.
        float x = kCapsRight;
        // Runs from the last cap to the first, with x as the left edge of what is already placed.
        // For "Tab", "Shift+Tab", "1-9" the left edges are -1.0, -2.41 and -3.16, still inside the
        // card's edge at -3.35. The test comes before the decrement, so the unsigned index ends
        // cleanly at 0.
        for (size_t c = r.caps.size(); c-- > 0;) {
            std::string_view text = r.caps[c];
            if (text.empty()) continue;
            float w = capWidth(text);
            x -= w;
            Panel& cap = addPanel(row, c == 0 ? "key" : "key" + std::to_string(c), {x + w / 2, 0}, {w, kCapHeight},
                                  Theme::paper);
            cap.radius = 0.08f;
            cap.border = Theme::wood;
            cap.borderWidth = 0.03f;
            Label& l = addLabel(cap, "text", std::string(text), {0, 0}, kCapFont, Theme::ink);
            l.bold = true;
            x -= kCapGap;
        }
        Label& what = addLabel(row, "what", r.what, {kWhatX + kWhatWidth / 2, 0}, TextSize::body, Theme::ink);
        what.align = Align::Left;
        what.setSize({kWhatWidth, kCapHeight});
        y -= kRowPitch;
    }
    Button& ok = addButton(card, "ok", "Got it", {0, kOkY}, ButtonSize::half, ButtonStyle::Primary,
                           [this] { onBtnClickClose(); });
    dialog.closeX([this] { onBtnClickClose(); });
    primaryControl(ok);
}

// The question mark is taken plain, with Shift reported beside it, or as a shifted slash, since
// the same key press can be reported in different ways.
bool UIKeys::opens(const InputEvent& e) {
    return e.isKey("F1") || e.isKey("?") || e.isKey("?", kModShift) || e.isKey("/", kModShift);
}

void UIKeys::toggle() {
    if (visibleSelf())
        onBtnClickClose();
    else
        ctx_.ui.pushUi(this, false);
}

void UIKeys::onBtnClickClose() { ctx_.ui.popUi(this); }

}  // namespace tarvo
