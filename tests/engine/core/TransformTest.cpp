#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

using namespace engine;

namespace {

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::get().reset(); }
    void TearDown() override { Runtime::get().reset(); }
};

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, EulerRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 190}, {350, 45, 0}, {30, 270, 120}};
    for (const Vec3& e : cases) {
        Quat q = quatFromEuler(e);
        Vec3 back = eulerFromQuat(q);
        Quat again = quatFromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    expectNear(eulerFromQuat(quatFromEuler({0, 0, -170})), {0, 0, 190});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseUnlessToldOtherwise) {
    auto* parent = GameObject::create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    auto* child = GameObject::create("child");
    child->transform()->setPosition({1, 2, 3});
    child->transform()->setParent(parent->transform());
    expectNear(child->transform()->position(), {1, 2, 3});
    expectNear(child->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    child->transform()->setParent(nullptr);
    expectNear(child->transform()->position(), {1, 2, 3});
    expectNear(child->transform()->localScale(), {1, 1, 1});

    child->transform()->setParent(parent->transform(), false);
    expectNear(child->transform()->localPosition(), {1, 2, 3});
}

TEST_F(TransformTest, TranslateInOwnAxesTurnsTheOffsetByTheRotation) {
    auto* car = GameObject::create("car");
    car->transform()->setEulerAngles({0, 90, 0});
    // The forward vector, taken in the car's own axes, is turned once more.
    car->transform()->translate(car->transform()->forward());
    expectNear(car->transform()->position(), {0, 0, -1});
    car->transform()->setPosition({0, 0, 0});
    car->transform()->translate({0, 0, 1}, Space::World);
    expectNear(car->transform()->position(), {0, 0, 1});
}

TEST_F(TransformTest, CameraScreenRoundTripWithBottomLeftOrigin) {
    Screen::setSize(1080, 1920);
    auto* o = GameObject::create("cam");
    auto* cam = o->addComponent<Camera>();
    o->transform()->setPosition({0, 1, -10});
    const Vec3 points[] = {{0, 1, 0}, {2, 3, 5}, {-1, -2, 1}};
    for (const Vec3& p : points) {
        Vec3 s = cam->worldToScreenPoint(p);
        expectNear(cam->screenToWorldPoint(s), p, 1e-3f);
    }
    Vec3 centre = cam->worldToScreenPoint({0, 1, 0});
    expectNear(centre, {540, 960, 10}, 1e-2f);
    EXPECT_GT(cam->worldToScreenPoint({0, 2, 0}).y, 960) << "up on screen is +y";
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
