#pragma once
// Frames the level's camera for the vehicle it sits on.
//
// At start, before the vehicle's mover binds the camera (list it before the
// mover on the vehicle's object), so that the follow keeps this placement as
// its offset: the camera is turned down by `pitch`, given a horizontal field
// of view (what is seen across stays the same on every phone shape; a taller
// screen sees more sky and road) and placed at the distance and offset where
// the box of the vehicle's meshes, its load included, spans `widthFraction`
// of the screen's width (less where it would stand taller than
// `heightFraction` of the height, on a wider screen, but never below 56 %)
// with its centre at (`centerX`, `centerY`), fractions of the screen from
// the top left.
//
// During the run the follow moves the camera as it always does; what falls
// off at the brake flies metres ahead of the vehicle, so the picture widens
// (field of view) and slides (lens shift) just enough to keep the vehicle
// and everything it carried between `runTop` (under the run display) and
// the screen's edges, and never narrows again within the run. A dead stop
// shakes the picture for a moment (Shake), the camera itself stays put.
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

class CameraFraming : public engine::Component {
public:
    float pitch = 8;                   // degrees below the horizon
    float horizontalFieldOfView = 40;  // degrees, at home
    float widthFraction = 0.8f;
    float heightFraction = 0.35f;
    float centerX = 0.5f;
    float centerY = 0.55f;
    float runTop = 0.32f;  // fraction of the height kept clear above the load during the run

    void onStart() override;
    void onLateUpdate() override;

    // Jolts the run's picture for `seconds`, fading, by up to `strength` of
    // the screen's half size.
    void Shake(float seconds, float strength);

    // Turns and places `camera` so that `root`'s meshes sit as asked on a
    // canvas of `canvas` pixels.
    void Frame(engine::Camera& camera, const engine::GameObject& root, engine::Vec2 canvas) const;

private:
    // Widens and shifts the picture towards keeping the run's bodies in view.
    void FollowTheLoad(engine::Camera& camera, engine::Vec2 canvas, float seconds);
    void GatherTheLoad();

    // What the run's picture keeps in view, gathered as the run starts.
    std::vector<engine::Handle<engine::MeshRenderer>> load_;
    float zoom_ = 1;  // the home view's tangent over the run view's: 1 at home, smaller wider
    engine::Vec2 shift_{0};
    float shakeSeconds_ = 0, shakeLeft_ = 0, shakeStrength_ = 0;
};
