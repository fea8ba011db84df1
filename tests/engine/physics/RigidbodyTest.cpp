#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsFixture;

// Drives its kinematic body the way the out-car vehicle does.
class BodyMover : public engine::Component {
public:
    float speed = 2;
    std::vector<Vec3> requested;
    void onFixedUpdate() override {
        auto* rb = gameObject()->getComponent<engine::Rigidbody>();
        requested.push_back(transform()->position() +
                            transform()->forward() * speed * float(engine::Time::deltaTime()));
        rb->movePosition(requested.back());
    }
};

TEST_F(RigidbodyTest, MovePositionAdvancesExactlySpeedTimesStepEachStep) {
    GameObject* truck = box("Truck", {0, 1, 0}, {2, 0.5f, 4});
    body(truck, 1000, true);
    auto* mover = truck->addComponent<BodyMover>();
    for (int i = 0; i < 20; ++i) {
        const Vec3 before = truck->transform()->position();
        steps(1);
        const Vec3 after = truck->transform()->position();
        EXPECT_EQ(after, mover->requested.back());
        EXPECT_NEAR(after.z - before.z, 2 * 0.02f, 1e-6f);
    }
}

TEST_F(RigidbodyTest, DynamicBodyFallsAndWritesItsPoseToItsTransform) {
    box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* crate = box("Crate", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
    body(crate, 10);
    steps(10);
    EXPECT_LT(crate->transform()->position().y, 2.0f);
    steps(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.25f, 0.02f);
    EXPECT_EQ(crate->transform()->position(), crate->getComponent<engine::Rigidbody>()->position());
}

// A body carried kinematically inside a moving vehicle and then released goes
// on with the vehicle's velocity from where it was, and the vehicle (its
// parent) moving on does not drag it along.
TEST_F(RigidbodyTest, ReleasedKinematicBodyKeepsPoseAndVelocity) {
    GameObject* car = GameObject::create("Car");
    auto* drive = car->addComponent<TransformMover>();
    drive->velocity = {0, 0, 10};
    GameObject* cargo = box("Cargo", {0, 1, 0}, {0.4f, 0.4f, 0.4f}, car->transform());
    auto* rb = body(cargo, 20, true);
    rb->useGravity = false;
    steps(10);
    const Vec3 atRelease = cargo->transform()->position();
    EXPECT_NEAR(atRelease.z, 10 * 0.2f, 1e-4f);

    rb->isKinematic = false;
    drive->velocity = {0, 0, 30};  // the parent speeds off; the body must not follow
    steps(1);
    EXPECT_NEAR(rb->velocity().z, 10, 1e-3f);
    EXPECT_NEAR(cargo->transform()->position().z - atRelease.z, 0.2f, 1e-3f);
    EXPECT_NEAR(cargo->transform()->position().y, atRelease.y, 1e-5f);
    steps(4);
    EXPECT_NEAR(cargo->transform()->position().z - atRelease.z, 1.0f, 1e-3f);
}

// The vehicle moved through its transform starts at 10 m/s at once and
// shoves a seated limb (7 cm radius) back against an 8 cm backrest. At 0.2 m
// per step a backrest placed at the step's end pose before the collision
// pass would jump past the limb; fed at each substep's own moment it holds.
TEST_F(RigidbodyTest, FastVehicleDoesNotPushSeatedBodyThroughThinBackrest) {
    GameObject* car = GameObject::create("Car");
    box("Floor", {0, 0.25f, 0}, {1.5f, 0.5f, 2}, car->transform());
    GameObject* backrest = box("Backrest", {0, 1.0f, -0.44f}, {1.5f, 1, 0.08f}, car->transform());
    GameObject* limb = GameObject::create("Limb", car->transform());
    limb->transform()->setPosition({0, 0.571f, -0.329f});
    auto* capsule = limb->addComponent<engine::CapsuleCollider>();
    capsule->radius = 0.07f;
    capsule->height = 0.6f;
    capsule->direction = 0;
    body(limb, 8);
    steps(25);  // settle
    auto* drive = car->addComponent<TransformMover>();
    drive->velocity = {0, 0, 10};
    for (int i = 0; i < 100; ++i) {
        steps(1);
        const float gap = (limb->transform()->position().z - 0.07f) - (backrest->transform()->position().z + 0.04f);
        // A touch of give as the limb is struck, never through (that would be below -0.11).
        ASSERT_GT(gap, -0.06f) << "step " << i;
    }
    EXPECT_GT(limb->transform()->position().z, backrest->transform()->position().z);
}

TEST_F(RigidbodyTest, BodyOnMovingKinematicPlatformIsCarriedByFriction) {
    GameObject* truck = box("Truck", {0, 0.5f, 0}, {3, 0.2f, 6});
    body(truck, 1000, true);
    auto* mover = truck->addComponent<BodyMover>();
    mover->speed = 0;
    GameObject* crate = box("Crate", {0, 0.85f, 0}, {0.5f, 0.5f, 0.5f});
    body(crate, 30);
    steps(150);  // at rest, asleep
    EXPECT_TRUE(crate->getComponent<engine::Rigidbody>()->isSleeping());
    mover->speed = 1;  // a sudden start: it slips a little, then rides along
    steps(50);
    const float offset = crate->transform()->position().z - truck->transform()->position().z;
    EXPECT_LT(offset, 0.0f);
    steps(50);
    EXPECT_NEAR(crate->getComponent<engine::Rigidbody>()->velocity().z, 1, 0.01f);
    EXPECT_NEAR(crate->transform()->position().z - truck->transform()->position().z, offset, 0.01f);
}

// What hangs below a truck moved by movePosition (a belt end with a body of
// its own, a collider-only buckle) is where the truck puts it at the end of
// each step, not a step behind.
TEST_F(RigidbodyTest, KinematicChildrenOfAMovePositionBodyFollowItWithinTheStep) {
    GameObject* truck = box("Truck", {0, 1, 0}, {2, 0.5f, 4});
    body(truck, 1000, true);
    auto* mover = truck->addComponent<BodyMover>();
    mover->speed = 14;
    GameObject* end = box("End", {0.5f, 1.5f, 1}, {0.2f, 0.2f, 0.2f}, truck->transform());
    engine::Rigidbody* endBody = body(end, 1, true);
    GameObject* buckle = box("Buckle", {-0.5f, 1.5f, 1}, {0.2f, 0.2f, 0.2f}, truck->transform());
    buckle->getComponent<engine::BoxCollider>()->isTrigger = true;
    GameObject* probe = box("Probe", {-0.5f, 1.5f, 20}, {0.05f, 0.05f, 0.05f});
    steps(1);
    for (int i = 0; i < 10; ++i) {
        steps(1);
        const Vec3 truckAt = truck->transform()->position();
        EXPECT_TRUE(engine::nearlyEqual(endBody->position(), truckAt + Vec3(0.5f, 0.5f, 1), 1e-4f)) << "step " << i;
    }
    // The buckle is found at the front of where the truck has put it, not a
    // step (0.28 m) behind.
    const Vec3 at = truck->transform()->position() + Vec3(-0.5f, 0.5f, 1.09f);
    const std::vector<engine::Collider*> under =
        engine::PhysicsWorld::get().overlapping(*probe->getComponent<engine::BoxCollider>());
    EXPECT_TRUE(under.empty());
    probe->transform()->setPosition(at);
    const std::vector<engine::Collider*> now =
        engine::PhysicsWorld::get().overlapping(*probe->getComponent<engine::BoxCollider>());
    EXPECT_NE(std::find(now.begin(), now.end(), buckle->getComponent<engine::BoxCollider>()), now.end());
}

}  // namespace
}  // namespace physics_test
