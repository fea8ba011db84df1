/*
 * For each phone shape and level, the test first checks the framing of the vehicle at rest, then
 * starts a run without plugging a belt and steps it until it is lost or the time is up. After
 * every step it projects each load item to canvas pixels, with the camera and layout of that
 * moment. No item may pass under the dial or countdown, and one that touches the ground when the
 * run is lost must lie wholly on the screen. All boxes are measured from the top left.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Framing.h"
#include "app/LevelRun.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasLayout.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

// Strict comparisons: boxes that merely share an edge, such as x 0 to 10 and 10 to 20, don't
// overlap.
bool overlaps(const engine::CanvasBox& a, const engine::CanvasBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Edges count as inside, so a box may fill the canvas exactly.
bool inside(const engine::CanvasBox& box, engine::Vec2 canvas) {
    return box.min.x >= 0 && box.min.y >= 0 && box.max.x <= canvas.x && box.max.y <= canvas.y;
}

// A widget's rectangle on the canvas (top left origin), if it is shown.
std::optional<engine::CanvasBox> widgetBox(const engine::ui::CanvasLayout& layout, const engine::GameObject* object,
                                           engine::Vec2 canvas) {
    // A widget without a place in this layout gives no box, and the caller then has nothing to
    // compare.
    const engine::ui::PlacedWidget* placed = layout.find(object);
    if (!placed) return std::nullopt;
    const engine::Vec2 a = placed->screenPoint(placed->min), b = placed->screenPoint(placed->max);
    // Screen points count y upwards and the box counts it downwards, so the higher point gives the
    // smaller y. On a canvas 1920 high, y from 100 to 300 becomes 1620 to 1820.
    return engine::CanvasBox{{std::min(a.x, b.x), canvas.y - std::max(a.y, b.y)},
                             {std::max(a.x, b.x), canvas.y - std::min(a.y, b.y)}};
}

// Each phone shape plays every shipped level in a game scene of its own: the
// framing at home, then a run without belts, watched step by step.
class FramingTest : public PhoneShapeTest {
protected:
    // What rides in or on the vehicle: each cargo body and each dummy.
    static std::vector<engine::GameObject*> load(engine::GameObject* level) {
        std::vector<engine::GameObject*> items;
        for (engine::Rigidbody* body : level->getComponentsInChildren<engine::Rigidbody>()) {
            // Only the first collider found on the body or below it decides by its tag; a body
            // without one is left out.
            const engine::Collider* collider = body->gameObject()->getComponentInChildren<engine::Collider>();
            if (collider && collider->compareTag("Objects")) items.push_back(body->gameObject());
        }
        for (Dummy* dummy : level->getComponentsInChildren<Dummy>()) items.push_back(dummy->gameObject());
        return items;
    }

    static bool onGround(engine::GameObject* item, engine::GameObject* level) {
        const auto grounds = level->getComponentsInChildren<GroundTrigger>();
        if (grounds.empty()) return false;
        // The ground's own colliders: its solid box and its trigger.
        const auto groundColliders = grounds.front()->gameObject()->getComponentsInChildren<engine::Collider>();
        // One touching pair is enough, so an item made of several colliders has landed as soon as
        // one of its parts has.
        for (engine::Collider* part : item->getComponentsInChildren<engine::Collider>()) {
            for (engine::Collider* ground : groundColliders) {
                if (engine::PhysicsWorld::get().touching(part, ground)) return true;
            }
        }
        return false;
    }
};

TEST_P(FramingTest, EveryLevelShowsItsWholeVehicleAtHomeAndWhatFallsOffWhereItLands) {
    const engine::Vec2 size = canvas();
    forEachLevel([&](const cinch::LevelCase&, engine::GameObject& placed) {
        const auto home = cinch::placedVehicleScreenBox(size);
        ASSERT_TRUE(home);
        const cinch::Framing framing{*home, size};
        // An empty text means the framing has nothing to object to.
        EXPECT_EQ(framing.problem(), "") << framing.describe();

        engine::GameObject* root = &placed;
        // Gathered once, before the run starts; the same objects are then followed through every
        // step.
        const std::vector<engine::GameObject*> items = load(root);
        UIHomePanel* panel = UIManage::Instance->HomePanel.get();
        panel->BtnOnClick_Go();
        // Each keeps the first finding only, so a failure names the item and, for a covered one,
        // the step where it began.
        std::string covered, unseen;
        // The time limit as a number of fixed steps: steps of 0.02 s would make it 365. The loop
        // normally ends earlier, when the run is lost.
        const long steps = std::lround(7.3 / engine::Time::fixedDeltaTime);
        for (long step = 0; step < steps && !LevelService::Instance()->_isFail; ++step) {
            engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
            const engine::Camera& camera = *engine::Camera::main();
            // Built anew after each frame, because the widgets can move or disappear during the
            // run.
            const engine::ui::CanvasLayout layout(size);
            const auto dial = widgetBox(layout, panel->Time.get(), size);
            const auto countdown = widgetBox(layout, panel->Countdown->gameObject(), size);
            for (engine::GameObject* item : items) {
                const auto box = engine::projectedMeshBox(camera, *item, size);
                // An item without a projected box at this step can neither cover nor be covered,
                // so it is passed over.
                if (!box) continue;
                if (covered.empty() && ((dial && overlaps(*dial, *box)) || (countdown && overlaps(*countdown, *box)))) {
                    covered = item->name() + " under the run display at step " + std::to_string(step);
                }
                // The loop stops once the run is lost, so this can hold only in its last pass: the
                // frame that lost the run. Items still in the air then are not judged.
                if (LevelService::Instance()->_isFail && unseen.empty() && onGround(item, root) &&
                    !inside(*box, size)) {
                    unseen = item->name() + " lands off the screen";
                }
            }
        }
        // Guards the check on landing, which would pass without having looked at anything if the
        // run were never lost.
        EXPECT_TRUE(LevelService::Instance()->_isFail) << "lost without belts";
        EXPECT_EQ(covered, "");
        EXPECT_EQ(unseen, "");
        // The next level opens with the panel in its first layout again.
        panel->OpenPanel();
    });
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, FramingTest, testing::ValuesIn(kPhoneShapes), PhoneShapeName);

}  // namespace
