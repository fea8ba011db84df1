#pragma once
// The light of a scene: one sun, a soft two-colour ambient (sky above,
// ground below), sun shadows on the ground, a sky gradient behind
// everything and a distance fog into the horizon colour. Colours are sRGB
// as picked; the defaults are the game's bright afternoon.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct SceneLighting {
    // The way the sunlight travels (from the sun into the scene).
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.45f, -1.0f, -0.6f));
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    float sunIntensity = 0.85f;
    glm::vec3 skyAmbient{0.72f, 0.80f, 0.92f};
    glm::vec3 groundAmbient{0.55f, 0.50f, 0.46f};
    float ambientIntensity = 0.55f;
    glm::vec3 skyTop{0.35f, 0.62f, 0.95f};
    glm::vec3 skyHorizon{0.83f, 0.92f, 0.99f};
    // Distances from the camera where fog starts and where it is complete.
    float fogStart = 30.0f;
    float fogEnd = 90.0f;
    // Shadows fall on the ground plane at this height, in this colour
    // (straight alpha: how dark a shadow is).
    bool shadows = true;
    float groundHeight = 0.0f;
    glm::vec4 shadowColor{0.18f, 0.24f, 0.36f, 0.38f};
};

}  // namespace engine
