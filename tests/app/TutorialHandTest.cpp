#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/LevelRun.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ProjectedBounds.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/UIManage.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

// A new player's first level: the hand shows the drag that plugs the strap.
class TutorialHandTest : public PhoneShapeTest {
protected:
    void SetUp() override {
        PhoneShapeTest::SetUp();
        std::string problem;
        run.emplace(levels.front());
        ASSERT_TRUE(run->place(problem)) << problem;
        root = LevelService::Instance()->CurLevelGo();
        hand = UIManage::Instance->HomePanel->Hand.get();
        ASSERT_TRUE(hand && hand->activeInHierarchy()) << "the panel shows the hand on out-car level 1";
    }

    // Screen pixels (bottom left origin) of a scene object and of the fingertip.
    engine::Vec2 onScreen(const char* path) const {
        return engine::Vec2(engine::Camera::main()->worldToScreenPoint(
            engine::findChildByPath(root, path)->transform()->position()));
    }
    engine::Vec2 fingertip() const {
        const engine::ui::CanvasLayout layout(canvas());
        const engine::ui::PlacedWidget* placed = layout.find(hand);
        const engine::Vec2 size = placed->max - placed->min;
        return placed->screenPoint(placed->min + size * engine::Vec2(0.32f, 0.86f));
    }
    std::optional<cinch::LevelRun> run;
    engine::GameObject* root = nullptr;
    engine::GameObject* hand = nullptr;
};

TEST_P(TutorialHandTest, TheHandPressesTheHookLiftsItOverTheCrateAndLaysItOnTheRatchetAgainAndAgain) {
    const engine::Vec2 hook = onScreen("Flatbed/Strap1/Hook");
    const engine::Vec2 ratchet = onScreen("Flatbed/Ratchet1");
    const auto crate = engine::projectedMeshBox(*engine::Camera::main(),
                                                *engine::findChildByPath(root, "Flatbed/Crate1"), canvas());
    ASSERT_TRUE(crate);
    const float crateTop = canvas().y - crate->min.y;  // in screen pixels, y up
    const TutorialHand* gesture = hand->getComponent<TutorialHand>();
    ASSERT_TRUE(gesture);

    // Along the way the fingertip rises above the crate and comes down on the ratchet.
    float highest = -1e9f;
    for (float t = 0; t < TutorialHand::kCycle; t += 0.05f) highest = std::max(highest, gesture->PoseAt(t).screen.y);
    EXPECT_GT(highest, crateTop) << "the hook is carried over the crate, not through it";

    // The widget itself, frame by frame over three rounds: on the hook, then
    // on the ratchet, gone for a moment ('-'), and round again.
    std::string visits;
    for (int frame = 0; frame < std::lround(3 * TutorialHand::kCycle / engine::Time::fixedDeltaTime); ++frame) {
        engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
        const auto* image = hand->getComponent<engine::ui::Image>();
        const char at = image->color.a < 0.5f                       ? '-'
                        : glm::length(fingertip() - hook) < 4    ? 'H'
                        : glm::length(fingertip() - ratchet) < 4 ? 'R'
                                                                 : '\0';
        if (at && (visits.empty() || visits.back() != at)) visits += at;
    }
    EXPECT_NE(visits.find("HR-HR-"), std::string::npos) << visits;
}

TEST_P(TutorialHandTest, TheFirstDropHidesTheHand) {
    std::string problem;
    ASSERT_TRUE(run->plug(levels.front().solution.front(), problem)) << problem;
    EXPECT_FALSE(hand->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, TutorialHandTest, testing::ValuesIn(kPhoneShapes), PhoneShapeName);

}  // namespace
