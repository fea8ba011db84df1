#pragma once
// Places the level's camera for the vehicle it sits on, before the camera
// starts to follow it: turned down by `pitch`, with a horizontal field of
// view (what is seen across stays the same on every phone shape; a taller
// screen sees more sky and road), at the distance and offset where the box
// of the vehicle's meshes, its load included, spans `widthFraction` of the
// screen's width (less where it would stand taller than `heightFraction` of
// the screen's height: on a wider screen) with its centre at (`centerX`,
// `centerY`), fractions of the screen from the top left. It runs at start, before the vehicle's mover
// binds the camera (list it before the mover on the vehicle's object), so
// the follow keeps this placement as its offset.
#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CameraFraming : public engine::Component {
public:
    float pitch = 8;  // degrees below the horizon
    float horizontalFieldOfView = 40;  // degrees
    float widthFraction = 0.8f;
    float heightFraction = 0.35f;
    float centerX = 0.5f;
    float centerY = 0.55f;

    void onStart() override;

    // Turns and places `camera` so that `root`'s meshes sit as asked on a
    // canvas of `canvas` pixels.
    void Frame(engine::Camera& camera, const engine::GameObject& root, engine::Vec2 canvas) const;
};
