/*
 * Plays each shipped level headless and compares what its buckles display before the hint, during
 * it and once the run starts. Every test goes through forEachLevel, which places a level, passes
 * its root to the lambda and unloads it afterwards. The lambdas advance the game by fixed frames
 * and read mesh colours, the scene's PairNumbers and physics raycasts. Order matters within a
 * level: ShowBuckTX starts the blinking, and _isStartMove is set only after the hint's colours and
 * numbers have been checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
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
#include "engine/ui/WidgetRect.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BuckleMark.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/TXColor.h"
#include "game/ui/PairNumbers.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

float distance(engine::Color a, engine::Color b) {
    // The largest difference in one channel, not a Euclidean length: (0.9, 0.5, 0.1) and (0.8,
    // 0.5, 0.4) are 0.3 apart. A limit on it therefore bounds every channel at once.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// How far a colour is from grey: the spread of its channels.
float saturation(engine::Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

std::string text(engine::Color c) {
    char out[32];
    std::snprintf(out, sizeof out, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return out;
}

// The shipped levels as a player sees them: before the hint every buckle,
// decoys included, looks alike (the pairing is the puzzle); the hint blinks
// each buckle of the solution, head and marks, in its belt's colour, and the
// pairing numbers tell the same without colour.
class PairingTest : public PhoneShapeTest {
protected:
    // What a buckle shows: its head and its marks (ring, flag, collar).
    static std::vector<engine::MeshRenderer*> looks(BucklesTrigger& buckle) {
        // The head comes first and the marks follow, so a list of one means a buckle without
        // marks.
        std::vector<engine::MeshRenderer*> meshes{buckle.Header->getComponent<engine::MeshRenderer>()};
        for (BuckleMark* mark : buckle.gameObject()->getComponentsInChildren<BuckleMark>()) {
            meshes.push_back(mark->gameObject()->getComponent<engine::MeshRenderer>());
        }
        return meshes;
    }
    static PairNumbers& numbers() {
        PairNumbers* numbers = engine::findObjectOfType<PairNumbers>();
        EXPECT_NE(numbers, nullptr) << "the home panel shows no pairing numbers";
        return *numbers;
    }
};

TEST_P(PairingTest, BeforeTheHintEveryBuckleLooksAlikeAndNoneShowsItsHintColourOrNumber) {
    forEachLevel([](const cinch::LevelCase&, engine::GameObject& root) {
        // One frame passes before anything is read, so the colours and numbers are those of a
        // running level rather than of one just placed.
        engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
        // The first mesh seen sets the reference for the rest of the level. It is local to the
        // lambda, so each level may have its own neutral colour.
        std::optional<engine::Color> neutral;
        for (BucklesTrigger* buckle : root.getComponentsInChildren<BucklesTrigger>()) {
            const std::string name = buckle->gameObject()->name();
            // Two looks are the head and at least one mark.
            EXPECT_GE(looks(*buckle).size(), 2u) << name << " has no target mark";
            for (engine::MeshRenderer* mesh : looks(*buckle)) {
                const engine::Color shown = mesh->drawnColor();
                if (!neutral) neutral = shown;
                EXPECT_LT(distance(shown, *neutral), 0.01f)
                    << name << "/" << mesh->gameObject()->name() << " shows " << text(shown) << ", not "
                    << text(*neutral) << " as every other buckle";
                // A buckle without a hint has no colour to give away, so only the comparison with
                // the neutral colour applies to it.
                if (const TXColor* hint = buckle->Hint()) {
                    EXPECT_GT(distance(shown, hint->Color), 0.2f)
                        << name << "/" << mesh->gameObject()->name() << " shows its hint colour " << text(hint->Color);
                }
            }
            EXPECT_EQ(numbers().NumberOf(*buckle->gameObject()), 0) << name << " shows its number";
        }
        // Guards the dereference below: a level without buckles would leave the optional empty.
        // The ASSERT returns from the lambda only, so the remaining levels are still visited.
        ASSERT_TRUE(neutral);
        EXPECT_LT(saturation(*neutral), 0.1f) << "buckles wear " << text(*neutral);
    });
}

TEST_P(PairingTest, TheHintBlinksEachSolutionBuckleInItsBeltsColourAndShowsItsBeltsNumber) {
    forEachLevel([](const cinch::LevelCase& level, engine::GameObject& root) {
        engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
        LevelService::Instance()->_levelController->ShowBuckTX();
        // The smallest distance each mesh ever had to its belt's colour. A blinking mesh wears
        // that colour only part of the time, so one frame can't tell; distances of 0.6, 0.01 and
        // 0.4 leave 0.01, which passes the 0.02 limit below.
        std::map<const engine::MeshRenderer*, float> closest;
        for (int frame = 0; frame < 60; ++frame) {
            engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
            for (const cinch::Plug& plug : level.solution) {
                engine::GameObject* end = engine::findChildByPath(&root, plug.belt);
                auto* buckle = engine::findChildByPath(&root, plug.buckle)->getComponent<BucklesTrigger>();
                const engine::Color belt = end->getComponent<engine::MeshRenderer>()->color;
                for (engine::MeshRenderer* mesh : looks(*buckle)) {
                    // Only the first sight of a mesh inserts 1, the largest distance there is
                    // between channels of 0 to 1; later frames get the stored value back and can
                    // only lower it.
                    auto [at, fresh] = closest.try_emplace(mesh, 1.0f);
                    at->second = std::min(at->second, distance(mesh->drawnColor(), belt));
                }
            }
        }
        // Collects the buckles the solution uses, so that those left over can be checked as
        // decoys.
        std::set<const BucklesTrigger*> used;
        for (const cinch::Plug& plug : level.solution) {
            engine::GameObject* end = engine::findChildByPath(&root, plug.belt);
            auto* buckle = engine::findChildByPath(&root, plug.buckle)->getComponent<BucklesTrigger>();
            used.insert(buckle);
            const engine::Color belt = end->getComponent<engine::MeshRenderer>()->color;
            for (engine::MeshRenderer* mesh : looks(*buckle)) {
                // The lookup relies on the sampling loop having walked the same plugs and looks:
                // operator[] would insert 0 for an unknown mesh, and that would pass.
                EXPECT_LT(closest[mesh], 0.02f) << plug.buckle << "/" << mesh->gameObject()->name()
                                                << " never blinks in " << text(belt) << ", the colour of " << plug.belt;
            }
            const int number = numbers().NumberOf(*end);
            // Checked before the comparison with the buckle, because two hidden numbers are both 0
            // and would count as equal.
            EXPECT_GT(number, 0) << plug.belt << " shows no number";
            EXPECT_EQ(numbers().NumberOf(*buckle->gameObject()), number)
                << plug.buckle << " shows another number than " << plug.belt;
        }
        for (BucklesTrigger* buckle : root.getComponentsInChildren<BucklesTrigger>()) {
            if (used.contains(buckle)) continue;
            EXPECT_FALSE(buckle->Hint()) << buckle->gameObject()->name() << " takes no belt but has a hint";
            EXPECT_EQ(numbers().NumberOf(*buckle->gameObject()), 0) << "the decoy " << buckle->gameObject()->name();
        }
        // Every badge shown reads on its own: none covers another.
        std::vector<const engine::ui::WidgetRect*> shown;
        const engine::Transform* badges = numbers().transform();
        for (size_t i = 0; i < badges->childCount(); ++i) {
            engine::GameObject* badge = badges->child(i)->gameObject();
            // Inactive badges are not on screen, so their positions don't matter.
            if (badge->activeSelf()) shown.push_back(badge->getComponent<engine::ui::WidgetRect>());
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            // Stopping at i visits each pair once and never compares a badge with itself.
            for (size_t j = 0; j < i; ++j) {
                const engine::Vec2 apart = glm::abs(shown[i]->anchoredPosition - shown[j]->anchoredPosition);
                // Two boxes of one size overlap only when their centres are closer than that size
                // on both axes, so badges side by side or stacked pass. The 1 forgives touching
                // edges: at a size of 60, centres 58 apart on both axes fail and 59 apart pass.
                // Only one badge's size is used, so the check takes both to be equally large.
                EXPECT_FALSE(apart.x < shown[i]->sizeDelta.x - 1 && apart.y < shown[i]->sizeDelta.y - 1)
                    << "two badges cover each other at " << shown[i]->anchoredPosition.x << ","
                    << shown[i]->anchoredPosition.y;
            }
        }
        // The run is watched without badges.
        LevelService::Instance()->_isStartMove = true;
        // The flag alone changes nothing on screen; the numbers get this frame to react to it.
        engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
        for (const cinch::Plug& plug : level.solution) {
            EXPECT_EQ(numbers().NumberOf(*engine::findChildByPath(&root, plug.belt)), 0) << plug.belt << " after Go";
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
            const engine::Vec3 to = flag->transform()->position() - eye;
            engine::RaycastHit hit;
            // The ray reaches no further than the flag's middle, so cargo behind the flag doesn't
            // count as hiding it.
            const bool hidden = engine::PhysicsWorld::get().raycast({eye, glm::normalize(to)}, glm::length(to), hit);
            // The hit is read only when the ray struck something, since a miss has no collider to
            // name.
            EXPECT_FALSE(hidden) << buckle->gameObject()->name() << "'s flag is behind "
                                 << (hidden ? hit.collider->gameObject()->name() : "");
        }
    });
}

// The colours and what hides them do not depend on the screen's shape: one is enough.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, PairingTest, testing::Values(kPhoneShapes[0]), PhoneShapeName);

}  // namespace
