#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/VehicleScreenBox.h"
#include "tests/support/EngineTest.h"

namespace {

// A camera 10 m in front of the origin, looking at it with 90 degrees
// across, and a vehicle of one 2 m box there: on a 1000x1000 canvas its
// near face (9 m away) spans 500 +- 1/9 of half the canvas.
class VehicleScreenBoxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PhysicsWorld::get();
        engine::GameObject* eye = engine::GameObject::create("Main Camera");
        eye->setTag("MainCamera");
        camera = eye->addComponent<engine::Camera>();
        camera->fieldOfView = 90;
        eye->transform()->setPosition({0, 0, 10});
        eye->transform()->setRotation(glm::quatLookAt(engine::Vec3(0, 0, 1), engine::Vec3(0, 1, 0)));
        vehicle = engine::GameObject::create("Vehicle");
        vehicle->addComponent<engine::Rigidbody>()->isKinematic = true;
        box(vehicle, {0, 0, 0});
    }

    static engine::GameObject* box(engine::GameObject* parent, engine::Vec3 at) {
        engine::GameObject* part = engine::GameObject::create("Part", parent->transform());
        part->transform()->setLocalPosition(at);
        part->addComponent<engine::MeshRenderer>()->size = engine::Vec3(2);
        return part;
    }

    engine::CanvasBox measure() const {
        const auto found = VehicleScreenBox(*vehicle, *camera, canvas);
        EXPECT_TRUE(found);
        return found.value_or(engine::CanvasBox{});
    }

    const engine::Vec2 canvas{1000, 1000};
    engine::Camera* camera = nullptr;
    engine::GameObject* vehicle = nullptr;
};

TEST_F(VehicleScreenBoxTest, IsTheVehiclesMeshesInCanvasPixelsFromTheTopLeft) {
    const float half = 500.0f / 9;
    engine::CanvasBox at = measure();
    EXPECT_NEAR(at.min.x, 500 - half, 0.5f);
    EXPECT_NEAR(at.max.x, 500 + half, 0.5f);
    EXPECT_NEAR(at.min.y, 500 - half, 0.5f);

    // A part above the vehicle raises the top edge: y grows downwards.
    box(vehicle, {0, 3, 0});
    at = measure();
    EXPECT_NEAR(at.min.y, 500 - 4 * 500.0f / 9, 0.5f);
    EXPECT_NEAR(at.max.y, 500 + half, 0.5f);
}

TEST_F(VehicleScreenBoxTest, LeavesOutWhatHasABodyOfItsOwnAndWhatIsNotShown) {
    const engine::CanvasBox alone = measure();
    // Cargo on the deck, and a dummy's limb under its body, ride along but are not the vehicle.
    box(vehicle, {3, 0, 0})->addComponent<engine::Rigidbody>();
    engine::GameObject* dummy = box(vehicle, {-3, 0, 0});
    dummy->addComponent<engine::Rigidbody>();
    box(dummy, {0, 3, 0});
    box(vehicle, {0, -3, 0})->setActive(false);
    box(vehicle, {0, 3, 0})->getComponent<engine::MeshRenderer>()->setEnabled(false);
    const engine::CanvasBox at = measure();
    EXPECT_EQ(at.min, alone.min);
    EXPECT_EQ(at.max, alone.max);
}

TEST_F(VehicleScreenBoxTest, IsNothingWhenTheVehicleIsBehindTheCamera) {
    vehicle->transform()->setPosition({0, 0, 30});
    EXPECT_FALSE(VehicleScreenBox(*vehicle, *camera, canvas));
}

}  // namespace
