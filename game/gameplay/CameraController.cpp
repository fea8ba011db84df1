/*
 * Stores the vector from camera to target once, then on each fixed step subtracts it from the
 * target's position to get the camera's place.
 */
#include "game/gameplay/CameraController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/gameplay/EnvGlobalConfig.h"

void CameraController::onCreate() {
    Instance = this;
    m_Camera = gameObject()->getComponent<engine::Camera>();
    if (m_Target) m_Offset = m_Target->position() - transform()->position();
}

// Measures the offset from where the camera stands now, so the camera must be placed before this
// call.
void CameraController::Init(engine::Transform* target) {
    m_Target = target;
    m_Offset = target->position() - transform()->position();
}

float CameraController::m_Smooth() const { return EnvGlobalConfig::Instance()->CameraSmooth; }

void CameraController::onFixedUpdate() {
    if (!m_Target) return;
    const engine::Vec3 wanted = m_Target->position() - m_Offset;
    if (!_needLerp) {
        transform()->setPosition(wanted);
        return;
    }
    // A step of 0.02 s at smoothness 5 closes a tenth of the remaining gap; the cap at 1 prevents
    // overshooting the target.
    const float factor = std::clamp(float(engine::Time::fixedDeltaTime) * m_Smooth(), 0.0f, 1.0f);
    const engine::Vec3 current = transform()->position();
    transform()->setPosition(current + (wanted - current) * factor);
}
