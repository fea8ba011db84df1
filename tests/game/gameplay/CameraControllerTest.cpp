#include <gtest/gtest.h>

#include "game/gameplay/CameraController.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

class CameraControllerTest : public GameplayFixture {
protected:
    engine::GameObject* target() {
        auto* t = engine::GameObject::create("Target");
        t->transform()->setPosition({5, 0, 0});
        return t;
    }
};

TEST_F(CameraControllerTest, SmoothingClosesFourPercentOfTheGapPerStepWithoutOvershoot) {
    engine::GameObject* t = target();
    camera->Init(t->transform());
    camera->SetNeedLerp(true);
    const engine::Vec3 wanted = camera->transform()->position() + engine::Vec3(3, 0, 0);
    t->transform()->setPosition(t->transform()->position() + engine::Vec3(3, 0, 0));
    float gap = 3;
    for (int i = 0; i < 200; ++i) {
        step();
        const float now = glm::length(wanted - camera->transform()->position());
        ASSERT_NEAR(now, gap * 0.96f, 1e-4f);
        ASSERT_LE(camera->transform()->position().x, wanted.x + 1e-5f);
        gap = now;
    }
}

TEST_F(CameraControllerTest, StopsWhereItIsOnceTheTargetIsGone) {
    engine::GameObject* t = target();
    camera->Init(t->transform());
    t->transform()->setPosition({9, 0, 0});
    step(10);
    engine::destroyImmediate(t);
    const engine::Vec3 stopped = camera->transform()->position();
    step(10);
    EXPECT_EQ(camera->transform()->position(), stopped);
}

}  // namespace
