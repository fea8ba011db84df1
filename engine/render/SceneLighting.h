#pragma once
// The light of a scene: one sun, a soft two-colour ambient (sky above,
// ground below), a sky gradient behind everything and a distance fog into
// the horizon colour. Colours are sRGB as picked; the defaults are the
// game's bright afternoon.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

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
    float fogStart = 40.0f;
    float fogEnd = 140.0f;
    bool shadows = true;
};

}  // namespace engine
