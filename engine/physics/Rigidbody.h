#pragma once
// A rigid body: the object's solid colliders (and those of its descendants
// without a Rigidbody of their own) as one compound, simulated at the fixed
// step. Dynamic bodies write their world pose to the transform after each
// step and are never moved by their transform or a moving parent (use
// setPosition to teleport). Kinematic bodies follow their transform, or the
// target of movePosition/moveRotation, reached at the end of the next step,
// with the velocity of that motion, so what lies on them is carried.
// The public fields are read at every step, also the kinematic flag: a body
// switched from kinematic to dynamic keeps its pose and the velocity it had.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsBody;

class Rigidbody final : public Component {
public:
    float mass = 1.0f;  // kg
    // The share of its speed (of its spin) a body loses per second, 0 to 1:
    // Bullet's damping. Keep `drag` 0 for bodies that ride in a vehicle.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    // Kinematic: the pose to reach at the end of the next step. Dynamic: a teleport at the next step.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    // The body's pose in the simulation (its transform's before the first step).
    Vec3 position() const;
    Quat rotation() const;
    // Teleports a dynamic body (keeping its velocity) and its transform.
    void setPosition(const Vec3& position);

    Vec3 velocity() const;  // m/s
    void setVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // rad/s, about the world axes
    void setAngularVelocity(const Vec3& velocity);
    // Applied during the next step (a force in newtons, an impulse in newton seconds).
    void addForce(const Vec3& force);
    void addImpulse(const Vec3& impulse);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    // Set before the body exists; applied when it is built.
    Vec3 pendingVelocity_{0};
    Vec3 pendingAngularVelocity_{0};
    Vec3 pendingForce_{0};
    Vec3 pendingImpulse_{0};
};

}  // namespace engine
