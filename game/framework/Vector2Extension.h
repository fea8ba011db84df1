/*
 * Rotates 2D vectors, converting degrees to the radians std::cos and std::sin expect; (1, 0) by 90
 * gives about (0, 1).
 */
#pragma once
#include <cmath>

#include <glm/vec2.hpp>

class Vector2Extension {
public:
    Vector2Extension() = delete;

    // Turns v counter-clockwise by `degrees`.
    static glm::vec2 Rotate(glm::vec2 v, float degrees) {
        const float r = degrees * 0.017453292f;
        const float c = std::cos(r);
        const float s = std::sin(r);
        return {v.x * c - v.y * s, v.x * s + v.y * c};
    }
};
