#include <gtest/gtest.h>

#include <string>

#include "app/LevelRun.h"
#include "app/RunTrace.h"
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

INSTANTIATE_TEST_SUITE_P(PhoneShapes, PluggedEndTest, testing::ValuesIn(kPhoneShapes), PhoneShapeName);

}  // namespace
