/*
 * Checks rotations, parenting and movement of transforms, and the camera's mapping between world
 * and screen. Most checks go there and back, or compare with a position worked out by hand, within
 * a small tolerance. Screen points are in pixels from the bottom left, with the depth in front of
 * the camera as z. The screen size is shared state, so the camera tests set it before they
 * measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 190}, {350, 45, 0}, {30, 270, 120}};
    for (const Vec3& e : cases) {
        Quat q = quatFromEuler(e);
        Vec3 back = eulerFromQuat(q);
        Quat again = quatFromEuler(back);
        // Different angles can describe one rotation, so the rotations are compared and not the
        // angles. q and -q also turn alike, hence the absolute value of the dot product.
        EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Angles come back counted from 0 upwards: -170 + 360 = 190.
    expectNear(eulerFromQuat(quatFromEuler({0, 0, -170})), {0, 0, 190});
}

TEST(TransformTest, ReparentKeepsWorldPoseUnlessToldOtherwise) {
    auto* parent = GameObject::create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    auto* child = GameObject::create("child");
    child->transform()->setPosition({1, 2, 3});
    // Keeping the world pose means undoing the parent's: under a scale of 2 the local scale
    // becomes 1 / 2 = 0.5.
    child->transform()->setParent(parent->transform());
    expectNear(child->transform()->position(), {1, 2, 3});
    expectNear(child->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    child->transform()->setParent(nullptr);
    expectNear(child->transform()->position(), {1, 2, 3});
    expectNear(child->transform()->localScale(), {1, 1, 1});

    // With false the local values stay and the world pose changes: (1, 2, 3) is scaled to (2, 4,
    // 6), turned to (6, 4, -2) and moved to (16, 4, -2).
    child->transform()->setParent(parent->transform(), false);
    expectNear(child->transform()->localPosition(), {1, 2, 3});
}

TEST(TransformTest, TranslateInOwnAxesTurnsTheOffsetByTheRotation) {
    auto* car = GameObject::create("car");
    car->transform()->setEulerAngles({0, 90, 0});
    // The forward vector, taken in the car's own axes, is turned once more.
    car->transform()->translate(car->transform()->forward());
    // A yaw of 90 makes forward (1, 0, 0), and the same turn applied again gives (0, 0, -1).
    expectNear(car->transform()->position(), {0, 0, -1});
    car->transform()->setPosition({0, 0, 0});
    car->transform()->translate({0, 0, 1}, Space::World);
    expectNear(car->transform()->position(), {0, 0, 1});
}

TEST(TransformTest, CameraScreenRoundTripWithBottomLeftOrigin) {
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
    // The point lies straight ahead, so it falls on the middle of the screen, 1080 / 2 and 1920 /
    // 2, at depth 0 - (-10) = 10.
    expectNear(centre, {540, 960, 10}, 1e-2f);
    EXPECT_GT(cam->worldToScreenPoint({0, 2, 0}).y, 960) << "up on screen is +y";
    EXPECT_EQ(Camera::main(), cam);
}

TEST(TransformTest, HorizontalFieldOfViewSpansTheSameWidthOnEveryScreenShape) {
    auto* cam = GameObject::create("cam")->addComponent<Camera>();
    cam->fieldOfViewAxis = FieldOfViewAxis::Horizontal;
    cam->fieldOfView = 40;
    // A point at the right edge of a 40 degree view, 10 m ahead along +z
    // (looking along +z, world -x is to the right).
    const Vec3 edge(-10 * std::tan(glm::radians(20.0f)), 0, 10);
    for (const auto& [w, h] : {std::pair{1080, 1920}, {1080, 2340}, {1536, 2048}, {1920, 1080}}) {
        Screen::setSize(w, h);
        // The edge point must land on x = w whatever the height, while the vertical angle takes up
        // the change of shape: about 65.8 degrees at 1080 x 1920.
        EXPECT_NEAR(cam->worldToScreenPoint(edge).x, float(w), 0.05f) << w << "x" << h;
        EXPECT_NEAR(cam->verticalFieldOfView(float(w) / h),
                    glm::degrees(2 * std::atan(std::tan(glm::radians(20.0f)) * h / w)), 1e-3f);
    }
    Screen::setSize(1080, 1920);
}

TEST(TransformTest, LensShiftMovesThePictureAndKeepsTheScreenRoundTrip) {
    Screen::setSize(1080, 1920);
    auto* cam = GameObject::create("cam")->addComponent<Camera>();
    const Vec3 ahead(0, 0, 10), off(1.5f, -2, 7);
    const Vec3 before = cam->worldToScreenPoint(off);
    // One unit of shift is half the screen: 0.5 * 540 = 270 pixels and -0.25 * 960 = -240.
    cam->lensShift = {0.5f, -0.25f};  // a quarter of the width right, an eighth of the height down
    const Vec3 after = cam->worldToScreenPoint(off);
    EXPECT_NEAR(after.x - before.x, 270, 0.05f);
    EXPECT_NEAR(after.y - before.y, -240, 0.05f);
    EXPECT_NEAR(after.z, before.z, 1e-4f) << "depth is the camera's, not the picture's";
    // This point is at depth 10 and the other at 7, yet both move by the same number of pixels.
    expectNear(cam->worldToScreenPoint(ahead), {540 + 270, 960 - 240, 10}, 1e-2f);
    for (const Vec3& p : {ahead, off}) expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint(p)), p, 1e-3f);
}

}  // namespace
