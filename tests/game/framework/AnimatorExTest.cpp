/*
 * Adds events to animation clips through one animator and reads them back from the shared
 * controller. The clips belong to the controller, so a change made through first is seen through
 * second as well. Clips are matched by name, and one call reaches each clip of that name.
 */
#include "game/framework/AnimatorEx.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using engine::AnimationEvent;

namespace {

// Two animators sharing one controller with a clip named twice.
class AnimatorExTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = std::make_shared<engine::AnimatorController>();
        // The index order matters to the tests: 0 and 2 are the "Run" clips of 2 and 4 seconds, 1
        // is "Jump".
        controller->animationClips = {{"Run", 2.0f}, {"Jump", 0.5f}, {"Run", 4.0f}};
        first = engine::GameObject::create("first")->addComponent<engine::Animator>();
        second = engine::GameObject::create("second")->addComponent<engine::Animator>();
        first->runtimeAnimatorController = second->runtimeAnimatorController = controller;
    }

    const std::vector<AnimationEvent>& events(size_t clip) const { return controller->animationClips[clip].events(); }

    std::shared_ptr<engine::AnimatorController> controller;
    engine::Animator* first = nullptr;
    engine::Animator* second = nullptr;
};

TEST_F(AnimatorExTest, PercentageIsOfEachMatchingClipsLength) {
    AnimatorEx::SetAnimEventByPercentage(first, "Run", 0.25f, "OnStep");
    // A quarter of 2 seconds is 0.5 and a quarter of 4 seconds is 1.0. Both are exact in binary,
    // so comparing floats for equality works.
    EXPECT_EQ(events(0), (std::vector<AnimationEvent>{{0.5f, "OnStep"}}));
    EXPECT_TRUE(events(1).empty());
    EXPECT_EQ(events(2), (std::vector<AnimationEvent>{{1.0f, "OnStep"}}));
}

TEST_F(AnimatorExTest, TimeIsAbsoluteAndEventsStayInTimeOrder) {
    // The later event is added first, so the expected order can only come from sorting by time.
    AnimatorEx::SetAnimEventByTime(first, "Jump", 0.4f, "OnLand");
    AnimatorEx::SetAnimEventByTime(first, "Jump", 0.1f, "OnLiftOff");
    EXPECT_EQ(events(1), (std::vector<AnimationEvent>{{0.1f, "OnLiftOff"}, {0.4f, "OnLand"}}));
}

TEST_F(AnimatorExTest, AFunctionIsAddedOncePerClip) {
    AnimatorEx::SetAnimEventByTime(first, "Jump", 0.1f, "OnLand");
    // The clip already has an "OnLand" event, so this call is dropped although the time and the
    // animator differ. The first time, 0.1, stays.
    AnimatorEx::SetAnimEventByTime(second, "Jump", 0.3f, "OnLand");
    EXPECT_EQ(events(1), (std::vector<AnimationEvent>{{0.1f, "OnLand"}}));
}

TEST_F(AnimatorExTest, ClearingReachesEveryAnimatorOfTheController) {
    AnimatorEx::SetAnimEventByTime(first, "Run", 1.0f, "OnStep");
    AnimatorEx::SetAnimEventByTime(first, "Jump", 0.1f, "OnLand");
    // The events were added through first. Clearing through second empties the same clips,
    // whatever their names.
    AnimatorEx::ClearAllAnimationEvent(second);
    for (size_t clip = 0; clip < controller->animationClips.size(); ++clip) EXPECT_TRUE(events(clip).empty());
}

TEST_F(AnimatorExTest, AnimatorWithoutControllerIsLeftAlone) {
    // This animator has no controller and the call after it passes no animator. Both must return
    // quietly and leave the shared clips alone.
    auto* bare = engine::GameObject::create("bare")->addComponent<engine::Animator>();
    AnimatorEx::SetAnimEventByTime(bare, "Run", 1.0f, "OnStep");
    AnimatorEx::ClearAllAnimationEvent(nullptr);
    EXPECT_TRUE(events(0).empty());
}

}  // namespace
