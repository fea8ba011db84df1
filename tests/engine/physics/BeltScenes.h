#pragma once
// Level-like scenes for the belt trials: a crash dummy in a car that stops
// dead from 10 m/s, and a crate on a truck bed that stops over 2 s, each
// with or without belts. The belts are laid the way the player lays them:
// the free end is dragged onto the buckle while the rope simulates, the
// rope gets its convex collider, and then the run starts with the solver off.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"
#include "PhysicsFixture.h"

namespace physics_test {

struct RunResult {
    bool thrown = false;   // something reached the ground
    std::string state;     // every body's final pose, bit for bit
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

}  // namespace physics_test
