/*
 * Checks on the placed shipped levels that colour alone tells a player which belt goes into which
 * buckle. Each test hands forEachLevel a lambda that walks the buckles of one level: the first
 * compares mark colours with the belts of the solution, the second runs frames to follow the
 * hint's blink, and the third casts a ray from the camera to each ratchet's flag. Colours are
 * compared through distance and saturation, both with small tolerances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/LevelRun.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BuckleMark.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/TXColor.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

float distance(engine::Color a, engine::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// How far a colour is from grey: the spread of its channels.
float saturation(engine::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

std::string text(engine::Color c) {
    char out[32];
    std::snprintf(out, sizeof out, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return out;
}

// The shipped levels as a player sees them before any hint: which buckle
// takes which belt shows in colour, decoys are grey, and the hint's blink
// runs from a grey head to the full hint colour.
class PairingTest : public PhoneShapeTest {};

TEST_P(PairingTest, EveryBuckleOfASolutionWearsItsBeltsColourAndDecoysStayGrey) {
    forEachLevel([](const cinch::LevelCase& level, engine::GameObject& placed) {
        engine::GameObject* root = &placed;
        // Buckles named by the solution; one that is not in here after the loop counts as a decoy.
        std::set<const BucklesTrigger*> used;
        for (const cinch::Plug& plug : level.solution) {
            engine::GameObject* end = engine::findChildByPath(root, plug.belt);
            engine::GameObject* buckleObject = engine::findChildByPath(root, plug.buckle);
            // A failed ASSERT leaves only this lambda, so forEachLevel still unloads the level and
            // goes on to the next.
            ASSERT_TRUE(end && buckleObject);
            const BucklesTrigger* buckle = buckleObject->getComponent<BucklesTrigger>();
            used.insert(buckle);
            const engine::Color belt = end->getComponent<engine::MeshRenderer>()->color;
            for (BuckleMark* mark : buckleObject->getComponentsInChildren<BuckleMark>()) {
                const engine::Color shown = mark->gameObject()->getComponent<engine::MeshRenderer>()->color;
                EXPECT_LT(distance(shown, belt), 0.01f) << plug.buckle << " shows " << text(shown) << " for "
                                                        << plug.belt << " in " << text(belt);
            }
        }
        for (BucklesTrigger* buckle : root->getComponentsInChildren<BucklesTrigger>()) {
            const auto marks = buckle->gameObject()->getComponentsInChildren<BuckleMark>();
            // This also guards the loop above, which would pass without a single comparison for a
            // used buckle that has no marks.
            EXPECT_FALSE(marks.empty()) << buckle->gameObject()->name() << " shows no colour at all";
            if (used.contains(buckle)) continue;
            EXPECT_FALSE(buckle->TX) << buckle->gameObject()->name() << " takes no belt but has a hint";
            for (BuckleMark* mark : marks) {
                EXPECT_LT(saturation(mark->gameObject()->getComponent<engine::MeshRenderer>()->color), 0.1f)
                    << "the decoy " << buckle->gameObject()->name() << " is coloured";
            }
        }
    });
}

TEST_P(PairingTest, TheHintBlinksEachHeadFromGreyToTheFullHintColour) {
    forEachLevel([](const cinch::LevelCase&, engine::GameObject& root) {
        for (BucklesTrigger* buckle : root.getComponentsInChildren<BucklesTrigger>()) {
            if (!buckle->TX) continue;
            engine::MeshRenderer* head = buckle->Header->getComponent<engine::MeshRenderer>();
            const engine::Color hint = buckle->TX->getComponent<TXColor>()->Color;
            // Measured before the blink starts, since this is the colour it sets out from.
            EXPECT_LT(saturation(head->drawnColor()), 0.1f)
                << buckle->gameObject()->name() << ": a coloured head blinks through another hue";
            buckle->ChangeColor();
            // The hint colour may show only for a moment, so the nearest of 60 frames counts, 1.2
            // s at 0.02 s each. The start value 1 is the largest distance two colours with
            // channels from 0 to 1 can have.
            float closest = 1;
            for (int frame = 0; frame < 60; ++frame) {
                engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
                closest = std::min(closest, distance(head->drawnColor(), hint));
            }
            // The frames sample the blink and may miss its exact peak, hence a small tolerance
            // instead of equality.
            EXPECT_LT(closest, 0.02f) << buckle->gameObject()->name() << " never shows " << text(hint);
        }
    });
}

TEST_P(PairingTest, EveryRatchetsFlagShowsOverTheCargo) {
    forEachLevel([](const cinch::LevelCase&, engine::GameObject& root) {
        const engine::Camera& camera = *engine::Camera::main();
        for (BucklesTrigger* buckle : root.getComponentsInChildren<BucklesTrigger>()) {
            engine::GameObject* flag = engine::findChildByPath(buckle->gameObject(), "Flag");
            if (!flag) continue;  // a seat buckle
            // Nothing solid between the camera and the flag's middle.
            const engine::Vec3 eye = camera.transform()->position();
            // Left unnormalised because its length also limits the ray: with a flag 10 units away,
            // a crate at 6 hides it and one at 12 does not count.
            const engine::Vec3 to = flag->transform()->position() - eye;
            engine::RaycastHit hit;
            const bool hidden = engine::PhysicsWorld::get().raycast({eye, glm::normalize(to)}, glm::length(to), hit);
            // `hit` is read for the message only when the ray struck something, as there is no
            // collider to name otherwise.
            EXPECT_FALSE(hidden) << buckle->gameObject()->name() << "'s flag is behind "
                                 << (hidden ? hit.collider->gameObject()->name() : "");
        }
    });
}

// The colours and what hides them do not depend on the screen's shape: one is enough.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, PairingTest, testing::Values(kPhoneShapes[0]), PhoneShapeName);

}  // namespace
