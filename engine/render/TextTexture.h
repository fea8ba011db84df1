#pragma once
// A text label as a texture: white glyphs on transparent, tinted when drawn
// (so a colour change costs nothing). Rasterising costs a millisecond or
// two, so it happens only when the text or the size changes.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {

class FontLibrary;

class TextTexture {
public:
    explicit TextTexture(FontLibrary& fonts);

    // True when this call rasterised; the same text and size again is free.
    // An empty text (or one the font cannot draw) leaves an empty label.
    bool set(std::string_view utf8, int pixelSize);

    const std::string& text() const { return text_; }
    int pixelSize() const { return pixelSize_; }
    // Pixels of the rasterised label; (0, 0) when empty.
    glm::ivec2 size() const { return texture_.size(); }
    bool empty() const { return !texture_.valid(); }
    const Texture& texture() const { return texture_; }

private:
    FontLibrary* fonts_;
    std::string text_;
    int pixelSize_ = 0;
    Texture texture_;
};

}  // namespace engine
