#pragma once
// One rectangle of the 2D overlay (widgets, panels, labels), in canvas
// pixels with the origin at the top left and y growing downwards.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture;

struct OverlayQuad {
    glm::vec2 position{0.0f};  // top-left corner
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};                 // sRGB, straight alpha; multiplies the texture
    float cornerRadius = 0.0f;             // pixels, clamped to half the shorter side
    const Texture* texture = nullptr;      // none: a plain colour
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // left, top, right, bottom of the texture (top = 0)
    float rotation = 0.0f;                 // radians, clockwise on screen, about the pivot
    glm::vec2 pivot{0.5f};                 // within the rectangle, (0, 0) = top left
};

}  // namespace engine
