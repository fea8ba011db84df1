/*
 * Steps the real camera controller frame by frame through the fixture and checks where the camera
 * stands. The tests bind a target with Init, then move it, destroy it or run on a damaged tuning
 * file. Errors are counted from the captured log, so the counts in the last test are running
 * totals.
 */
#include <gtest/gtest.h>

#include "game/gameplay/CameraController.h"
#include "game/gameplay/EnvGlobalConfig.h"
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
    // Taken after Init, so it builds on the offset the camera then has to its target: a target
    // moved by 3 along x asks for the same 3 from the camera.
    const engine::Vec3 wanted = camera->transform()->position() + engine::Vec3(3, 0, 0);
    t->transform()->setPosition(t->transform()->position() + engine::Vec3(3, 0, 0));
    float gap = 3;
    for (int i = 0; i < 200; ++i) {
        step();
        const float now = glm::length(wanted - camera->transform()->position());
        // Smoothing 2 times a 0.02 s frame closes 0.04 of the gap: 3, 2.88, 2.7648. Comparing with
        // the last measured gap keeps rounding from adding up over 200 steps.
        ASSERT_NEAR(now, gap * 0.96f, 1e-4f);
        // The gap is a length without a sign, so passing the goal shows only in x.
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

// The camera reads its smoothing every frame; a damaged tuning file must not
// log the same error every frame. It is tried again with the next level.
TEST_F(CameraControllerTest, ADamagedTuningFileIsLoggedOnceAndTriedAgainWithTheNextLevel) {
    EnvGlobalConfig::RetryLoad();
    // Well-formed JSON with text where a number belongs, so it is the field that fails, not the
    // parsing.
    assets.write("ConfigData/EnvGlobalConfig.json",
                 R"({"type": "EnvGlobalConfig", "fields": {"CameraSmooth": "fast"}})");
    const auto errorsAboutTheFile = [&] {
        size_t n = 0;
        for (const auto& text : log.texts()) n += text.starts_with("ConfigData/EnvGlobalConfig.json: ");
        return n;
    };
    engine::GameObject* t = target();
    camera->Init(t->transform());
    camera->SetNeedLerp(true);
    step(100);
    EXPECT_EQ(errorsAboutTheFile(), 1u);
    EXPECT_EQ(EnvGlobalConfig::Instance()->CameraSmooth, 2) << "the defaults stand in";

    writeLevelList(1, 1);
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    step(100);
    EXPECT_EQ(errorsAboutTheFile(), 2u) << "one retry for the level, still damaged";

    assets.write("ConfigData/EnvGlobalConfig.json", R"({"type": "EnvGlobalConfig", "fields": {"CameraSmooth": 5}})");
    // This load brings the next retry, which now finds a usable number and adds no third error.
    LevelService::Instance()->LoadLevel(false);
    step();
    EXPECT_EQ(EnvGlobalConfig::Instance()->CameraSmooth, 5);
    EXPECT_EQ(errorsAboutTheFile(), 2u);
}

}  // namespace
