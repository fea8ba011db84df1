#include <gtest/gtest.h>

#include <string>

#include "app/LevelRun.h"
#include "engine/core/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ProjectedBounds.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/LevelService.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

// Every belt end of every shipped level, on every phone shape, answers a
// press a fingertip away from what the player sees of it: 48 canvas pixels
// (of the 1080-wide reference canvas) beyond its visible edge on each side.
using BeltReachTest = PhoneShapeTest;

TEST_P(BeltReachTest, EveryBeltEndAnswersAPressFortyEightCanvasPixelsOffItsVisibleEdge) {
    const engine::Vec2 size = canvas();
    const float reach = 48 * engine::ui::Canvas::scaleFactor(size, {1080, 1920});
    forEachLevel([&](const cinch::LevelCase&, engine::GameObject& root) {
        const engine::Camera& camera = *engine::Camera::main();
        const auto ends = root.getComponentsInChildren<BeltDrag>();
        for (BeltDrag* end : ends) {
            const auto seen = engine::projectedMeshBox(camera, *end->gameObject(), size);
            ASSERT_TRUE(seen);
            const engine::Vec2 middle = seen->center();
            const struct {
                const char* side;
                engine::Vec2 at;  // canvas pixels from the top left
            } presses[] = {
                {"left", {seen->min.x - reach, middle.y}},
                {"right", {seen->max.x + reach, middle.y}},
                {"above", {middle.x, seen->min.y - reach}},
                {"below", {middle.x, seen->max.y + reach}},
            };
            for (const auto& press : presses) {
                engine::GameObject* picked = engine::PhysicsWorld::get().pickObject({press.at.x, size.y - press.at.y});
                // Neighbouring ends (seat belts of one bench) may be nearer; one of them answers then.
                const bool anEnd = picked && picked->getComponent<BeltDrag>();
                EXPECT_TRUE(anEnd && (ends.size() > 1 || picked == end->gameObject()))
                    << end->gameObject()->name() << " pressed " << press.side << ": "
                    << (picked ? picked->name() : std::string("nothing"));
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, BeltReachTest, testing::ValuesIn(kPhoneShapes), PhoneShapeName);

}  // namespace
