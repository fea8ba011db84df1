// One heavy level-like run (three seated ragdolls of nine bodies, four belts,
// ten cargo boxes, a car driving at 10 m/s that stops dead after 5 s), 350
// steps of 0.02 s per iteration: built through our components, and built
// with plain Bullet calls on the same bodies, joints, shapes, substeps and
// rope solver (the belts' pieces and cables made by the same rules), without
// scene objects, components or events. The loose cargo thrown about at the
// start makes the run chaotic: the two sides are only comparable while they
// simulate the same scene, so every setting that shapes the run (joint
// limits, damping, the belts laid before the car drives off, the number of
// steps) is the same on both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/CableConstraint.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeChain.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::Vec3;

// Both benchmarks divide by this in their counters. 350 steps of 0.02 s are 7 s of game time: 50
// steps of belt laying, one step of release, 249 driven steps (51 to 299, which is 49.8 m at 10
// m/s) and 50 steps after the stop.
constexpr int kSteps = 350;
constexpr int kFreezeStep = 50;  // belts laid: colliders made, dummies released
// The car drives off a step later: belts made in the step the car starts
// would be cleared against the bodies where they were before it moved.
constexpr int kDriveStep = kFreezeStep + 1;
constexpr int kStopStep = 300;  // dead stop
// Used for the car's travel on both sides and for all stepping of the plain side. The engine side
// hands its frames engine::Time::fixedDeltaTime instead.
constexpr float kDt = 0.02f;
// A Rigidbody's default angular drag, given to the plain bodies too.
constexpr float kAngularDrag = 0.05f;

// ---- the scene, as plain numbers ------------------------------------------

struct BodySpec {
    // Holds half sizes: half extents for a box, and for a capsule half of the straight part
    // without its caps.
    engine::ColliderShape shape;
    // Where the body starts, unrotated, with the car at z = 0. The plain side therefore uses the
    // same numbers as the body's place within the car.
    Vec3 position;
    float mass;   // 0: part of the car
    // The loops below read only the sign: parts from 0 up are held kinematic until kFreezeStep and
    // then released.
    int ragdoll;  // -1: not a ragdoll part
};
// body and to are indices into Scene::bodies. Anchor and axis are given in the frame of body, not
// of to; the frame in the other body is worked out from the two starting poses.
struct JointSpec {
    int body, to;
    Vec3 anchor, axis;
    // True gives a hinge limited to -10 to 120 degrees (the knees), false a cone twist joint.
    bool hinge;
};
// A length greater than the distance between the two ends is slack for the belt to lie over what
// is under it.
struct RopeSpec {
    Vec3 anchor, end;
    float length;
};
// The order of bodies is part of the data: joints refer to it by index, and both benchmarks keep
// their own arrays in the same order. Add bodies before the joints that name them.
struct Scene {
    std::vector<BodySpec> bodies;
    std::vector<JointSpec> joints;
    std::vector<RopeSpec> ropes;
};

// Takes the full size and stores half of it, so the 0.3 m cargo box has half extents of 0.15.
engine::ColliderShape boxShape(Vec3 size) {
    engine::ColliderShape s;
    s.kind = engine::ColliderShape::Kind::Box;
    s.halfExtents = size * 0.5f;
    return s;
}
// The height is the overall one, caps included, and must be at least twice the radius. The pelvis,
// 0.34 high with radius 0.1, keeps a half height of 0.17 - 0.1 = 0.07. The axis is 0 for x, 1 for
// y, 2 for z.
engine::ColliderShape capsuleShape(float radius, float height, int axis) {
    engine::ColliderShape s;
    s.kind = engine::ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.halfHeight = height * 0.5f - radius;
    s.axis = axis;
    return s;
}
engine::ColliderShape sphereShape(float radius) {
    engine::ColliderShape s;
    s.kind = engine::ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

// Builds 44 bodies (the car floor, three times two seat boxes and nine dummy parts, ten cargo
// boxes), 24 joints and 4 belts. Nothing in it is random, so both benchmarks start from the same
// numbers.
Scene levelScene() {
    Scene scene;
    // Returns the index of the new body, which the joints below use to name their two ends.
    auto add = [&](const engine::ColliderShape& shape, Vec3 at, float mass, int ragdoll) {
        scene.bodies.push_back({shape, at, mass, ragdoll});
        return int(scene.bodies.size()) - 1;
    };
    add(boxShape({2.4f, 0.1f, 6}), {0, 0.45f, 0}, 0, -1);
    for (int r = 0; r < 3; ++r) {
        const float x = -0.8f + 0.8f * float(r);
        add(boxShape({0.6f, 0.4f, 0.5f}), {x, 0.7f, -0.5f}, 0, -1);
        add(boxShape({0.6f, 0.9f, 0.1f}), {x, 1.25f, -0.8f}, 0, -1);
        const int pelvis = add(capsuleShape(0.1f, 0.34f, 0), {x, 1.0f, -0.55f}, 10, r);
        const int torso = add(capsuleShape(0.12f, 0.5f, 1), {x, 1.36f, -0.6f}, 20, r);
        const int head = add(sphereShape(0.1f), {x, 1.73f, -0.6f}, 5, r);
        // The anchor is the torso's lower tip: 0.25 below its centre at 1.36, so at a height of
        // 1.11. The axis is the one the joint twists about.
        scene.joints.push_back({torso, pelvis, {0, -0.25f, 0}, {0, 1, 0}, false});
        scene.joints.push_back({head, torso, {0, -0.11f, 0}, {0, 1, 0}, false});
        for (float side : {-1.0f, 1.0f}) {
            const int thigh = add(capsuleShape(0.07f, 0.45f, 2), {x + 0.1f * side, 0.97f, -0.33f}, 7, r);
            scene.joints.push_back({thigh, pelvis, {0, 0, -0.225f}, {0, 0, 1}, false});
            const int shin = add(capsuleShape(0.06f, 0.45f, 1), {x + 0.1f * side, 0.735f, -0.08f}, 4, r);
            // The knee: 0.225 above the shin's centre at 0.735 is 0.96, close to the thigh's
            // height of 0.97, and the hinge turns about x so that the shin swings forwards and
            // back.
            scene.joints.push_back({shin, thigh, {0, 0.225f, 0}, {1, 0, 0}, true});
            const int arm = add(capsuleShape(0.05f, 0.35f, 1), {x + 0.21f * side, 1.42f, -0.6f}, 2.5f, r);
            scene.joints.push_back({arm, torso, {0, 0.175f, 0}, {0, 1, 0}, false});
        }
        // A lap belt: the ends are 0.64 m apart across the seat and 0.28 m in height, about 0.7 m
        // in a straight line, so a length of 0.8 leaves roughly 0.1 m of slack.
        scene.ropes.push_back({{x - 0.32f, 0.92f, -0.42f}, {x + 0.32f, 1.2f, -0.42f}, 0.8f});
    }
    scene.ropes.push_back({{0.5f, 0.56f, 0.9f}, {0.5f, 0.56f, 2.1f}, 1.5f});  // over the cargo
    for (int i = 0; i < 10; ++i) {
        const int row = i / 5, column = i % 5;
        // Two rows of five. The floor's top is at 0.5 and a box reaches 0.15 below its centre, so
        // at 0.655 the boxes start 5 mm above the floor and drop onto it.
        add(boxShape({0.3f, 0.3f, 0.3f}), {-0.8f + 0.4f * float(column), 0.655f, 1.2f + 0.6f * float(row)}, 5, -1);
    }
    return scene;
}

// ---- through our layer -----------------------------------------------------

class CarDrive : public engine::Component {
public:
    float speed = 0;
    // Moves the car by speed * kDt, 0.2 m in a step at 10 m/s. The plain side adds the same amount
    // to carZ, so change both together.
    void onFixedUpdate() override { transform()->translate(Vec3(0, 0, speed * kDt), engine::Space::World); }
};

// Builds the scene from levelScene() with the clock paused, then times kSteps frames of the
// runtime. The three step constants switch the phases before the frame of that step is run, as in
// the plain version.
void BM_LevelRunEngine(benchmark::State& state) {
    const Scene layout = levelScene();
    // Each run starts as a fresh process would; the last one's context goes
    // and the next one's world is built while the clock is paused.
    std::optional<engine::EngineContext> run;
    for (auto _ : state) {
        state.PauseTiming();
        run.reset();
        run.emplace();
        engine::PhysicsWorld::get();
        engine::GameObject* ground = engine::GameObject::create("Ground");
        ground->transform()->setPosition({0, -0.5f, 0});
        // Size is the full size here, so the ground's top is at y = 0. The plain side makes the
        // same box from half extents of 200, 0.5 and 200.
        ground->addComponent<engine::BoxCollider>()->size = {400, 1, 400};
        engine::GameObject* car = engine::GameObject::create("Car");
        auto* drive = car->addComponent<CarDrive>();
        auto* solver = car->addComponent<engine::RopeSolver>();
        std::vector<engine::GameObject*> objects;
        std::vector<engine::Rigidbody*> ragdollParts;
        for (const BodySpec& b : layout.bodies) {
            engine::GameObject* o = engine::GameObject::create("Part", car->transform());
            o->transform()->setPosition(b.position);
            const engine::ColliderShape& s = b.shape;
            if (s.kind == engine::ColliderShape::Kind::Box) {
                o->addComponent<engine::BoxCollider>()->size = s.halfExtents * 2.0f;
            } else if (s.kind == engine::ColliderShape::Kind::Sphere) {
                o->addComponent<engine::SphereCollider>()->radius = s.radius;
            } else {
                auto* c = o->addComponent<engine::CapsuleCollider>();
                c->radius = s.radius;
                // Undoes capsuleShape: the component wants the overall height, so the pelvis gets
                // 2 * (0.07 + 0.1) = 0.34 back.
                c->height = 2 * (s.halfHeight + s.radius);
                c->direction = s.axis;
            }
            // Parts of the car get a collider but no Rigidbody and follow the car as its children.
            // Joints look for a Rigidbody on the body they connect to, so they may only name
            // bodies with a mass.
            if (b.mass > 0) {
                auto* rb = o->addComponent<engine::Rigidbody>();
                rb->mass = b.mass;
                // Dummies are held in their seats while the belts are laid; the cargo is free to
                // move from the first step.
                rb->isKinematic = b.ragdoll >= 0;
                if (b.ragdoll >= 0) ragdollParts.push_back(rb);
            }
            // Keeps objects[i] in step with layout.bodies[i], which the joints below index.
            objects.push_back(o);
        }
        for (const JointSpec& j : layout.joints) {
            engine::Joint* joint =
                j.hinge ? static_cast<engine::Joint*>(objects[j.body]->addComponent<engine::HingeJoint>())
                        : objects[j.body]->addComponent<engine::ConeTwistJoint>();
            joint->connectedBody = objects[j.to]->getComponent<engine::Rigidbody>();
            joint->anchor = j.anchor;
            joint->axis = j.axis;
            // Only the hinge is given limits here; a cone twist joint keeps the component's
            // defaults, while the plain side has to spell out its 45, 45 and 30 degrees.
            if (j.hinge) {
                auto* hinge = static_cast<engine::HingeJoint*>(joint);
                hinge->useLimits = true;
                hinge->lowerLimit = -10;
                hinge->upperLimit = 120;
            }
        }
        std::vector<engine::GameObject*> ropes;
        for (const RopeSpec& r : layout.ropes) {
            // Both ends are children of the car, so they travel with it once it drives.
            engine::GameObject* a = engine::GameObject::create("Anchor", car->transform());
            a->transform()->setPosition(r.anchor);
            engine::GameObject* e = engine::GameObject::create("End", car->transform());
            e->transform()->setPosition(r.end);
            engine::GameObject* o = engine::GameObject::create("Belt", car->transform());
            auto* rope = o->addComponent<engine::Rope>();
            rope->anchor = a->transform();
            rope->freeEnd = e->transform();
            rope->length = r.length;
            ropes.push_back(o);
        }
        state.ResumeTiming();

        for (int step = 0; step < kSteps; ++step) {
            // Frames 0 to 49 have laid the belts by now. They get their colliders while the
            // dummies are still kinematic, then the dummies are released, and the solver is
            // switched off, just as the plain side steps its ropes only before this step.
            if (step == kFreezeStep) {
                for (engine::GameObject* o : ropes) o->addComponent<engine::MeshCollider>()->convex = true;
                for (engine::Rigidbody* rb : ragdollParts) rb->isKinematic = false;
                solver->setEnabled(false);
            }
            if (step == kDriveStep) drive->speed = 10;
            if (step == kStopStep) drive->speed = 0;
            // Exactly one fixed step per frame (kDt as a float falls short of it and loses a step in 223).
            engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
        }
        benchmark::DoNotOptimize(objects.back()->transform()->position());
    }
    // A rate is the value divided by the measured seconds, and kInvert turns it over. One
    // iteration taking 0.7 s gives 350 * 1e-3 / 0.7 = 0.5, inverted to 2 ms per step.
    state.counters["ms_per_step"] = benchmark::Counter(double(state.iterations()) * kSteps * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Simulated seconds per measured second: 7 s of game time run in 0.7 s gives 10.
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) * kSteps * kDt, benchmark::Counter::kIsRate);
}

// ---- plain Bullet ----------------------------------------------------------

std::unique_ptr<btCollisionShape> bulletShape(const engine::ColliderShape& s) {
    if (s.kind == engine::ColliderShape::Kind::Box) {
        auto box = std::make_unique<btBoxShape>(engine::toBt(s.halfExtents));
        const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        // Caps the collision margin at a quarter of the thinnest half extent and never raises it.
        // For the car floor, with a thinnest half of 0.05, the cap is 0.0125.
        box->setMargin(std::min(box->getMargin(), 0.25f * thinnest));
        return box;
    }
    if (s.kind == engine::ColliderShape::Kind::Sphere) return std::make_unique<btSphereShape>(s.radius);
    // Bullet's capsule height is the distance between the cap centres, without the caps, hence
    // twice the half height: 0.14 for the pelvis.
    if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfHeight);
    if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfHeight);
    return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfHeight);
}

// Owns the rigid body but not its shape, which lives in the shapes vector and has to outlast it.
struct PlainBody {
    std::unique_ptr<btRigidBody> body;
    bool carried;  // kinematic, moves with the car
    // The pose with the car at z = 0. A carried body's pose is made from this anew each time, so
    // no rounding error builds up over the drive.
    btTransform inCar;
};

// Makes a rotation whose x column is the given axis, which must not be zero. btMatrix3x3 takes its
// numbers row by row, so each row holds one component of the three columns. For the axis (0, 1, 0)
// the columns are (0, 1, 0), (1, 0, 0) and (0, 0, -1).
btMatrix3x3 basisAlong(Vec3 axis) {
    axis = glm::normalize(axis);
    // The cross product with a parallel helper would be zero and could not be normalised, so an
    // axis close to y takes x as its helper.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 z = glm::normalize(glm::cross(axis, helper));
    const Vec3 y = glm::cross(z, axis);
    return btMatrix3x3(axis.x, y.x, z.x, axis.y, y.y, z.y, axis.z, y.z, z.z);
}

// Does by hand what the components do in the engine version: keeps the car's travel, poses the
// carried bodies before each substep, steps the ropes, and swaps the belts to colliders at
// kFreezeStep. Any setting changed here or there must be changed in both, or the runs drift apart.
void BM_LevelRunPlainBullet(benchmark::State& state) {
    const Scene layout = levelScene();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::BulletWorld>();
        // Bullet then refreshes the bounds of active objects only. Carried bodies that are moved
        // must therefore be kept awake, as the substep loop does.
        world->world().setForceUpdateAllAabbs(false);
        // Owns the shapes of all bodies, including the pieces inside the belts' compounds.
        // Declared before bodies so that the shapes are destroyed after them.
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<PlainBody> bodies;
        auto addBody = [&](btCollisionShape* shape, const btTransform& pose, float mass, bool kinematic) {
            btVector3 inertia(0, 0, 0);
            if (!kinematic) shape->calculateLocalInertia(mass, inertia);
            // A kinematic body is made with mass 0 and no inertia, whatever mass is passed in.
            // Dummy parts get their real mass when they are released.
            btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
            // There is no motion state, so the body's own world transform is the only pose to set
            // and read.
            info.m_startWorldTransform = pose;
            info.m_linearSleepingThreshold = info.m_angularSleepingThreshold = 0.05f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setDamping(0, kAngularDrag);
            if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world->add(*body, kinematic ? engine::CollisionGroup::Kinematic : engine::CollisionGroup::Dynamic);
            bodies.push_back({std::move(body), kinematic, pose});
            return bodies.back().body.get();
        };
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
        addBody(shapes.back().get(), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), 0, true);
        // addBody marks kinematic bodies as carried, but the ground must stay behind when the car
        // drives off.
        bodies.back().carried = false;
        std::vector<btRigidBody*> parts;
        for (const BodySpec& b : layout.bodies) {
            shapes.push_back(bulletShape(b.shape));
            const bool kinematic = b.mass == 0 || b.ragdoll >= 0;
            parts.push_back(addBody(shapes.back().get(),
                                    btTransform(btQuaternion::getIdentity(), engine::toBt(b.position)), b.mass,
                                    kinematic));
            bodies.back().carried = b.mass == 0 || b.ragdoll >= 0;
        }
        std::vector<std::unique_ptr<btTypedConstraint>> constraints;
        for (const JointSpec& j : layout.joints) {
            btRigidBody& own = *parts[size_t(j.body)];
            btRigidBody& other = *parts[size_t(j.to)];
            const btTransform ownFrame(basisAlong(j.axis), engine::toBt(j.anchor));
            // The same joint frame seen from the other body, so the joint starts without error.
            // For the torso on the pelvis, the anchor at height 1.11 and z -0.6 becomes (0, 0.11,
            // -0.05) in the pelvis at 1.0 and -0.55.
            const btTransform otherFrame = other.getWorldTransform().inverse() * own.getWorldTransform() * ownFrame;
            if (j.hinge) {
                // Bullet's hinge turns about the frame's z, while basisAlong puts the axis on x. A
                // quarter turn about y brings z onto x.
                const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
                auto hinge = std::make_unique<btHingeConstraint>(own, other, ownFrame * zToX, otherFrame * zToX);
                hinge->setLimit(btRadians(-10), btRadians(120));
                constraints.push_back(std::move(hinge));
            } else {
                auto cone = std::make_unique<btConeTwistConstraint>(own, other, ownFrame, otherFrame);
                cone->setLimit(btRadians(45), btRadians(45), btRadians(30));
                constraints.push_back(std::move(cone));
            }
            // The true switches off collisions between the two linked bodies; neighbours such as
            // thigh and pelvis overlap from the start.
            world->world().addConstraint(constraints.back().get(), true);
        }
        std::vector<engine::RopeChain> ropes(layout.ropes.size());
        for (size_t i = 0; i < ropes.size(); ++i)
            ropes[i].lay(layout.ropes[i].anchor, layout.ropes[i].end, 20, layout.ropes[i].length);
        std::vector<engine::RopeObstacle> obstacles;
        state.ResumeTiming();

        float speed = 0, carZ = 0;
        for (int step = 0; step < kSteps; ++step) {
            if (step == kFreezeStep) {
                // The belts' colliders and cables, and the dummies released.
                for (size_t r = 0; r < ropes.size(); ++r) {
                    const auto& points = ropes[r].positions();
                    // What the belt lies on, less what holds its pinned ends, as the physics world gathers it.
                    obstacles.clear();
                    for (size_t b = 0; b < layout.bodies.size(); ++b) {
                        engine::RopeObstacle o{parts[b]->getCollisionShape(), parts[b]->getWorldTransform(), {}, {}};
                        o.shape->getAabb(o.world, o.aabbMin, o.aabbMax);
                        bool holdsEnd = false;
                        // A body within 0.025 of either end, the radius of the belt's capsules, is
                        // left out for this belt only. The distance is read only if
                        // distanceToObstacle returned true.
                        for (const Vec3& end : {points.front(), points.back()}) {
                            float distance;
                            Vec3 normal;
                            holdsEnd =
                                holdsEnd || (engine::distanceToObstacle(o, end, distance, normal) && distance < 0.025f);
                        }
                        if (!holdsEnd) obstacles.push_back(o);
                    }
                    const auto pieces = engine::beltPieces(points, 0.025f, ropes[r].skin, obstacles);
                    // With more than eight pieces the compound keeps a bounding tree over its
                    // children.
                    auto compound = std::make_unique<btCompoundShape>(pieces.size() > 8);
                    for (const auto& [a, b] : pieces) {
                        const float len = glm::length(b - a);
                        shapes.push_back(std::make_unique<btCapsuleShape>(0.025f, len));
                        // Bullet's capsule lies along y, so each piece is turned from y onto its
                        // direction and placed at its midpoint. The division needs pieces of
                        // non-zero length.
                        const engine::Quat q = engine::rotationBetween(Vec3(0, 1, 0), (b - a) / len);
                        compound->addChildShape(btTransform(engine::toBt(q), engine::toBt((a + b) * 0.5f)),
                                                shapes.back().get());
                    }
                    shapes.push_back(std::move(compound));
                    // The points are in world space, so the belt's pose is the identity. As a
                    // kinematic body it is marked carried and later moves by the car's travel
                    // alone.
                    btRigidBody* belt = addBody(shapes.back().get(), btTransform::getIdentity(), 0, true);
                    btRigidBody* first = nullptr;
                    size_t firstIndex = 0, lastIndex = 0;
                    Vec3 surface(0);
                    // Finds the first and last inner points touching a body that has a mass, and
                    // sums the normals there. The two pinned ends are skipped, and so are the
                    // car's own parts. The body touched first is the one the cable will hold.
                    for (size_t i = 1; i + 1 < points.size(); ++i) {
                        for (size_t b = 0; b < layout.bodies.size(); ++b) {
                            if (layout.bodies[b].mass == 0) continue;
                            engine::RopeObstacle o{
                                parts[b]->getCollisionShape(), parts[b]->getWorldTransform(), {}, {}};
                            float distance;
                            Vec3 normal;
                            if (engine::distanceToObstacle(o, points[i], distance, normal) && distance < 0.055f) {
                                if (!first) {
                                    first = parts[b];
                                    firstIndex = i;
                                }
                                lastIndex = i;
                                surface += normal;
                            }
                        }
                    }
                    // Adds the unit directions from the outermost touching points to their ends:
                    // the way a taut belt would pull.
                    const Vec3 pull = first ? glm::normalize(points.front() - points[firstIndex]) +
                                                  glm::normalize(points.back() - points[lastIndex])
                                            : Vec3(0);
                    // A cable is made only when that pull runs against the summed normals. A belt
                    // that touches no body with a mass gets just its collider.
                    if (first && glm::dot(pull, surface) < 0) {
                        // Both holding points are stored in the frame of the first touched body.
                        // The belt's ends need no conversion because its pose is the identity at
                        // this point.
                        auto cable = std::make_unique<engine::CableConstraint>(
                            *first, first->getWorldTransform().invXform(engine::toBt(points[firstIndex])), *first,
                            first->getWorldTransform().invXform(engine::toBt(points[lastIndex])), *belt,
                            engine::toBt(points.front()), engine::toBt(points.back()));
                        world->world().addConstraint(cable.get(), false);
                        constraints.push_back(std::move(cable));
                    }
                }
                for (size_t b = 0; b < layout.bodies.size(); ++b) {
                    if (layout.bodies[b].ragdoll < 0) continue;
                    btRigidBody& body = *parts[b];
                    // The collision group is given only on adding, so the part is taken out and
                    // added again as Dynamic after its flags and mass have changed.
                    world->remove(body);
                    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                    btVector3 inertia(0, 0, 0);
                    body.getCollisionShape()->calculateLocalInertia(layout.bodies[b].mass, inertia);
                    // A non-zero mass also clears the static flag that Bullet set when the body
                    // was made with mass 0.
                    body.setMassProps(layout.bodies[b].mass, inertia);
                    body.updateInertiaTensor();
                    world->add(body, engine::CollisionGroup::Dynamic);
                    // The ground is bodies[0], so part b is at b + 1; the belts were appended
                    // behind and shift nothing. Left carried, the part would be put back in its
                    // seat at each substep of the drive.
                    bodies[b + 1].carried = false;
                }
            }
            if (step == kDriveStep) speed = 10;
            if (step == kStopStep) speed = 0;
            const float fromZ = carZ;
            carZ += speed * kDt;
            // Done at speed 0 as well: at kStopStep this takes the 10 m/s off the carried bodies,
            // which the substep loop touches only while the car moves.
            for (PlainBody& b : bodies) {
                if (b.carried) b.body->setLinearVelocity(btVector3(0, 0, speed));
            }
            const int substeps =
                world->steady(kDt) ? engine::PhysicsWorld::kSteadySubsteps : engine::PhysicsWorld::kSubsteps;
            for (int s = 0; s < substeps; ++s) {
                // Where the car is as substep s begins. With four substeps, for example, a step of
                // 0.2 m gives 0, 0.05, 0.10 and 0.15 m past fromZ.
                const float z = fromZ + (carZ - fromZ) * float(s) / float(substeps);
                if (speed > 0) {
                    for (PlainBody& b : bodies) {
                        if (!b.carried) continue;
                        btTransform pose = b.inCar;
                        pose.getOrigin() += btVector3(0, 0, z);
                        b.body->setWorldTransform(pose);
                        b.body->setLinearVelocity(btVector3(0, 0, speed));
                        // Forces the body awake, so that Bullet keeps its bounds up to date as it
                        // moves.
                        b.body->activate(true);
                    }
                }
                world->substep(kDt / float(substeps));
            }
            // The ropes are stepped after the bodies, against all of them where they now stand.
            // The car has not started yet, so each end is passed twice with the same position.
            if (step < kFreezeStep) {
                for (size_t r = 0; r < ropes.size(); ++r) {
                    obstacles.clear();
                    for (size_t b = 0; b < layout.bodies.size(); ++b) {
                        engine::RopeObstacle o{parts[b]->getCollisionShape(), parts[b]->getWorldTransform(), {}, {}};
                        o.shape->getAabb(o.world, o.aabbMin, o.aabbMax);
                        obstacles.push_back(o);
                    }
                    ropes[r].step(kDt, Vec3(0, -9.81f, 0), layout.ropes[r].anchor, layout.ropes[r].anchor,
                                  layout.ropes[r].end, layout.ropes[r].end, obstacles);
                }
            }
        }
        benchmark::DoNotOptimize(parts.back()->getWorldTransform());
        // The world holds plain pointers, so constraints and then bodies are taken out before
        // their owners go at the end of the iteration. Constraints go first because they refer to
        // the bodies.
        for (auto& c : constraints) world->world().removeConstraint(c.get());
        for (PlainBody& b : bodies) world->remove(*b.body);
    }
    state.counters["ms_per_step"] = benchmark::Counter(double(state.iterations()) * kSteps * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) * kSteps * kDt, benchmark::Counter::kIsRate);
}

}  // namespace

// Wall-clock time is what the rate counters above are divided by.
BENCHMARK(BM_LevelRunEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelRunPlainBullet)->Unit(benchmark::kMillisecond)->UseRealTime();
CINCH_BENCHMARK_MAIN()
