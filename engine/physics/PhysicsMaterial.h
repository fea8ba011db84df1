#pragma once
// Surface values of a collider. Bullet multiplies the frictions of the two
// colliders in a contact (0.5 against 0.5 gives 0.25), and restitutions too.
namespace engine {

struct PhysicsMaterial {
    float friction = 0.5f;
    float restitution = 0.0f;
};

}  // namespace engine
