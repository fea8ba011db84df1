#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/LevelRun.h"
#include "app/RunTrace.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ProjectedBounds.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

// Every buckle of every shipped level, with a belt end plugged into it, gives
// the end back: a press on the middle of what the player sees of the end
// picks it (a hook in a far-rail ratchet shows only its top over the rail),
// lifted and let go away from the buckle it comes out and glides home.
using PluggedEndTest = PhoneShapeTest;

void frames(int count) {
    for (int i = 0; i < count; ++i) engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
}

TEST_P(PluggedEndTest, EveryPluggedEndIsTakenOutByAPressOnWhatShowsOfIt) {
    const engine::Vec2 size = canvas();
    for (const cinch::LevelCase& level : levels) {
        SCOPED_TRACE(level.name + " on " + GetParam().name);
        cinch::LevelRun run(level);
        std::string placing;
        ASSERT_TRUE(run.place(placing)) << placing;
        engine::GameObject& root = *LevelService::Instance()->CurLevelGo();
        const auto ends = root.getComponentsInChildren<BeltDrag>();
        for (BucklesTrigger* buckle : root.getComponentsInChildren<BucklesTrigger>()) {
            const std::string bucklePath = cinch::pathBelow(root.transform(), buckle->transform());
            // The first belt end that reaches the buckle (a decoy may take any).
            BeltDrag* plugged = nullptr;
            for (BeltDrag* end : ends) {
                std::string problem;
                if (run.plug({cinch::pathBelow(root.transform(), end->transform()), bucklePath}, problem)) {
                    plugged = end;
                    break;
                }
            }
            if (!plugged) continue;
            SCOPED_TRACE(plugged->gameObject()->name() + " in " + bucklePath);
            const auto seen = engine::projectedMeshBox(*engine::Camera::main(), *plugged->gameObject(), size);
            ASSERT_TRUE(seen);
            const engine::Vec2 middle = seen->center();
            engine::Input::queuePointer(engine::PointerEvent::Type::Press, {middle.x, size.y - middle.y});
            frames(1);
            for (int step = 1; step <= 10; ++step) {
                engine::Input::queuePointer(engine::PointerEvent::Type::Move,
                                            {middle.x, size.y - middle.y + 40.0f * float(step)});
                frames(1);
            }
            engine::Input::queuePointer(engine::PointerEvent::Type::Release, {middle.x, size.y - middle.y + 400});
            frames(20);
            EXPECT_FALSE(buckle->_isUsed);
            EXPECT_EQ(plugged->CurBucklesTrigger(), nullptr);
        }
        cinch::LevelRun::unload();
    }
}

// Go pressed in the frame after the last strap's drop, before its rope had
// its collider: the belt holds all the same (out-car 20 was lost so, its
// drum thrown as the collider came a moment into the run).
TEST_P(PluggedEndTest, GoRightAfterTheLastDropHoldsAsGoLater) {
    const auto level =
        std::find_if(levels.begin(), levels.end(), [](const cinch::LevelCase& c) { return c.name == "CarOut20"; });
    ASSERT_NE(level, levels.end());
    cinch::LevelRun run(*level);
    std::string problem;
    ASSERT_TRUE(run.place(problem)) << problem;
    engine::GameObject& root = *LevelService::Instance()->CurLevelGo();
    for (size_t i = 0; i + 1 < level->solution.size(); ++i)
        ASSERT_TRUE(run.plug(level->solution[i], problem)) << problem;
    // The last strap by hand, straight onto its ratchet, let go, and Go at once.
    const cinch::Plug& last = level->solution.back();
    const engine::Camera& camera = *engine::Camera::main();
    const engine::Vec3 from = engine::findChildByPath(&root, last.belt)->transform()->position();
    engine::Vec3 to = engine::findChildByPath(&root, last.buckle)->transform()->position();
    to.z = from.z;
    const auto pointer = [&](engine::PointerEvent::Type type, const engine::Vec3& at) {
        const engine::Vec3 screen = camera.worldToScreenPoint(at);
        engine::Input::queuePointer(type, {screen.x, screen.y});
        frames(1);
    };
    pointer(engine::PointerEvent::Type::Press, from);
    for (int step = 1; step <= 12; ++step)
        pointer(engine::PointerEvent::Type::Move, glm::mix(from, to, float(step) / 12));
    pointer(engine::PointerEvent::Type::Release, to);
    const cinch::RunResult result = run.go();
    EXPECT_TRUE(result.won) << result.lostBody;
    cinch::LevelRun::unload();
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, PluggedEndTest, testing::ValuesIn(kPhoneShapes), PhoneShapeName);

}  // namespace
