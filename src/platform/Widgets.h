#pragma once
// The widgets of the scene tree, all drawn by code in the game's warm kitchen look:
//   Panel      a rounded card (fill, border, corner radius), or a full-screen backdrop
//   Image      a named picture of the drawable registry ("ui.gold", "emoji:🍅")
//   Label      one line of text
//   Button     a rounded button with a caption and/or picture, pressed and disabled looks
//   Toggle     an on/off switch
//   Slider     a bar with a value in [0, 1]; a progress bar when not interactive
//   TextInput  a one-line text field that takes typed text while focused
// Sizes are in world units (the view is 7.3125 units wide).

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

// The palette of the look. Every text colour meets its background at 4.5:1 or more (cream on
// leaf, tomato and woodDark, the button fills; ink and inkSoft on paper and cream), so captions
// stay readable at any window size (tests/game/ContrastTest.cpp measures every screen).
struct Theme {
    static constexpr Color cream = Color::rgb(0xFFF4E0);
    static constexpr Color paper = Color::rgb(0xFBE7C6);
    static constexpr Color wood = Color::rgb(0xB5763C);
    static constexpr Color woodDark = Color::rgb(0x7A4A22);
    static constexpr Color tomato = Color::rgb(0xB8412A);
    static constexpr Color tomatoDark = Color::rgb(0x962E1E);
    static constexpr Color leaf = Color::rgb(0x3A7228);
    static constexpr Color leafDark = Color::rgb(0x2F5E1F);
    static constexpr Color butter = Color::rgb(0xF6C343);
    static constexpr Color ink = Color::rgb(0x4A2E1B);
    static constexpr Color inkSoft = Color::rgb(0x604530);
    static constexpr Color disabled = Color::rgb(0xC9B8A6);
    static constexpr Color shadow = Color::rgb(0x3A2110, 70);
};

class Panel : public Cloneable<Panel, Node> {
public:
    Panel(std::string name, Vec2 size, Color fill = Theme::paper, float radius = 0.25f);
    Color fill;
    Color border = Theme::woodDark.withAlpha(0);
    float borderWidth = 0.05f;
    float radius;
    bool dropShadow = true;
    // A backdrop that dims the whole picture beneath a pop-up: of several stacked, only the one
    // the canvas names is drawn (Canvas::setDimLayer).
    bool dimLayer = false;

protected:
    void draw(Canvas& canvas) const override;
};

class Image : public Cloneable<Image, Node> {
public:
    Image(std::string name, std::string picture, Vec2 size);
    std::string picture;

protected:
    void draw(Canvas& canvas) const override;
};

class Label : public Cloneable<Label, Node> {
public:
    Label(std::string name, std::string text, float fontSize = 0.32f, Color color = Theme::ink);
    std::string text;
    float fontSize;
    Color color;
    Align align = Align::Center;
    bool bold = false;
    // Labels of one screen that name the same group grow with the player's text size together:
    // by the least any of them has room for (the lines of a list stay one size).
    std::string sizeGroup;

    // The box its text fills when drawn at that size, in its own coordinates.
    Rect textBox(Canvas& canvas, float size) const;
    // The size it was last drawn at (grown with the player's text size), or `notYet` before it is.
    float drawnSize(float notYet) const { return drawn_ > 0 ? drawn_ : notYet; }

protected:
    void draw(Canvas& canvas) const override;
    // The width and height of its text at that size (taller for a text of several lines, each
    // centred on the one anchor).
    virtual Vec2 textExtent(Canvas& canvas, float size) const;
    // The extent of lines drawn one under the other, lineGap font sizes apart.
    Vec2 linesExtent(Canvas& canvas, const std::vector<std::string>& lines, float size, float lineGap) const;
    // Draws lines one under the other, lineGap font sizes apart, centred on the label's middle
    // (empty lines keep their place).
    void drawLines(Canvas& canvas, const std::vector<std::string>& lines, float size, float lineGap) const;
    // Where the text is anchored across the label's box: its alignment's edge, or the centre.
    float anchorX() const;
    // The size to draw at: fontSize grown by the player's text size where the label has room
    // (platform/TextRoom.h), and no more than its size group grows.
    float shownSize(Canvas& canvas) const;

private:
    // How much larger than fontSize it has room for (1 to the text scale); measured once a frame.
    float growth(Canvas& canvas) const;
    mutable struct {
        uint64_t frame = 0;
        float scale = 0;
        float growth = 1;
    } growth_;
    mutable float drawn_ = 0;
};

class Button : public Cloneable<Button, Node> {
public:
    Button(std::string name, std::string caption, Vec2 size, Color fill = Theme::tomato);
    std::string caption;
    std::string picture;  // drawn left of the caption, or alone when the caption is empty
    Color fill;
    Color textColor = Theme::cream;
    float fontSize = 0.3f;
    // Called on release inside the button; not while disabled.
    std::function<void()> onClick;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool pressed() const { return pressed_; }
    // The pointer rests over it with no button down: its face lights up.
    bool hovered() const { return hovered_; }

    bool interactive() const override { return enabled_; }
    void pointerDown(Vec2) override { pressed_ = true; }
    void pointerUp(Vec2, bool inside) override;
    void pointerHover(bool over) override { hovered_ = over; }
    // A tap from the keyboard: what a press and a release inside the button do (nothing while
    // it is disabled).
    void tap() {
        pressed_ = true;
        pointerUp({}, true);
    }

    // Runs after every click of every button (the game plays the button sound there).
    static std::function<void(Node&)> clickHook;

protected:
    void onHide() override { pressed_ = hovered_ = false; }
    void draw(Canvas& canvas) const override;

private:
    static constexpr float kCaptionInset = 0.3f;   // of the height, kept free at either end
    static constexpr float kCaptionHeight = 0.6f;  // of the height, the most a caption's em box fills
    // The caption's size with the player's text size, room left for an icon of that width.
    float captionSize(Canvas& canvas, float iconWidth) const;
    bool enabled_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

class Toggle : public Cloneable<Toggle, Node> {
public:
    Toggle(std::string name, bool on, Vec2 size = {1.0f, 0.5f});
    bool isOn() const { return on_; }
    // Sets the state without calling onChange.
    void setOn(bool on) { on_ = on; }
    std::function<void(bool)> onChange;

    bool interactive() const override { return true; }
    void pointerUp(Vec2, bool inside) override;

protected:
    void draw(Canvas& canvas) const override;

private:
    bool on_;
};

class Slider : public Cloneable<Slider, Node> {
public:
    Slider(std::string name, Vec2 size, float value = 0, bool draggable = false);
    float value() const { return value_; }
    void setValue(float v);
    Color fill = Theme::leaf;
    Color track = Theme::woodDark.withAlpha(90);
    bool draggable;
    // Thresholds marked on the track (fractions 0..1): where the bar's meaning changes, shown by
    // more than its colour.
    std::vector<float> marks;
    std::function<void(float)> onChange;

    bool interactive() const override { return draggable; }
    bool takesFocus() const override { return false; }
    void pointerDown(Vec2 world) override { dragTo(world); }
    void pointerDrag(Vec2 world) override { dragTo(world); }

protected:
    void draw(Canvas& canvas) const override;

private:
    void dragTo(Vec2 world);
    float value_;
};

class TextInput : public Cloneable<TextInput, Node> {
public:
    TextInput(std::string name, Vec2 size, std::string placeholder = {}, size_t maxChars = 16);
    std::string text;
    std::string placeholder;
    size_t maxChars;
    std::function<void(const std::string&)> onSubmit;
    // Called when typed text is cut at maxChars (the input keeps what fits).
    std::function<void()> onLimit;

    bool focused() const { return focused_; }
    void setFocused(bool f) { focused_ = f; }
    bool interactive() const override { return true; }
    void pointerUp(Vec2, bool inside) override {
        if (inside) focused_ = true;
    }
    void textInput(const InputEvent& e) override;

protected:
    void onHide() override { focused_ = false; }
    void draw(Canvas& canvas) const override;

private:
    bool focused_ = false;
};

}  // namespace tarvo
