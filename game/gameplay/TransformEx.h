#pragma once
// Show or hide a scene object, touching it only when its own state differs.
#include "engine/core/GameObject.h"

class TransformEx {
public:
    static void SetActiveEx(engine::GameObject* gameObject, bool active) {
        if (gameObject && gameObject->activeSelf() != active) gameObject->setActive(active);
    }
    // The transform must exist.
    static void SetActiveEx(engine::Transform* transform, bool active) { SetActiveEx(transform->gameObject(), active); }
};
