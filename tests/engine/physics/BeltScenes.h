#pragma once
// Level-like scenes for the belt trials: a crash dummy in a car that stops
// dead from 10 m/s, and a crate on a truck bed that stops over 2 s, each
// with or without belts. The belts are laid the way the player lays them:
// the free end is dragged onto the buckle while the rope simulates, the
// rope gets its convex collider, and then the run starts with the solver off.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

struct RunResult {
    bool thrown = false;  // something reached the ground
    std::string state;    // every body's final pose, bit for bit
};

class BeltScene {
public:
    static void steps(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::get().runFrame(0.02);
    }

    GameObject* part(const char* name, Vec3 position, float mass, engine::Transform* parent) {
        GameObject* o = GameObject::create(name, parent);
        o->transform()->setPosition(position);
        auto* rb = o->addComponent<engine::Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = true;  // held in the seat until the run starts
        bodies.push_back(rb);
        return o;
    }
    static void capsule(GameObject* o, float radius, float height, int direction) {
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
    }
    template <class J>
    static J* joint(GameObject* o, GameObject* to, Vec3 anchor, Vec3 axis) {
        auto* j = o->addComponent<J>();
        j->connectedBody = to->getComponent<engine::Rigidbody>();
        j->anchor = anchor;
        j->axis = axis;
        return j;
    }

    // A belt from `anchorAt` whose end starts at `endFrom` and is dragged to `buckleAt`.
    void belt(engine::Transform* vehicle, Vec3 anchorAt, Vec3 endFrom, Vec3 buckleAt, float length) {
        GameObject* anchor = GameObject::create("BeltAnchor", vehicle);
        anchor->transform()->setPosition(anchorAt);
        GameObject* end = GameObject::create("BeltEnd", vehicle);
        end->transform()->setPosition(endFrom);
        GameObject* ropeObject = GameObject::create("Belt", vehicle);
        auto* rope = ropeObject->addComponent<engine::Rope>();
        rope->anchor = anchor->transform();
        rope->freeEnd = end->transform();
        rope->length = length;
        belts.push_back({rope, end, endFrom, buckleAt});
    }

    // Drags every belt end onto its buckle, lets the belts settle, adds their colliders.
    void buckleUp() {
        for (int i = 1; i <= 30; ++i) {
            for (Belt& b : belts) b.end->transform()->setPosition(b.from + (b.buckle - b.from) * (float(i) / 30));
            steps(1);
        }
        steps(20);
        for (Belt& b : belts) b.rope->gameObject()->addComponent<engine::MeshCollider>()->convex = true;
        steps(5);
    }

    RunResult finish(float groundLevel) {
        RunResult r;
        r.thrown = lowest < groundLevel;
        for (auto* rb : bodies) {
            const Vec3 p = rb->position();
            const engine::Quat q = rb->rotation();
            const float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
            r.state.append(reinterpret_cast<const char*>(values), sizeof(values));
        }
        return r;
    }

    void watch(int count) {
        for (int i = 0; i < count; ++i) {
            steps(1);
            for (auto* rb : bodies) lowest = std::min(lowest, rb->position().y);
        }
    }

    struct Belt {
        engine::Rope* rope;
        GameObject* end;
        Vec3 from, buckle;
    };
    std::vector<engine::Rigidbody*> bodies;
    std::vector<Belt> belts;
    float lowest = 1e9f;
};

// Moves its object as the in-car mover does: through the transform.
class CarDrive : public engine::Component {
public:
    float speed = 0;
    void onFixedUpdate() override { transform()->translate(Vec3(0, 0, speed * 0.02f), engine::Space::World); }
};

// Moves its kinematic body as the out-car mover does: movePosition.
class TruckDrive : public engine::Component {
public:
    float speed = 0;
    void onFixedUpdate() override {
        gameObject()->getComponent<engine::Rigidbody>()->movePosition(transform()->position() +
                                                                      Vec3(0, 0, speed * 0.02f));
    }
};

// A seated dummy of nine capsules in a car driving at 10 m/s that stops dead.
inline RunResult runDummyInCar(bool belted) {
    BeltScene scene;
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->size = {200, 1, 200};

    GameObject* car = GameObject::create("Car");
    auto* drive = car->addComponent<CarDrive>();
    car->addComponent<engine::RopeSolver>();
    auto fixed = [&](const char* name, Vec3 at, Vec3 size) {
        GameObject* o = GameObject::create(name, car->transform());
        o->transform()->setPosition(at);
        o->addComponent<engine::BoxCollider>()->size = size;
    };
    fixed("Floor", {0, 0.45f, 0}, {1.2f, 0.1f, 2.4f});
    fixed("Seat", {0, 0.7f, -0.5f}, {0.6f, 0.4f, 0.5f});
    fixed("Backrest", {0, 1.25f, -0.8f}, {0.6f, 0.9f, 0.1f});

    GameObject* dummy = GameObject::create("Dummy", car->transform());
    engine::Transform* d = dummy->transform();
    GameObject* pelvis = scene.part("Pelvis", {0, 1.0f, -0.55f}, 10, d);
    BeltScene::capsule(pelvis, 0.1f, 0.34f, 0);
    GameObject* torso = scene.part("Torso", {0, 1.36f, -0.6f}, 20, d);
    BeltScene::capsule(torso, 0.12f, 0.5f, 1);
    GameObject* head = scene.part("Head", {0, 1.73f, -0.6f}, 5, d);
    head->addComponent<engine::SphereCollider>()->radius = 0.1f;
    BeltScene::joint<engine::ConeTwistJoint>(torso, pelvis, {0, -0.25f, 0}, {0, 1, 0});
    BeltScene::joint<engine::ConeTwistJoint>(head, torso, {0, -0.11f, 0}, {0, 1, 0});
    for (float side : {-1.0f, 1.0f}) {
        GameObject* thigh = scene.part("Thigh", {0.1f * side, 0.97f, -0.33f}, 7, d);
        BeltScene::capsule(thigh, 0.07f, 0.45f, 2);
        BeltScene::joint<engine::ConeTwistJoint>(thigh, pelvis, {0, 0, -0.225f}, {0, 0, 1});
        GameObject* shin = scene.part("Shin", {0.1f * side, 0.735f, -0.08f}, 4, d);
        BeltScene::capsule(shin, 0.06f, 0.45f, 1);
        auto* knee = BeltScene::joint<engine::HingeJoint>(shin, thigh, {0, 0.225f, 0}, {1, 0, 0});
        knee->useLimits = true;
        knee->lowerLimit = -10;
        knee->upperLimit = 120;
        GameObject* arm = scene.part("Arm", {0.21f * side, 1.42f, -0.6f}, 2.5f, d);
        BeltScene::capsule(arm, 0.05f, 0.35f, 1);
        BeltScene::joint<engine::ConeTwistJoint>(arm, torso, {0, 0.175f, 0}, {0, 1, 0});
    }
    if (belted) {
        scene.belt(car->transform(), {-0.32f, 0.92f, -0.42f}, {0.32f, 1.5f, -0.42f}, {0.32f, 0.92f, -0.42f}, 0.74f);
        scene.belt(car->transform(), {-0.3f, 1.66f, -0.72f}, {0.3f, 1.3f, 0.0f}, {0.33f, 0.95f, -0.45f}, 1.08f);
        scene.buckleUp();
    } else {
        BeltScene::steps(10);
    }

    // Go: the dummy is released, the belts freeze, the car drives off at once.
    for (auto* rb : scene.bodies) rb->isKinematic = false;
    car->getComponent<engine::RopeSolver>()->setEnabled(false);
    drive->speed = 10;
    scene.watch(50);
    // Dead stop; the dummy no longer belongs to the car.
    drive->speed = 0;
    d->setParent(nullptr);
    scene.watch(100);
    return scene.finish(0.4f);
}

// A 30 kg crate on a truck bed; the truck speeds up gently to 10 m/s, then stops over 2 s.
inline RunResult runCrateOnTruck(bool belted) {
    BeltScene scene;
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->size = {400, 1, 400};

    GameObject* truck = GameObject::create("Truck");
    truck->transform()->setPosition({0, 0.5f, 0});
    truck->addComponent<engine::BoxCollider>()->size = {2, 0.2f, 4};
    auto* truckBody = truck->addComponent<engine::Rigidbody>();
    truckBody->isKinematic = true;
    auto* drive = truck->addComponent<TruckDrive>();
    truck->addComponent<engine::RopeSolver>();

    GameObject* crate = GameObject::create("Crate", truck->transform());
    crate->transform()->setPosition({0, 1.0f, 0});
    crate->addComponent<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
    auto* crateBody = crate->addComponent<engine::Rigidbody>();
    crateBody->mass = 30;
    scene.bodies.push_back(crateBody);

    if (belted) {
        scene.belt(truck->transform(), {-1.0f, 0.62f, 0}, {1.0f, 2.2f, 0}, {1.0f, 0.62f, 0}, 2.8f);
        scene.buckleUp();
    } else {
        BeltScene::steps(10);
    }
    truck->getComponent<engine::RopeSolver>()->setEnabled(false);
    for (int i = 1; i <= 250; ++i) {  // 2 m/s², below what friction holds
        drive->speed = 10.0f * float(i) / 250;
        scene.watch(1);
    }
    for (int i = 1; i <= 100; ++i) {  // 5 m/s² for 2 s
        drive->speed = 10.0f * (1 - float(i) / 100);
        scene.watch(1);
    }
    scene.watch(100);
    return scene.finish(0.4f);
}

// What a strap holds on the truck in the strap table below.
enum class Cargo { Crate, StandingDrum, LyingDrum, PipeBundle, WideLoad };
// How the truck stops after its 5 s drive: at once, or eased to 0 over 2 s.
enum class Stop { Dead, TwoSeconds };

struct StrapRun {
    bool thrown = false;  // the piece reached the ground
    float shifted = 0;    // how far the piece ended from where it was at the start, in the truck's frame
};

// A truck as the out-car levels have it (a deck 2 m up, a tall rear rack, an
// open nose, moved through movePosition with its straps below its rope
// solver) carrying one piece of cargo 1 m behind the nose. Each strap runs
// from an anchor on the deck just behind the piece over it to a point on the
// deck 35 cm in front of it, its end dragged there over the piece as a
// player does. Go as in the game: the truck is at 14 m/s at once, drives
// 5 s and stops.
inline StrapRun runStrapOnTruck(Cargo cargo, Stop stop, bool strapped) {
    BeltScene scene;
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->size = {1000, 1, 1000};

    GameObject* truck = GameObject::create("Truck");
    auto* truckBody = truck->addComponent<engine::Rigidbody>();
    truckBody->isKinematic = true;
    auto* drive = truck->addComponent<TruckDrive>();
    truck->addComponent<engine::RopeSolver>();
    const auto part = [&](const char* name, Vec3 at, Vec3 size, float friction) {
        GameObject* o = GameObject::create(name, truck->transform());
        o->transform()->setPosition(at);
        auto* box = o->addComponent<engine::BoxCollider>();
        box->size = size;
        box->friction = friction;
    };
    part("Deck", {0, 1.85f, 0}, {2.2f, 0.3f, 5.4f}, 0.25f);  // its top at 2, the nose at z 2.7
    part("RearRack", {0, 2.65f, -2.6f}, {2.2f, 1.3f, 0.2f}, 0.1f);

    // The piece: its size along z, its centre and the lanes its straps take.
    GameObject* piece = GameObject::create("Piece", truck->transform());
    auto* body = piece->addComponent<engine::Rigidbody>();
    scene.bodies.push_back(body);
    float halfLength = 0.4f, height = 0.8f;
    std::vector<float> lanes{0};
    switch (cargo) {
        case Cargo::Crate:
            piece->addComponent<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
            body->mass = 40;
            break;
        case Cargo::StandingDrum:
        case Cargo::LyingDrum: {
            auto* drum = piece->addComponent<engine::CylinderCollider>();
            drum->radius = 0.3f;
            drum->height = 0.9f;
            body->mass = 60;
            halfLength = 0.3f;
            height = 0.9f;
            if (cargo == Cargo::LyingDrum) {  // across the deck: it rolls along it
                drum->direction = 0;
                height = 0.6f;
            }
            break;
        }
        case Cargo::PipeBundle:
            piece->addComponent<engine::BoxCollider>()->size = {0.9f, 0.5f, 3.0f};
            body->mass = 120;
            halfLength = 1.5f;
            height = 0.5f;
            break;
        case Cargo::WideLoad:  // across both lanes: a strap over each
            piece->addComponent<engine::BoxCollider>()->size = {1.8f, 0.7f, 0.9f};
            body->mass = 80;
            halfLength = 0.45f;
            height = 0.7f;
            lanes = {-0.52f, 0.52f};
            break;
    }
    piece->getComponent<engine::Collider>()->friction = 0.4f;
    const float centreZ = 2.7f - 1.0f - halfLength;
    piece->transform()->setPosition({0, 2.0f + height * 0.5f + 0.005f, centreZ});

    if (strapped) {
        for (float x : lanes) {
            const Vec3 anchor{x, 2.06f, centreZ - halfLength - 0.05f};
            const Vec3 over{x, 2.0f + height + 0.3f, centreZ - halfLength + 0.2f};
            const Vec3 buckle{x, 2.1f, centreZ + halfLength + 0.35f};
            // The way over the piece: up its back, along its top, down to the buckle; and 4 % more.
            const float way = (height - 0.06f) + 2 * halfLength + std::hypot(0.35f, height - 0.1f);
            scene.belt(truck->transform(), anchor, over, buckle, 1.04f * way);
        }
        scene.buckleUp();
    }
    // The player takes a while to press Go: the load falls asleep on the deck.
    BeltScene::steps(150);
    const auto inTruck = [&] {
        return glm::inverse(truck->transform()->rotation()) * (body->position() - truck->transform()->position());
    };
    const Vec3 start = inTruck();

    truck->getComponent<engine::RopeSolver>()->setEnabled(false);
    drive->speed = 14;
    scene.watch(250);
    for (int i = 1; i <= 100; ++i) {
        const float p = float(i) / 100;
        drive->speed = stop == Stop::Dead ? 0.0f : 14.0f * (1 - p) * (1 - p);  // out-quadratic, as the game's tween
        scene.watch(1);
    }
    scene.watch(50);
    StrapRun r;
    r.thrown = scene.lowest < 1.0f;
    r.shifted = glm::length(inTruck() - start);
    return r;
}

}  // namespace physics_test
