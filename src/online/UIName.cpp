/*
 * Asks for the player's name and sends it to the server, either as a first registration or as a
 * rename. The constructor builds the controls of both forms, and onShow picks one by whether the
 * record already holds a name. Both ways on run through startRequest, which checks the name, finds
 * the server and raises the loading screen. The answer then ends in requestDone, which closes both
 * screens, or in requestFailed, which leaves this one open for another try.
 */
#include "online/UIName.h"

#include "flow/GameContext.h"
#include "flow/SeasonalDecoration.h"
#include "online/GameSvr.h"
#include "platform/DialogCard.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/PlayerData.h"
#include "progress/Progress.h"
#include "flow/UIError.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
constexpr Vec2 kCardSize{6.2f, 5.4f};
// The wide button and the pair of half buttons share this height, as onShow never shows them
// together.
constexpr float kButtonY = -1.9f;
}  // namespace

UIName::UIName(GameContext& ctx) : Screen("uiName", Kind::Popup), gameSvr_(ctx.server), ctx_(ctx) {
    DialogCard dialog(*this, kCardSize, {{0, 0.4f}, Theme::cream, DialogCard::kDim, DialogCard::kBorder});
    Panel& card = dialog.card();
    title = &dialog.title("Weclome");
    activePart = &SeasonalDecoration::of(dialog.garland(), ctx_.config);
    addLabel(card, "ask", "What shall the kitchen call you?", {0, 1.0f}, TextSize::body, Theme::inkSoft);
    name = &card.make<TextInput>("name", Vec2{4.6f, 0.75f}, "Your name", 16);
    name->setPosition({0, -0.15f});
    // Typing past the limit: the input keeps what fits and says so until the name is shorter.
    limit = &addLabel(card, "limit", std::to_string(name->maxChars) + " characters at most", {0, -0.64f}, 0.18f,
                      Theme::tomatoDark);
    limit->hide();
    name->onLimit = [this] { limit->show(); };

    // The switch's knob lies on the side of the chosen word: left "She", right "He".
    addLabel(card, "she", "She", {-1.2f, -0.95f}, TextSize::body, Theme::ink);
    male = &card.make<Toggle>("male", true, Vec2{1.0f, 0.5f});
    male->setPosition({0, -0.95f});
    addLabel(card, "he", "He", {1.2f, -0.95f}, TextSize::body, Theme::ink);

    btn[0] = &applyStyle(addButton(card, "btn0", "Start cooking", {0, kButtonY}, ButtonSize::wide, [this] { newPlayer(); }),
                         ButtonStyle::Primary);
    btn[1] = &applyStyle(addButton(card, "btn1", "Rename", rowAt(0, 2, 2.5f, {0, kButtonY}), ButtonSize::half,
                                   [this] { updateName(); }),
                         ButtonStyle::Primary);
    btn[2] = &applyStyle(addButton(card, "btn2", "Cancel", rowAt(1, 2, 2.5f, {0, kButtonY}), ButtonSize::half,
                                   [this] { onBtnClickCancel(); }),
                         ButtonStyle::Close);
    // Return in the field, or anywhere on the card, presses the shown way on.
    primaryControl(*btn[0]);
    primaryControl(*btn[1]);
    backControl(*btn[2]);
    name->onSubmit = [this](const std::string&) {
        // onShow leaves one of the two visible, so Return starts either a registration or a
        // rename, not both.
        for (Button* b : {btn[0], btn[1]})
            if (b->active()) b->tap();
    };
}

void UIName::onShow() {
    const auto& d = *PlayerData::data;
    const bool first = !d.name || d.name->empty();
    title->text = first ? "Weclome" : "Rename";
    btn[0]->setVisible(first);
    btn[1]->setVisible(!first);
    btn[2]->setVisible(!first);
    // Gender 0 is the switch's on side; newPlayer writes it back by the same rule, so the two must
    // change together.
    male->setOn(d.gender == 0);
    // Renaming starts from the name held, to be edited rather than typed again (a rename left
    // with Cancel leaves no draft behind).
    if (!first) name->text = *d.name;
    ctx_.engine.focus(*name);
    limit->hide();
}

void UIName::update(double) {
    size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped.
    // "Zoë" has 4 bytes and counts as 3.
    for (unsigned char c : name->text) chars += (c & 0xC0) != 0x80;
    // At exactly maxChars the note stays; one character fewer takes it down.
    if (chars < name->maxChars) limit->hide();
}

std::string UIName::trimmed(const std::string& text) {
    const char* ws = " \t\r\n\f\v";
    const auto a = text.find_first_not_of(ws);
    if (a == std::string::npos) return {};
    const auto b = text.find_last_not_of(ws);
    // For "  Ann Lee " a is 2 and b is 8, so 7 characters are kept, including the inner space.
    return text.substr(a, b - a + 1);
}

void UIName::showError(const std::string& text) {
    ctx_.ui.toast(text);
}

bool UIName::takeName(std::string& out) {
    out = trimmed(name->text);
    if (out.empty()) {
        showError("Name cannot be empty");
        return false;
    }
    return true;
}

GameSvr* UIName::startRequest(std::string& typed) {
    if (!takeName(typed)) return nullptr;
    // The source is asked again for each request and its answer is not stored. An unset source and
    // a null answer both count as no server.
    GameSvr* svr = gameSvr_ ? gameSvr_() : nullptr;
    if (!svr) {
        showError("The device has been registered.");
        return nullptr;
    }
    // Raised only after every check has passed, so a null return leaves no loading screen behind.
    // From here on, requestDone or requestFailed has to take it down.
    ctx_.ui.pushUi(ctx_.ui.uiLoading, false);
    return svr;
}

void UIName::requestDone() {
    // The loading screen was pushed last, over this one, so it is popped first.
    ctx_.ui.popUi(ctx_.ui.uiLoading);
    ctx_.ui.popUi(ctx_.ui.uiName);
}

void UIName::requestFailed() {
    ctx_.ui.popUi(ctx_.ui.uiLoading);
    showError("The device has been registered.");
}

void UIName::newPlayer() {
    std::string typed;
    GameSvr* svr = startRequest(typed);
    if (!svr) return;
    // Read together with the name at the tap, so the record receives the choice made then,
    // whatever the controls show when the answer comes.
    const bool isMale = male->isOn();
    svr->newPlayer(
        typed,
        [this, typed, isMale](std::string) {
            // GameSvr sends a grade update right after this callback, built from the record; the
            // name must be stored here for that update to carry it.
            ctx_.progress.setName(typed, isMale ? 0 : 1);
            requestDone();
        },
        [this](std::string) { requestFailed(); });
}

void UIName::updateName() {
    std::string typed;
    GameSvr* svr = startRequest(typed);
    if (!svr) return;
    svr->updatePlayerName(
        typed,
        [this, typed](std::string) {
            // Passes no gender: a rename stores the name alone, and the switch has no part in it.
            ctx_.progress.setName(typed);
            requestDone();
        },
        [this](std::string) { requestFailed(); });
}

void UIName::onBtnClickCancel() { ctx_.ui.popUi(this); }

}  // namespace tarvo
