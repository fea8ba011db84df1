#pragma once
// A text label. Its look (size, colour, alignment) is set in the scene; the
// game changes its text and, through the transform, its scale. One line,
// centred vertically in its rectangle and aligned horizontally as set; it
// is not clipped to the rectangle. It is rasterised at fontSize canvas units
// in screen pixels, again only when its text, its size or the screen's scale
// changes: transform scale is applied when drawing, so a growing countdown
// digit costs no rasterising.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    float fontSize = 48;  // canvas units
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    // Labels let presses through to the button under them by default.
    bool raycastTarget = false;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // Serialised as "text".
    std::string text_;
};

}  // namespace engine::ui
