#pragma once
// Where the play screen's pieces sit, in one place for the two that place them: the play screen
// (UIGame: the top bar, the clock, the buttons under the board, the props) and the game
// controller (HrdBlockGame: the board, the time bar beside the clock, the chili marker and the
// hint markers over the hint, water and ice buttons). World units, the view's centre at the
// origin; laid out for the 9:16 view, whose top lies at y = 6.5.

#include "platform/Layout.h"

namespace tarvo {

struct PlayHud {
    // The top bar: pause, the level label, the dish item, the stars and the steps, on one line.
    static constexpr float barY = 5.62f;
    static constexpr Vec2 bar{-0.55f, barY};
    static constexpr Vec2 barSize{5.95f, 1.1f};
    static constexpr Vec2 pause{-3.0f, barY};
    static constexpr Vec2 pauseSize{0.8f, 0.8f};
    static constexpr Vec2 level{-2.2f, barY};
    static constexpr Vec2 foodItem{-1.4f, barY};
    static constexpr float foodItemSize = 0.8f;
    static constexpr Vec2 stars{-0.1f, barY};  // the middle of the three
    static constexpr float starPitch = 0.52f;
    static constexpr float starSize = 0.48f;
    static constexpr Vec2 steps{1.57f, barY};
    static constexpr Vec2 stepsSize{1.45f, 0.82f};

    // The clock with the time bar beside it, and the chili marker under the clock.
    static constexpr float clockY = 4.25f;
    static constexpr Vec2 clock{-2.75f, clockY};
    static constexpr float clockSize = 0.55f;
    static constexpr Vec2 timeBar{-0.05f, clockY};
    static constexpr Vec2 timeBarSize{4.7f, 0.34f};
    static constexpr Vec2 chili{-3.2f, 3.55f};
    static constexpr float chiliSize = 0.8f;

    // The board's centre.
    static constexpr Vec2 board{0, 0.55f};

    // Under the board: hint, undo, redo, previous and next level in a row.
    static constexpr int kButtons = 5;
    static constexpr float buttonsY = -3.4f;
    static constexpr float buttonPitch = 1.35f;
    static constexpr Vec2 buttonSize{1.25f, 0.75f};
    static constexpr Vec2 button(int i) { return rowAt(i, kButtons, buttonPitch, {0, buttonsY}); }
    static constexpr Vec2 hintButton() { return button(0); }

    // The four props: sugar, salt, water, ice.
    static constexpr int kProps = 4;
    static constexpr float propsY = -4.75f;
    static constexpr float propPitch = 1.7f;
    static constexpr Vec2 propSize{1.35f, 1.15f};
    static constexpr Vec2 prop(int i) { return rowAt(i, kProps, propPitch, {0, propsY}); }

    // Markers that point at a button: above a prop, and above the hint button.
    static constexpr Vec2 overProp(int i) { return prop(i) + Vec2{0, 0.75f}; }
    static constexpr Vec2 overHint() { return hintButton() + Vec2{0, 0.5f}; }

    // The bottom line: the country's two decorations at the sides, the seasonal tree between.
    static constexpr float decorY = -5.95f;
    static constexpr float decorX = 3.05f;
    static constexpr float decorSize = 0.6f;
};

}  // namespace tarvo
