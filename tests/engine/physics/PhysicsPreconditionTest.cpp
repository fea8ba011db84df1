// A caller that breaks a physics precondition is a bug: a build with
// assertions (Debug, the sanitizer pass) stops at the body, shape or rope
// that was defined wrong, not at a NaN pose many steps later. A file's values
// are refused when it is read (RangedFieldsTest), so they never get this far.
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {
namespace {

using namespace engine;

// NaN compares false with every number, so a check written as "x < 0" would let it pass. These
// cases show that the preconditions catch it as well.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PhysicsPreconditionTest : public PhysicsFixture {};

// A rope from a solver's object to a free end 1 m away.
Rope* rope() {
    // Runs no frame, so a caller can still change a field of the rope or its solver before the
    // first step uses it. The belt hangs below the solver's object, and the cases reach that
    // solver through solver().
    GameObject* solver = GameObject::create("Solver");
    solver->addComponent<RopeSolver>();
    GameObject* end = GameObject::create("End", solver->transform());
    end->transform()->setPosition(Vec3(1, 0, 0));
    GameObject* belt = GameObject::create("Belt", solver->transform());
    auto* r = belt->addComponent<Rope>();
    r->anchor = solver->transform();
    r->freeEnd = end->transform();
    return r;
}

// Leaves isKinematic and mass at their defaults and returns the body, from which a case gets back
// to the object through gameObject().
Rigidbody* dynamicBox() {
    GameObject* o = GameObject::create("Box");
    o->addComponent<BoxCollider>();
    return o->addComponent<Rigidbody>();
}

TEST_F(PhysicsPreconditionTest, BrokenPreconditionsStopAtTheCall) {
#ifdef NDEBUG
    // Without assertions the bad calls would simply return, and each EXPECT_DEATH would fail for
    // want of a death. The skip also leaves the test function at once.
    GTEST_SKIP() << "assertions are off in this build";
#endif
    // In this style the child process starts the test program afresh and runs this test up to the
    // death statement, instead of going on from a bare fork, which is risky once other threads
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Bad values in plain fields are noticed only when a frame uses them, so those cases end with
    // a step. Calls such as movePosition check their argument themselves and need none.
    const auto step = [] { Runtime::get().runFrame(0.02); };
    // Each row has a label for failure output, the code that must die and a pattern to find in
    // what it prints to stderr. The "added twice" rows need just one explicit add, because adding
    // the component has already registered it with the world.
    const struct {
        const char* call;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"box of size -1", [&] { box("Box", Vec3(0), Vec3(1, -1, 1)); step(); }, "a box's size is finite"},
        {"sphere of radius NaN",
         [&] {
             GameObject::create()->addComponent<SphereCollider>()->radius = kNaN;
             step();
         },
         "a sphere's radius"},
        {"capsule along axis 3",
         [&] {
             GameObject::create()->addComponent<CapsuleCollider>()->direction = 3;
             step();
         },
         "a capsule's direction is 0"},
        {"friction -0.5",
         [&] {
             box("Box", Vec3(0), Vec3(1))->getComponent<BoxCollider>()->friction = -0.5f;
             step();
         },
         "friction, restitution and pointer reach are never negative"},
        {"mass NaN", [&] { dynamicBox()->mass = kNaN; step(); }, "a mass is a number of kilograms"},
        {"drag -1", [&] { dynamicBox()->drag = -1; step(); }, "a drag is a finite, non-negative share"},
        {"movePosition(NaN)", [] { dynamicBox()->movePosition(Vec3(kNaN)); }, "a finite position"},
        {"moveRotation(zero)", [] { dynamicBox()->moveRotation(Quat(0, 0, 0, 0)); }, "not a zero quaternion"},
        {"setVelocity(inf)",
         [] { dynamicBox()->setVelocity(Vec3(std::numeric_limits<float>::infinity(), 0, 0)); },
         "a velocity is finite"},
        {"addForce(NaN)", [] { dynamicBox()->addForce(Vec3(0, kNaN, 0)); }, "a force is finite"},
        {"setGravity(NaN)", [] { PhysicsWorld::get().setGravity(Vec3(kNaN)); }, "gravity is a finite acceleration"},
        {"raycast of length -1",
         [] {
             RaycastHit hit;
             PhysicsWorld::get().raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, -1, hit);
         },
         "a finite, non-negative distance"},
        {"cone span -10",
         [&] {
             Rigidbody* b = dynamicBox();
             b->gameObject()->addComponent<ConeTwistJoint>()->swingSpan1 = -10;
             step();
         },
         "spans are finite, non-negative angles"},
        {"Rigidbody added twice", [] { PhysicsWorld::get().addRigidbody(dynamicBox()); }, "added once"},
        {"Collider added twice",
         [&] { PhysicsWorld::get().addCollider(box("Box", Vec3(0), Vec3(1))->getComponent<BoxCollider>()); },
         "added once"},
        {"Rope added twice", [] { PhysicsWorld::get().addRope(rope()); }, "added once"},
        {"rope of 0 segments", [&] { rope()->segmentCount = 0; step(); }, "at least one segment"},
        {"rope of radius 0", [&] { rope()->radius = 0; step(); }, "a rope's radius is a finite, positive length"},
        {"rope of length -1", [&] { rope()->length = -1; step(); }, "a rope's length is finite"},
        {"rope solver of 0 iterations",
         [&] {
             // The bad value belongs to the solver and not to the rope, so it is set through the
             // rope's link to it.
             rope()->solver()->iterations = 0;
             step();
         },
         "at least one iteration"},
        {"chain stepped back in time",
         [] {
             // A RopeChain is driven directly here, without a Rope component or a frame, so the
             // check under test is the chain's own. It is laid properly first, which leaves the
             // negative time as the only thing wrong.
             RopeChain chain;
             chain.lay(Vec3(0), Vec3(1, 0, 0), 4, 1);
             chain.step(-0.02f, Vec3(0, -9.81f, 0), Vec3(0), Vec3(0), Vec3(1, 0, 0), Vec3(1, 0, 0), {});
         },
         "a step lasts a finite, non-negative time"},
        {"chain friction 2",
         [] {
             RopeChain chain;
             chain.lay(Vec3(0), Vec3(1, 0, 0), 4, 1);
             // Just this value is out of range. The step's time is valid, so the friction check is
             // the one that has to stop it.
             chain.friction = 2;
             chain.step(0.02f, Vec3(0, -9.81f, 0), Vec3(0), Vec3(0), Vec3(1, 0, 0), Vec3(1, 0, 0), {});
         },
         "its friction a share from 0 to 1"},
        {"straightPieces(tolerance -1)",
         [] {
             const Vec3 points[] = {Vec3(0), Vec3(1, 0, 0)};
             straightPieces(points, -1);
         },
         "a tolerance is a non-negative distance"},
    };
    for (const auto& c : cases) {
        // The statement runs in a child process, so neither the abort nor the objects it made
        // affect the following cases. The pattern needs to match only part of the output.
        EXPECT_DEATH(c.make(), c.says) << c.call;
    }
}

// The counterpart of the test above: values exactly on a bound must pass. All are set up in one
// scene and go through the same frame, where a check that is too strict by one comparison, such as
// "> 0" for ">= 0", would abort a build with assertions.
TEST_F(PhysicsPreconditionTest, TheLimitsThemselvesAreAllowed) {
    GameObject* flat = box("Flat", Vec3(0), Vec3(2, 0, 2));
    flat->getComponent<BoxCollider>()->friction = 0;
    auto* point = GameObject::create("Point")->addComponent<SphereCollider>();
    point->radius = 0;
    auto* pin = GameObject::create("Pin")->addComponent<CapsuleCollider>();
    pin->direction = 2;
    pin->height = 0;
    Rigidbody* free = dynamicBox();
    free->drag = 0;
    free->gameObject()->addComponent<ConeTwistJoint>()->twistSpan = 0;
    Rope* laid = rope();
    // One segment is the least a rope may have and still gives two points, one at each end, as
    // checked below.
    laid->segmentCount = 1;
    laid->length = 0;  // the distance between its ends
    laid->solver()->iterations = 1;
    Runtime::get().runFrame(0.02);
    RaycastHit hit;
    // A ray of length 0 is a legal question. From y = 5, well away from the shapes around the
    // origin, its answer is no hit.
    EXPECT_FALSE(PhysicsWorld::get().raycast(Ray{Vec3(0, 5, 0), Vec3(0, 1, 0)}, 0, hit));
    EXPECT_EQ(laid->points().size(), 2u);
    // Passing the assertions is not enough: a zero drag or span that led to a division by zero
    // could still show up as a NaN or infinite pose.
    EXPECT_TRUE(std::isfinite(free->position().y));
}

}  // namespace
}  // namespace physics_test
