/*
 * Opens a story at its first page, turns the pages on each tap and reports the story finished
 * after the last one. plot sets the state that update and onClickDesc work from: plotIdx is the
 * open story, descIdx the next page to show. Story 0 also hides the Next button until update finds
 * a player name. Page text is filled in at the moment it is shown, so it uses the name and gender
 * known by then.
 */
#include "cooking/UIPlot.h"

#include "flow/GameContext.h"
#include "platform/WrapLabel.h"
#include "platform/DialogCard.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "progress/Config.h"
#include "progress/CookingProgress.h"
#include "progress/PlayerData.h"
#include "flow/UIMgr.h"

namespace tarvo {

namespace {
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not expanded again. The search text must not be empty, or the loop would never end.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

// An unset name comes back as an empty string, which update takes as "no name yet".
std::string playerName() {
    const auto& n = PlayerData::data->name;
    return n ? *n : std::string();
}

// The result points into the config's own list, so it is not to be kept beyond a change of that
// list.
const CfgPlot* story(const Config& config, int idx) {
    const auto& plots = config.plots;
    return idx >= 0 && idx < int(plots.size()) ? &plots[idx] : nullptr;
}

std::string page(const Config& config, int idx, int k) {
    const CfgPlot* s = story(config, idx);
    return s && k >= 0 && k < int(s->desc.size()) ? s->desc[k] : std::string();
}
}  // namespace

UIPlot::UIPlot(GameContext& ctx) : Screen("uiPlot", Kind::Popup), ctx_(ctx) {
    Vec2 view = viewSize();
    Vec2 cardSize{view.x - 2 * Spacing::viewMargin, 9.6f};
    DialogCard dialog(*this, cardSize, {.fill = Theme::cream, .dim = 170});
    Panel& card = dialog.card();
    Panel& frame = addPanel(card, "frame", {0, 1.9f}, {cardSize.x - 0.5f, 5.0f}, Theme::wood);
    frame.dropShadow = false;
    // The picture is 0.2 smaller than the frame in both directions, which leaves a wooden rim of
    // 0.1 on each side.
    bg = &addImage(card, "bg", "", {0, 1.9f}, {cardSize.x - 0.7f, 4.8f});
    text = &wrappedText(card, "text", "", cardSize.x - 0.9f, 0.27f, Theme::ink);
    text->setPosition({0, -1.75f});
    pageNo_ = &addLabel(card, "page", "", {-cardSize.x / 2 + 0.8f, -cardSize.y / 2 + 0.6f}, 0.2f, Theme::inkSoft);
    desc = &applyStyle(addButton(card, "next", "Next", inside(dialog.box(), Anchor::BottomRight, ButtonSize::pair,
                                                           {Spacing::m, Spacing::m}),
                                 ButtonSize::pair, [this] { onClickDesc(); }),
                       ButtonStyle::Primary);
    // The story has no close: Escape reads on as Enter does, to its end.
    primaryControl(*desc);
    backControl(*desc);
}

std::string UIPlot::getplot(std::string str) {
    bool second = PlayerData::data->gender == 1;
    str = replaceAll(std::move(str), "{{player}}", playerName());
    str = replaceAll(std::move(str), "{{he}}", second ? "she" : "he");
    str = replaceAll(std::move(str), "{{his}}", second ? "her" : "his");
    str = replaceAll(std::move(str), "{{him}}", second ? "her" : "him");
    str = replaceAll(std::move(str), "{{gril}}", second ? "handsome boy" : "beautiful girl");
    str = replaceAll(std::move(str), "{{friend}}", second ? "Otto" : "Edise");
    return str;
}

void UIPlot::plot(int idx) {
    const CfgPlot* s = story(ctx_.config, idx);
    if (!s) {
        Log::error("UIPlot: there is no story " + std::to_string(idx));
        return;
    }
    bg->picture = s->bg;
    text->text = replaceAll(page(ctx_.config, idx, 0), "{{player}}", playerName());
    plotIdx = idx;
    // Page 0 is already on screen, so the next tap has to fetch page 1.
    descIdx = 1;
    ctx_.ui.pushUi(ctx_.ui.uiPlot, true);
    desc->show();
    if (idx == 0) {
        desc->hide();
        // Pushed after the story, so the naming screen lies over it; clearing descShow makes
        // update wait for the name.
        descShow = false;
        ctx_.ui.pushUi(ctx_.ui.uiName, false);
    }
}

void UIPlot::update(double) {
    if (!descShow && !playerName().empty()) {
        text->text = getplot(page(ctx_.config, plotIdx, 0));
        desc->show();
        descShow = true;
    }
    const CfgPlot* s = story(ctx_.config, plotIdx);
    // descIdx equals the number of pages shown so far, so a three-page story opens as "1 / 3". The
    // minimum keeps a story without pages at "0 / 0".
    pageNo_->text = s ? std::to_string(std::min<int>(descIdx, int(s->desc.size()))) + " / " +
                            std::to_string(s->desc.size())
                      : std::string();
}

void UIPlot::onClickDesc() {
    const CfgPlot* s = story(ctx_.config, plotIdx);
    // With three pages, two taps show pages 1 and 2 and raise descIdx to 3; the third tap falls
    // through and finishes the story.
    if (s && descIdx < int(s->desc.size())) {
        text->text = getplot(page(ctx_.config, plotIdx, descIdx));
        descIdx += 1;
        return;
    }
    const auto& d = *PlayerData::data;
    ctx_.cooking.finishStory(plotIdx);
    ctx_.ui.popUi(this);
    // A guide list too short to hold the entry counts as not done, so the guide is shown.
    auto g = [&](size_t i) { return i < d.guide.size() && d.guide[i]; };
    if (plotIdx == 1 && !g(3)) ctx_.ui.showGuide(UIMgr::COUNTRY);
    if (plotIdx == 0 && !g(0)) ctx_.ui.showGuide(UIMgr::MAIN);
}

}  // namespace tarvo
