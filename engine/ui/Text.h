#pragma once
// A text label. Its look (size, colour, alignment) is set in the scene; the
// game changes its text and, through the transform, its scale.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    float fontSize = 48;
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // Serialised as "text".
    std::string text_;
};

}  // namespace engine::ui
