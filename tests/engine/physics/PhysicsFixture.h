#pragma once
// A fresh runtime with the physics world, and small builders for test scenes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using engine::GameObject;
using engine::Vec3;

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::PhysicsWorld::get(); }

    static void steps(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::get().runFrame(0.02);
    }

    static GameObject* box(const char* name, Vec3 position, Vec3 size, engine::Transform* parent = nullptr) {
        GameObject* o = GameObject::create(name, parent);
        o->transform()->setPosition(position);
        o->addComponent<engine::BoxCollider>()->size = size;
        return o;
    }

    static engine::Rigidbody* body(GameObject* o, float mass, bool kinematic = false) {
        auto* rb = o->addComponent<engine::Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = kinematic;
        return rb;
    }
};

// Moves its object through the transform each step, as the in-car vehicle does.
class TransformMover : public engine::Component {
public:
    Vec3 velocity{0};
    void onFixedUpdate() override { transform()->translate(velocity * 0.02f, engine::Space::World); }
};

}  // namespace physics_test
