#pragma once
// One crash dummy: the rigid bodies of its body parts, held kinematic by the
// template until the run releases them to the physics.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

class Dummy : public engine::Component {
public:
    void onCreate() override;
    void FreeDummy();
    // Leaves the moving parent (keeping the world pose) so the car's shake
    // no longer carries the dummy.
    void ReadyToShake();

    std::vector<engine::Handle<engine::Rigidbody>> _rigidbodies;
};
