// Texts and the player's text size: a text grows by the scale where its panel has room, stops at
// the size that fits (never below its own), keeps clear of pictures and shares the gap with a
// neighbouring text; at scale 1 every text keeps its size.

#include "platform/Canvas.h"
#include "platform/Widgets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tarvo {
namespace {

// Records each text's size and box; every character is half an em wide.
class SizeCanvas final : public Canvas {
public:
    struct Drawn {
        float size;
        Rect box;  // in world units
    };
    void fillPolygon(const std::vector<Vec2>&, Color) override {}
    void fillRectGradient(Rect, Color, Color) override {}
    void text(std::string_view utf8, Vec2 pos, float size, Color, Align align, bool bold) override {
        const float w = textWidth(utf8, size, bold);
        const float cx = align == Align::Left ? pos.x + w / 2 : align == Align::Right ? pos.x - w / 2 : pos.x;
        drawn[std::string(utf8)] = {size, {transform_.apply({cx, pos.y}), {w, size}}};
    }
    float textWidth(std::string_view utf8, float size, bool) override { return 0.5f * size * float(utf8.size()); }
    void emoji(std::string_view, Vec2, float) override {}
    void clear(Color) override {}
    std::map<std::string, Drawn> drawn;
};

bool inside(Rect inner, Rect outer) {
    return inner.center.x - inner.size.x / 2 >= outer.center.x - outer.size.x / 2 - 1e-4f &&
           inner.center.x + inner.size.x / 2 <= outer.center.x + outer.size.x / 2 + 1e-4f &&
           inner.center.y - inner.size.y / 2 >= outer.center.y - outer.size.y / 2 - 1e-4f &&
           inner.center.y + inner.size.y / 2 <= outer.center.y + outer.size.y / 2 + 1e-4f;
}

bool overlap(Rect a, Rect b) {
    return std::abs(a.center.x - b.center.x) < (a.size.x + b.size.x) / 2 - 1e-4f &&
           std::abs(a.center.y - b.center.y) < (a.size.y + b.size.y) / 2 - 1e-4f;
}

class TextRoomTest : public testing::Test {
protected:
    TextRoomTest() {
        root.makeRoot();
        card = &root.make<Node>("screen").make<Panel>("card", Vec2{4.f, 3.f});
        card->setPosition({0.5f, -1.f});  // off the origin: the room is found in the text's own coordinates
    }
    Label& label(const char* text, Vec2 at, Node* on = nullptr) {
        Label& l = (on ? *on : *card).make<Label>(text, text, kBase);
        l.setPosition(at);
        return l;
    }
    const SizeCanvas::Drawn& draw(float scale, const char* text) {
        canvas.drawn.clear();
        canvas.setTextScale(scale, {{0, 0}, {7.3125f, 13.f}});
        root.drawTree(canvas, Affine{}, 1.f);
        return canvas.drawn.at(text);
    }
    static constexpr float kBase = 0.3f;
    Node root{"root"};
    Panel* card = nullptr;
    SizeCanvas canvas;
};

TEST_F(TextRoomTest, ATextGrowsByTheScaleWhereItsPanelHasRoomAndStopsWhereItEnds) {
    label("Roomy", {0, 0.8f});
    Panel& narrow = card->make<Panel>("narrow", Vec2{1.6f, 1.f});  // 1.5 of room: "abcdefgh" fits up to 0.375
    narrow.setPosition({-1.f, -0.8f});
    label("abcdefgh", {}, &narrow);
    Panel& tight = card->make<Panel>("tight", Vec2{1.1f, 1.f});  // too narrow already as laid out
    tight.setPosition({1.2f, -0.8f});
    label("overlong", {}, &tight);
    struct Case {
        const char* text;
        float scale, least, most;
    };
    const Case cases[] = {
        {"Roomy", 1.f, kBase, kBase},          {"Roomy", 1.25f, 0.375f, 0.375f},      {"Roomy", 1.5f, 0.45f, 0.45f},
        {"abcdefgh", 1.25f, 0.36f, 0.375f},    {"abcdefgh", 1.5f, 0.36f, 0.375f},      {"overlong", 1.5f, kBase, kBase},
    };
    for (const Case& c : cases) {
        const auto& d = draw(c.scale, c.text);
        EXPECT_GE(d.size, c.least - 1e-4f) << c.text << " at " << c.scale;
        EXPECT_LE(d.size, c.most + 1e-4f) << c.text << " at " << c.scale;
    }
    const auto& fitted = draw(1.5f, "abcdefgh");
    EXPECT_TRUE(inside(fitted.box, {narrow.toWorld({}), narrow.size()})) << "the grown text stays on its panel";
}

TEST_F(TextRoomTest, NeighboursShareTheGapAndPicturesStayClear) {
    label("west", {-0.4f, 0.8f});  // laid out at [-0.7, -0.1] and [0.1, 0.7]: each may reach 0
    label("east", {0.4f, 0.8f});
    Image& pic = card->make<Image>("pic", "emoji:🍅", Vec2{1.f, 1.f});
    pic.setPosition({0, -0.54f});  // its top 0.15 under the text as laid out: 0.07 to grow into
    label("over", {0, 0.26f});
    const Rect west = draw(1.5f, "west").box, east = canvas.drawn.at("east").box, over = canvas.drawn.at("over").box;
    for (Rect r : {west, east}) {
        EXPECT_GT(r.size.y, kBase + 0.01f) << "both grow into their half of the gap";
        EXPECT_LT(r.size.y, 0.45f - 0.01f) << "and no further";
    }
    EXPECT_FALSE(overlap(west, east));
    EXPECT_GT(over.size.y, kBase + 0.01f);
    EXPECT_LT(over.size.y, 0.45f) << "held back by the picture beneath";
    EXPECT_FALSE(overlap(over, {pic.toWorld({}), pic.size() + Vec2{0.15f, 0.15f}})) << "and keeps clear of it";
}

TEST_F(TextRoomTest, AButtonCaptionGrowsWithinTheButtonLeavingItsEndsFree) {
    Button& wide = card->make<Button>("wide", "Go", Vec2{3.f, 0.8f});
    wide.fontSize = kBase;
    Button& snug = card->make<Button>("snug", "Continue", Vec2{1.6f, 0.6f});  // 1.24 of room across
    snug.fontSize = kBase;
    snug.setPosition({0, -1.f});
    EXPECT_FLOAT_EQ(draw(1.f, "Go").size, kBase);
    EXPECT_FLOAT_EQ(draw(1.5f, "Go").size, 0.45f);
    const float s = draw(1.5f, "Continue").size;
    EXPECT_GT(s, kBase);
    EXPECT_LE(0.5f * s * 8, 1.6f - 0.6f * 0.6f + 1e-4f);
}

}  // namespace
}  // namespace tarvo
