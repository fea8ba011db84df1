/*
 * Measures how straps, hooks and cargo behave in loaded levels and prints the numbers for a person
 * to read. Every test sets a 1080 by 1920 screen, sets up the game, reads level cases by number
 * and loads them through a LevelRun, then makes some drags and inspects the scene under the
 * level's root object. Assertions cover only loading and drags, so an odd distance or a lost run
 * shows in the output and fails nothing. Tests that play several runs in a row unload each level
 * before loading the next. The environment variable DIAG_LEVELS chooses the levels in some of the
 * tests.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rope.h"
#include "game/gameplay/LevelService.h"
#include "game/host/DesktopHostSettings.h"

using namespace engine;
// Signed distance from the world point p to the surface of the box: positive outside, negative
// inside. The point is turned into the box's own axes, where a comparison with the half extents is
// enough. With half extents of 1, a local point (2, 0, 0) gives 1 and (0.5, 0, 0) gives -0.5.
static float boxDist(const BoxCollider* box, Vec3 p) {
    std::vector<ColliderShape> shapes; box->describeShape(shapes);
    const ColliderShape& s = shapes[0];
    Transform* t = box->transform();
    Vec3 origin = t->position(); Quat q = t->rotation();
    // Only the transform's position and rotation are applied, so the shape's offset and half
    // extents are used at the size describeShape reports them.
    Vec3 c = origin + q * s.local.position; Quat qq = q * s.local.rotation;
    Vec3 l = glm::inverse(qq) * (p - c);
    Vec3 e = s.halfExtents;
    Vec3 d = glm::abs(l) - e;
    // At most one of the two terms differs from zero: outside counts only the axes on which the
    // point is beyond a face, inside is the depth to the nearest face when it is beyond none.
    float outside = glm::length(glm::max(d, Vec3(0)));
    float inside = std::min(std::max(d.x, std::max(d.y, d.z)), 0.0f);
    return outside + inside;
}

// Looks at the plugged straps twice: at rest, for the gap between each rope's pieces and the
// cargo, and then over the first five steps of the drive, for cargo that shifts on the truck.
TEST(ZzDiag, Straps) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    const char* env = std::getenv("DIAG_LEVELS");
    std::vector<int> want{6,12,20,1};
    // Reads a comma-separated list: atoi stops at the comma, then the pointer moves past it.
    // "6,12" gives 6 and 12, a trailing comma adds nothing, and an entry without digits counts as
    // 0.
    if (env) { want.clear(); for (const char* p = env; *p;) { want.push_back(std::atoi(p)); while (*p && *p != ',') ++p; if (*p) ++p; } }
    auto cases = cinch::LevelCase::readList(want, err);
    for (auto& c : cases) {
        cinch::LevelRun run(c);
        std::string problem;
        ASSERT_TRUE(run.load(problem)) << problem;
        for (auto& p : c.solution) ASSERT_TRUE(run.plug(p, problem)) << problem;
        GameObject* level = LevelService::Instance()->CurLevelGo();
        std::printf("== %s\n", c.name.c_str());
        std::vector<BoxCollider*> cargo;
        for (auto* b : level->getComponentsInChildren<BoxCollider>()) if (b->compareTag("Objects")) cargo.push_back(b);
        for (auto* m : level->getComponentsInChildren<MeshCollider>()) {
            // The pieces are described relative to the collider's frame(), not to its own
            // transform, so the frame's pose is what takes them to world space below.
            std::vector<ColliderShape> caps; m->describeShape(caps);
            Transform* f = m->frame();
            Rigidbody* home = m->attachedRigidbody();
            std::printf(" rope %s: body=%s pieces=%zu\n", m->gameObject()->name().c_str(), home ? home->gameObject()->name().c_str() : "(own)", caps.size());
            for (auto* b : cargo) {
                float best = 1e9; int at = -1;
                for (size_t i = 0; i < caps.size(); ++i) {
                    const auto& s = caps[i];
                    Vec3 c = f->position() + f->rotation() * s.local.position;
                    Vec3 ax = f->rotation() * (s.local.rotation * Vec3(0,1,0));
                    // Samples 21 points along the piece's axis, its local y, from one end (k = 0)
                    // through the middle (k = 10) to the other (k = 20). Taking off the radius
                    // turns the distance from the axis into one from the surface. With a half
                    // height of 0.1 the samples lie 0.01 apart, so the true gap can be slightly
                    // smaller than the one found.
                    for (int k = 0; k <= 20; ++k) {
                        Vec3 p = c + ax * (s.halfHeight * (2.0f * k / 20 - 1));
                        float d = boxDist(b, p) - s.radius;
                        if (d < best) { best = d; at = int(i); }
                    }
                }
                // Only pairs closer than 5 cm are listed; a negative gap means that the rope piece
                // reaches into the box.
                if (best < 0.05f) std::printf("   vs %s: gap %.3f m (piece %d)%s\n", b->gameObject()->name().c_str(), best, at, b->attachedRigidbody() && b->attachedRigidbody()->isSleeping() ? " [asleep]" : "");
            }
        }
        // The cargo's places have to be noted before StartMove, as they are the zero point for the
        // shifts printed below.
        std::vector<std::pair<Rigidbody*, Vec3>> start;
        for (auto* rb : level->getComponentsInChildren<Rigidbody>()) if (rb->gameObject()->compareTag("Objects")) start.push_back({rb, rb->position()});
        LevelService::Instance()->StartMove();
        Transform* truck = nullptr;
        // The truck is taken to be the first kinematic body not tagged "Belt", since hooks carry
        // that tag.
        for (auto* rb : level->getComponentsInChildren<Rigidbody>()) if (rb->isKinematic && !rb->gameObject()->compareTag("Belt")) { truck = rb->transform(); break; }
        Vec3 truck0 = truck->position();
        for (int i = 0; i < 5; ++i) {
            Runtime::get().runFrame(0.02);
            Vec3 dt = truck->position() - truck0;
            for (auto& [rb, p0] : start) {
                // Takes the truck's own travel out, leaving the slip. If the truck went 0.10 along
                // x and the crate 0.07, d.x is -0.03, which is over the 0.02 limit and gets
                // printed. A turn of the truck is not taken out.
                Vec3 d = rb->position() - p0 - dt;
                if (glm::length(d) > 0.02f) std::printf("   step %d %s rel move %.3f %.3f %.3f\n", i+1, rb->gameObject()->name().c_str(), d.x, d.y, d.z);
            }
        }
        cinch::LevelRun::unload();
    }
}

// Makes the same first drag of level 1 in two manners, on a freshly loaded level each time, and
// compares how far the crate is pushed.
TEST(ZzDiag, HeldEnd) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    auto cases = cinch::LevelCase::readList({1}, err);
    for (auto how : {cinch::LevelRun::Drag::Straight, cinch::LevelRun::Drag::Flick}) {
        cinch::LevelRun run(cases[0]);
        std::string problem;
        ASSERT_TRUE(run.load(problem)) << problem;
        GameObject* level = LevelService::Instance()->CurLevelGo();
        Rigidbody* crate = nullptr;
        for (auto* rb : level->getComponentsInChildren<Rigidbody>()) if (rb->gameObject()->compareTag("Objects")) crate = rb;
        Vec3 p0 = crate->position();
        // The result is printed rather than asserted, so the crate's movement is still reported
        // when the drag fails.
        bool ok = run.plug(cases[0].solution[0], problem, how);
        std::printf("drag %d: plugged=%d (%s) crate moved %.3f m, pos now %.3f %.3f %.3f\n", int(how), ok, problem.c_str(), glm::length(crate->position() - p0), crate->position().x - p0.x, crate->position().y - p0.y, crate->position().z - p0.z);
        // 50 frames of 0.02 s make the one second named in the output. The distance is again taken
        // from p0, so it includes what the drag itself did.
        for (int i = 0; i < 50; ++i) Runtime::get().runFrame(0.02);
        std::printf("  after 1 s: moved %.3f m\n", glm::length(crate->position() - p0));
        cinch::LevelRun::unload();
    }
}

// Plays one level to its outcome, then lists what each cargo collider is touching at that point.
// DIAG_LEVELS gives a single level here, as atoi stops at the first comma: "12,20" means 12.
TEST(ZzDiag, Touching) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    const char* env = std::getenv("DIAG_LEVELS");
    auto cases = cinch::LevelCase::readList({env ? std::atoi(env) : 20}, err);
    cinch::LevelRun run(cases[0]);
    std::string problem;
    ASSERT_TRUE(run.load(problem)) << problem;
    for (auto& p : cases[0].solution) ASSERT_TRUE(run.plug(p, problem)) << problem;
    auto r = run.go();
    std::printf("won=%d lost=%d\n", r.won, r.lost);
    GameObject* level = LevelService::Instance()->CurLevelGo();
    auto all = level->getComponentsInChildren<Collider>();
    for (auto* c : all) {
        if (!c->compareTag("Objects")) continue;
        std::printf("%s at %.2f %.2f %.2f touches:", c->gameObject()->name().c_str(), c->transform()->position().x, c->transform()->position().y, c->transform()->position().z);
        // Two touching pieces of cargo are asked about both ways, once in each one's row. The
        // parent's name is printed too, to tell apart colliders that share a name.
        for (auto* o : all) if (o != c && PhysicsWorld::get().touching(c, o)) std::printf(" %s/%s", o->transform()->parent()->gameObject()->name().c_str(), o->gameObject()->name().c_str());
        std::printf("\n");
    }
}

// Checks whether a hook keeps its place on the truck during the first four steps of the drive.
TEST(ZzDiag, Lag) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    auto cases = cinch::LevelCase::readList({1, 21}, err);
    for (auto& c : cases) {
    cinch::LevelRun run(c);
    std::string problem;
    ASSERT_TRUE(run.load(problem)) << problem;
    for (auto& p : c.solution) ASSERT_TRUE(run.plug(p, problem)) << problem;
    GameObject* level = LevelService::Instance()->CurLevelGo();
    Rigidbody* truck = nullptr; Rigidbody* hook = nullptr;
    for (auto* rb : level->getComponentsInChildren<Rigidbody>()) {
        // The last body tagged "Belt" ends up as the hook, while the truck is the first match that
        // is kinematic, on layer 0 and not cargo.
        if (rb->gameObject()->compareTag("Belt")) hook = rb;
        else if (rb->isKinematic && !truck && !rb->gameObject()->compareTag("Objects") && rb->gameObject()->layer()==0) truck = rb;
    }
    // This early way out has to unload the level itself, because continue skips the call at the
    // end of the round.
    if (!truck) { std::printf("no truck body\n"); cinch::LevelRun::unload(); continue; }
    Vec3 off = hook->position() - truck->position();
    LevelService::Instance()->StartMove();
    for (int i = 0; i < 4; ++i) {
        Runtime::get().runFrame(0.02);
        // Zero means the hook moved exactly with the truck. If the truck went 0.04 along x and the
        // hook 0.03, d.x is -0.01. The last number printed is the same x difference taken from the
        // transforms, which shows whether they agree with the bodies.
        Vec3 d = hook->position() - truck->position() - off;
        std::printf("step %d: hook body off its place on the truck by %.3f %.3f %.3f (transform %.3f)\n", i+1, d.x, d.y, d.z, hook->transform()->position().x - truck->transform()->position().x - off.x);
    }
    cinch::LevelRun::unload();
    }
}

// After the first drag of level 4, casts a ray from the camera through the hook's place on the
// screen and prints which collider it meets, with the position of "RailNear" for comparison.
TEST(ZzDiag, Press) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    auto cases = cinch::LevelCase::readList({4}, err);
    cinch::LevelRun run(cases[0]);
    std::string problem;
    ASSERT_TRUE(run.load(problem)) << problem;
    ASSERT_TRUE(run.plug(cases[0].solution[0], problem, cinch::LevelRun::Drag::Straight)) << problem;
    GameObject* level = LevelService::Instance()->CurLevelGo();
    GameObject* hook = engine::findChildByPath(level, cases[0].solution[0].belt);
    Camera* cam = Camera::main();
    Vec3 p = hook->transform()->position();
    std::printf("hook at %.3f %.3f %.3f cam at %.3f %.3f %.3f\n", p.x, p.y, p.z, cam->transform()->position().x, cam->transform()->position().y, cam->transform()->position().z);
    RaycastHit hit;
    Vec3 sp = cam->worldToScreenPoint(p);
    PhysicsWorld::get().raycast(cam->screenPointToRay(Vec2(sp)), 500, hit);
    std::printf("hit %s at %.3f %.3f %.3f\n", hit.collider->gameObject()->name().c_str(), hit.point.x, hit.point.y, hit.point.z);
    for (auto* c : level->getComponentsInChildren<BoxCollider>()) if (c->gameObject()->name()=="RailNear") { Vec3 q=c->transform()->position(); std::printf("rail at %.3f %.3f %.3f\n", q.x,q.y,q.z);} 
}

// Prints each rope's points in the axes of its frame, so the shape reads the same wherever the
// truck stands, along with the nearest cargo box. The distance is from the point itself; no rope
// radius is taken off, unlike in Straps.
TEST(ZzDiag, RopeShape) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    const char* env = std::getenv("DIAG_LEVELS");
    auto cases = cinch::LevelCase::readList({env ? std::atoi(env) : 2}, err);
    cinch::LevelRun run(cases[0]);
    std::string problem;
    ASSERT_TRUE(run.load(problem)) << problem;
    for (auto& p : cases[0].solution) ASSERT_TRUE(run.plug(p, problem)) << problem;
    GameObject* level = LevelService::Instance()->CurLevelGo();
    std::vector<BoxCollider*> cargo;
    for (auto* b : level->getComponentsInChildren<BoxCollider>()) if (b->compareTag("Objects")) cargo.push_back(b);
    for (auto* r : level->getComponentsInChildren<Rope>()) {
        std::printf("rope %s length %.2f\n", r->gameObject()->name().c_str(), r->restLength());
        Transform* truck = r->frame();
        for (auto& p : r->points()) {
            Vec3 l = glm::inverse(truck->rotation()) * (p - truck->position());
            float best = 1e9; std::string who;
            for (auto* b : cargo) { float d = boxDist(b, p); if (d < best) { best = d; who = b->gameObject()->name(); } }
            std::printf("  local %.3f %.3f %.3f  nearest %s %.3f\n", l.x, l.y, l.z, who.c_str(), best);
        }
    }
}

// Plugs a fixed hook and ratchet on level 2 instead of following the listed solution, then shows
// how the rope lies around the barrel and how the run ends.
TEST(ZzDiag, Decoy) {
    Screen::setSize(1080, 1920);
    cinch::setUpGame(true, DesktopHostSettings{});
    std::string err;
    auto cases = cinch::LevelCase::readList({2}, err);
    cinch::LevelRun run(cases[0]);
    std::string problem;
    ASSERT_TRUE(run.load(problem)) << problem;
    ASSERT_TRUE(run.plug({"Flatbed/Strap1/Hook", "Flatbed/Ratchet1"}, problem)) << problem;
    GameObject* level = LevelService::Instance()->CurLevelGo();
    Rigidbody* barrel = nullptr;
    for (auto* rb : level->getComponentsInChildren<Rigidbody>()) if (rb->gameObject()->compareTag("Objects")) barrel = rb;
    for (auto* r : level->getComponentsInChildren<Rope>()) {
        Transform* truck = r->frame();
        // The barrel's centre is put in the same axes as the rope points below, so the printed
        // coordinates can be compared directly.
        Vec3 c = glm::inverse(truck->rotation()) * (barrel->position() - truck->position());
        std::printf("barrel local %.3f %.3f %.3f\n", c.x, c.y, c.z);
        for (auto& p : r->points()) {
            Vec3 l = glm::inverse(truck->rotation()) * (p - truck->position());
            std::printf("  local %.3f %.3f %.3f\n", l.x, l.y, l.z);
        }
    }
    // The run comes last because it sets the truck going, and the shape above is meant to be the
    // one before the drive.
    auto res = run.go();
    std::printf("won %d lost %d\n", res.won, res.lost);
}
