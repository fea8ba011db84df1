/*
 * Checks that a layer restricted to certain partners keeps to them in contact response, trigger
 * touching and overlap queries, while raycasts still find its colliders. SetUp lets layer 9 meet
 * layer 10 alone, and end() supplies the kinematic body on layer 9 that the tests move among boxes
 * of other layers. The layer rules are set through static calls and not on a fixture object, so
 * TearDown has to reset them.
 */
#include "PhysicsFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/TagsAndLayers.h"

namespace physics_test {
namespace {

// Layer 9 ("End") meets only layer 10 ("Catch"), as the game's belt ends
// meet only its buckles.
class LayerCollisionTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // A name's place in the list is its layer number: "Default" is 0, eight unnamed layers
        // follow, then "End" is 9 and "Catch" 10.
        engine::TagsAndLayers::setLayers({"Default", "", "", "", "", "", "", "", "", "End", "Catch"});
        // The second argument is a mask with one bit per layer, so 1u << 10 admits layer 10 and
        // nothing else.
        engine::TagsAndLayers::setLayerMeets(9, 1u << 10);
    }
    void TearDown() override {
        // Without this, the restriction on layer 9 would carry over into later tests in the same
        // process.
        engine::TagsAndLayers::resetLayerMeets();
        PhysicsFixture::TearDown();
    }
    GameObject* end() {
        GameObject* o = box("End", {-2, 0.5f, 0}, {0.3f, 0.3f, 0.3f});
        o->setLayer(9);
        body(o, 1, true);
        return o;
    }
};

TEST_F(LayerCollisionTest, AKinematicBodyOnALayerThatMeetsNoneOfTheOthersPushesNothing) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody* crate = body(box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}), 30);
    GameObject* e = end();
    steps(50);
    // Taken after a second of settling, so that the difference measured below can come only from a
    // push.
    const Vec3 rest = crate->position();
    for (int i = 1; i <= 10; ++i) {  // straight through the crate at 20 m/s
        // At i = 5 the end stands at x = 0, in the middle of the crate, so the steps do sample a
        // deep overlap.
        e->transform()->setPosition({-2 + 0.4f * float(i), 0.3f, 0});
        steps(1);
    }
    EXPECT_LT(glm::length(crate->position() - rest), 1e-3f);
}

TEST_F(LayerCollisionTest, TriggerVolumesOfTheLayersItMeetsSeeItAndRaysStillHitIt) {
    GameObject* e = end();
    GameObject* catcher = box("Catcher", {0, 0.5f, 0}, {0.6f, 0.6f, 0.6f});
    catcher->setLayer(10);
    GameObject* other = box("Other", {0, 0.5f, 0}, {0.6f, 0.6f, 0.6f});
    // Both volumes have the same place and size and differ only in layer, so the layer alone
    // decides the two results below.
    for (GameObject* t : {catcher, other}) t->getComponent<engine::BoxCollider>()->isTrigger = true;
    steps(1);
    for (int i = 1; i <= 10; ++i) {  // dragged onto both volumes
        e->transform()->setPosition({-2 + 0.2f * float(i), 0.5f, 0});
        steps(1);
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::get();
    const auto* endCollider = e->getComponent<engine::BoxCollider>();
    EXPECT_TRUE(world.touching(endCollider, catcher->getComponent<engine::BoxCollider>()));
    EXPECT_FALSE(world.touching(endCollider, other->getComponent<engine::BoxCollider>()));
    steps(1);
    engine::RaycastHit hit;
    // The ray runs along z and enters the trigger volumes at z = -0.3, before the end's face at
    // -0.15. Hitting the end shows that triggers are passed over.
    ASSERT_TRUE(world.raycast({{0, 0.5f, -5}, {0, 0, 1}}, 10, hit));
    EXPECT_EQ(hit.collider, endCollider);
}

TEST_F(LayerCollisionTest, OverlappingSeesTheColliderWhereItsTransformIsBeforeAnyStep) {
    GameObject* e = end();
    GameObject* catcher = box("Catcher", {3, 0.5f, 0}, {0.6f, 0.6f, 0.6f});
    catcher->setLayer(10);
    catcher->getComponent<engine::BoxCollider>()->isTrigger = true;
    GameObject* other = box("Other", {3, 0.5f, 0}, {0.6f, 0.6f, 0.6f});
    other->getComponent<engine::BoxCollider>()->isTrigger = true;
    steps(1);
    const auto* collider = e->getComponent<engine::BoxCollider>();
    engine::PhysicsWorld& world = engine::PhysicsWorld::get();
    // The end is still at x = -2 here, which proves that the later find is due to the move alone.
    EXPECT_TRUE(world.overlapping(*collider).empty());
    // Now spans x = 3.05 to 3.35 and overlaps both volumes, which span 2.7 to 3.3. The query has
    // to read the transform, as no frame has passed the new pose on.
    e->transform()->setPosition({3.2f, 0.5f, 0});  // no step since
    const std::vector<engine::Collider*> found = world.overlapping(*collider);
    ASSERT_EQ(found.size(), 1u) << "only the layer it meets";
    EXPECT_EQ(found[0], catcher->getComponent<engine::BoxCollider>());
}

}  // namespace
}  // namespace physics_test
