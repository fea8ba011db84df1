/*
 * Registers the physics components and checks that each listed name can be looked up afterwards.
 */
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST(PhysicsComponentsTest, EveryComponentIsRegisteredByItsName) {
    engine::registerPhysicsComponents();
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "HingeJoint", "ConeTwistJoint", "FixedJoint", "RopeSolver", "Rope"}) {
        EXPECT_NE(engine::ComponentRegistry::find(name), nullptr) << name;
    }
    // Compares the entries themselves, so looking up by C++ type and by name must lead to the same
    // one.
    EXPECT_EQ(engine::ComponentRegistry::find(typeid(engine::Rigidbody)), engine::ComponentRegistry::find("Rigidbody"));
}

}  // namespace
}  // namespace physics_test
