#pragma once
// Keeps the game camera at a fixed offset from the current vehicle, rigidly
// (in-car) or with exponential smoothing (out-car), following its position
// only. Belt ends use its camera to turn pointer positions into the world.
#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class CameraController : public engine::Component {
public:
    // The most recently created controller.
    static inline engine::Handle<CameraController> Instance;

    void onCreate() override;
    void onFixedUpdate() override;
    void Init(engine::Transform* target);

    engine::Camera* MainCamera() const { return m_Camera.get(); }
    float m_Smooth() const;
    bool NeedLerp() const { return _needLerp; }
    void SetNeedLerp(bool value) { _needLerp = value; }

    engine::Handle<engine::Transform> m_Target;
    engine::Vec3 m_Offset{0};

private:
    engine::Handle<engine::Camera> m_Camera;
    bool _needLerp = true;
};
