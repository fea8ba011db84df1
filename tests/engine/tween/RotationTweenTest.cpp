/*
 * Turns a dial about Z with Tweens::rotateTo() and checks the path as well as the end. The
 * parameterised test looks at each frame of a one-second turn and holds the angle within bounds
 * that only the shorter way round keeps. The last test starts a second turn from the completion of
 * the first. Angles are compared in signed form, so a turn across zero shows no jump.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"

namespace {

using engine::Vec3;

// The local angle about Z in (-180, 180].
float signedZ(const engine::Transform* transform) {
    const float z = transform->localEulerAngles().z;
    // 350 becomes -10 and 190 becomes -170, while 180 stays as it is.
    return z > 180 ? z - 360 : z;
}

struct TurnCase {
    const char* name;
    float startZ, targetZ;
    float halfwayZ;     // signed, at half time with a linear ease
    float lowZ, highZ;  // bounds of the whole turn, signed
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class RotationTweenTest : public TweenFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotationTweenTest, TurnsTheShortWayAndLandsOnTheTarget) {
    const TurnCase& c = GetParam();
    engine::Transform* dial = engine::GameObject::create("pointer")->transform();
    dial->setLocalEulerAngles(Vec3(0, 0, c.startZ));
    engine::Tweens::rotateTo(dial, Vec3(0, 0, c.targetZ), 1)->setEase(engine::Ease::Linear);
    // At 0.02 s a frame, one second is 50 frames and frame 25 is half time.
    for (int frame = 1; frame <= 50; ++frame) {
        runFrames(1);
        const float z = signedZ(dial);
        EXPECT_GE(z, c.lowZ - 1e-3f) << "frame " << frame;
        EXPECT_LE(z, c.highZ + 1e-3f) << "frame " << frame;
        if (frame == 25) {
            EXPECT_NEAR(z, c.halfwayZ, 1e-2f);
        }
    }
    const engine::Quat target = engine::quatFromEuler(Vec3(0, 0, c.targetZ));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(dial->localRotation(), target)), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Turns, RotationTweenTest,
                         ::testing::Values(TurnCase{"AcrossZeroUpwards", 350, 10, 0, -10, 10},
                                           TurnCase{"AcrossZeroDownwards", 10, 350, 0, -10, 10},
                                           TurnCase{"MinusOneSeventyIsClockwise", 0, -170, -85, -170, 0},
                                           TurnCase{"OneNinetyIsAlsoClockwise", 0, 190, -85, -170, 0},
                                           TurnCase{"BackFromMinusOneSeventy", -170, 0, -85, -170, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using DialTest = TweenFixture;

TEST_F(DialTest, TurnsOutAndBackFromItsCompletion) {
    engine::Transform* dial = engine::GameObject::create("pointer")->transform();
    // The return is made in frame 250, when the 5 s are over, and first moves the dial in the next
    // frame: after 250 frames the angle is still -170.
    engine::Tweens::rotateTo(dial, Vec3(0, 0, -170), 5)->onComplete([dial] {
        engine::Tweens::rotateTo(dial, Vec3(0, 0, 0), 1.2f);
    });
    runFrames(125);
    EXPECT_NEAR(signedZ(dial), -170 * 0.75f, 1e-2f);  // default ease: three quarters at half time
    runFrames(125);
    EXPECT_NEAR(signedZ(dial), -170, 1e-3f);
    runFrames(30);
    // The return takes 60 frames. At half time three quarters of the way is done, which leaves
    // 0.25 * -170 = -42.5.
    EXPECT_NEAR(signedZ(dial), -170 * 0.25f, 1e-2f);
    runFrames(30);
    EXPECT_NEAR(signedZ(dial), 0, 1e-3f);
}

}  // namespace
