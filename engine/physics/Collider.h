#pragma once
// Base of the colliders. A solid collider on an object that has a Rigidbody,
// or on a descendant of one (without a Rigidbody of its own in between),
// is a piece of that body's compound shape. Every other collider, and every
// trigger volume, is a collider-only object: it follows its frame's transform
// (including the parent moving) and moves as a kinematic body with the
// velocity of that motion. Shapes are built at the next physics step after
// the collider is enabled; call rebuild() after changing its dimensions.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody;
class PhysicsBody;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0};  // m, offset in the object's own axes (scaled with it)
    // Surface values. Bullet multiplies the frictions of the two colliders in
    // a contact (0.5 against 0.5 gives 0.25), and the restitutions too. A
    // compound body takes the values of its first collider. Both are plain ratios.
    float friction = 0.5f;
    float restitution = 0.0f;
    // How far from its outline on the screen a press still picks it, as a
    // fraction of the screen's width (0: only presses on it). A finger
    // covers more than the point it reports: small things a player must grab
    // get a reach. See PhysicsWorld::pickObject.
    float pointerReach = 0.0f;

    // Tag and layer are the object's.
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;
    int layer() const;

    // The body this collider is a piece of, or nullptr for collider-only objects and triggers.
    Rigidbody* attachedRigidbody() const;
    // Builds the shape again at the next physics step.
    void rebuild();

    void onEnable() override;
    void onDisable() override;

    // The pieces of the shape in frame() space.
    virtual void describeShape(std::vector<ColliderShape>& out) const = 0;
    // The transform the shape is fixed to (the object's own, except for a rope's collider).
    virtual Transform* frame() const;

    // Registration order in the physics world: the stable order of events.
    uint64_t serial() const { return serial_; }

protected:
    // The object's scale in world axes, as far as a rotation-free scale describes it.
    Vec3 worldScale() const;

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;
    uint64_t serial_ = 0;
};

}  // namespace engine
