/*
 * Checks which trigger, collision and pointer events reach an object's components as boxes are
 * dragged, teleported, dropped or pressed. Apart from the test of destruction during an event, the
 * tests hang an EventLog on the objects they watch, advance the runtime in frames of 0.02 s and
 * compare the log with the full list expected. A repeated, missing or misordered event therefore
 * fails just as a wrong one does. The logs are added before the first step, so the first contact
 * is recorded too.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"

namespace physics_test {
namespace {

using ContactEventsTest = PhysicsFixture;

// Writes down every physics event its object gets, as "kind:other".
class EventLog : public engine::Component {
public:
    // One list for all kinds, in order of arrival, so a test also checks the order between kinds.
    // Entries hold only names, so objects in one scene need different ones.
    std::vector<std::string> events;
    void onTriggerEnter(engine::Collider* other) override { events.push_back("enter:" + other->gameObject()->name()); }
    void onTriggerExit(engine::Collider* other) override { events.push_back("exit:" + other->gameObject()->name()); }
    void onCollisionEnter(engine::Collider* other) override { events.push_back("hit:" + other->gameObject()->name()); }
    void onPointerDown() override { events.push_back("press"); }
};

using Events = std::vector<std::string>;

TEST_F(ContactEventsTest, DraggedColliderThroughTriggerGivesOneEnterAndOneExitOnBothSides) {
    GameObject* buckle = box("Buckle", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    buckle->getComponent<engine::BoxCollider>()->isTrigger = true;
    auto* buckleLog = buckle->addComponent<EventLog>();
    GameObject* end = box("BeltEnd", {-1, 1, 0}, {0.1f, 0.1f, 0.1f});
    auto* endLog = end->addComponent<EventLog>();
    // The half widths add up to 0.15 + 0.05 = 0.2 m, so the boxes overlap from about x = -0.2 (i =
    // 16) to x = 0.2 (i = 24). Several steps in a row see the overlap, yet only the first may
    // report an enter. Neither object has a Rigidbody.
    for (int i = 0; i <= 40; ++i) {  // dragged through the transform, 5 cm per step
        end->transform()->setPosition({-1 + 0.05f * float(i), 1, 0});
        steps(1);
    }
    EXPECT_EQ(buckleLog->events, (Events{"enter:BeltEnd", "exit:BeltEnd"}));
    EXPECT_EQ(endLog->events, (Events{"enter:Buckle", "exit:Buckle"}));
}

TEST_F(ContactEventsTest, ColliderPlacedIntoAndOutOfATriggerInOneJumpIsNoticed) {
    GameObject* buckle = box("Buckle", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    buckle->getComponent<engine::BoxCollider>()->isTrigger = true;
    auto* buckleLog = buckle->addComponent<EventLog>();
    GameObject* end = box("BeltEnd", {-5, 1, 0}, {0.1f, 0.1f, 0.1f});
    // Lets the physics see the box outside the trigger first, so that the move below is a real
    // jump from a known pose.
    steps(3);
    end->transform()->setPosition({0, 1, 0});  // farther than a drag moves in one step
    // More than one step, to show that an overlap that merely lasts is not reported again.
    steps(3);
    EXPECT_EQ(buckleLog->events, (Events{"enter:BeltEnd"}));
    end->transform()->setPosition({-5, 1, 0});
    steps(3);
    EXPECT_EQ(buckleLog->events, (Events{"enter:BeltEnd", "exit:BeltEnd"}));
}

TEST_F(ContactEventsTest, BodyLandingOnGroundGivesOneCollisionEnterEachWithTheOtherCollider) {
    // Its top is at y = 0 and the crate's underside starts at 0.75, so the contact begins during
    // the run and not at the start.
    GameObject* ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->addComponent<EventLog>();
    GameObject* crate = box("Crate", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    body(crate, 10);
    auto* crateLog = crate->addComponent<EventLog>();
    steps(150);  // falls, lands, comes to rest, sleeps
    EXPECT_EQ(groundLog->events, (Events{"hit:Crate"}));
    EXPECT_EQ(crateLog->events, (Events{"hit:Ground"}));
}

TEST_F(ContactEventsTest, KinematicAndStaticCollidersTouchingGiveNoCollisionEvents) {
    GameObject* seat = box("Seat", {0, 0.5f, 0}, {1, 1, 1});
    auto* seatLog = seat->addComponent<EventLog>();
    // The part's underside is at 1.1 - 0.15 = 0.95 and the seat's top at 1.0, so they overlap by 5
    // cm from the start. The empty log thus comes from the kind of pair and not from a gap.
    GameObject* part = box("Part", {0, 1.1f, 0}, {0.3f, 0.3f, 0.3f});
    body(part, 5, true);
    steps(10);
    EXPECT_TRUE(seatLog->events.empty());
}

TEST_F(ContactEventsTest, DynamicBodyFallingOnStaticTriggerGroundGivesOneTriggerEnter) {
    GameObject* ground = box("Ground", {0, -5, 0}, {10, 10, 10});
    ground->getComponent<engine::BoxCollider>()->isTrigger = true;
    auto* groundLog = ground->addComponent<EventLog>();
    GameObject* dummy = box("Dummy", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    body(dummy, 10);
    // That is 0.8 s, in which Earth gravity gives a fall of about 3.1 m. The volume reaches from y
    // = 0 down to -10, so the dummy is still inside at the end and no exit is expected.
    steps(40);  // into the volume and on through it
    EXPECT_EQ(groundLog->events, (Events{"enter:Dummy"}));
}

// Destroys its own object at the first event it gets.
class DestroyOnFirstEvent : public engine::Component {
public:
    int calls = 0;
    void onCollisionEnter(engine::Collider*) override {
        ++calls;
        // Must stay the last statement: the object this method runs on is destroyed by it, so no
        // member may be touched afterwards.
        engine::destroyImmediate(this);
    }
};

TEST_F(ContactEventsTest, ComponentDestroyedDuringAnEventGetsNoFurtherEvents) {
    box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* second = box("Second", {2, -0.5f, 0}, {1, 1, 1});
    (void)second;
    // Reaches from x = -0.5 to 2.5 and so covers Second (1.5 to 2.5) as well as Ground. Both tops
    // are at y = 0, which gives two contacts to report for one landing.
    GameObject* plank = box("Plank", {1, 0.3f, 0}, {3, 0.2f, 0.5f});  // lands on both at once
    body(plank, 10);
    auto* probe = plank->addComponent<DestroyOnFirstEvent>();
    // Tells whether the component still exists without reading through probe, which dangles once
    // the component is gone.
    engine::Handle<DestroyOnFirstEvent> handle(probe);
    steps(30);
    EXPECT_FALSE(handle);  // it was called once and then destroyed; a second call would have crashed
}

TEST_F(ContactEventsTest, PointerPressReachesTheSolidColliderBehindATriggerVolume) {
    GameObject* cameraObject = GameObject::create("Camera");
    cameraObject->addComponent<engine::Camera>();
    // Fills z = 4 to 6 on the line from the camera to the target, whose front is at 9.5, so the
    // ray through the screen's centre meets the volume first.
    GameObject* volume = box("Volume", {0, 0, 5}, {2, 2, 2});
    volume->getComponent<engine::BoxCollider>()->isTrigger = true;
    auto* volumeLog = volume->addComponent<EventLog>();
    GameObject* target = box("Target", {0, 0, 10}, {1, 1, 1});
    auto* targetLog = target->addComponent<EventLog>();

    const engine::Vec2 centre(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f);
    engine::Input::queuePointer(engine::PointerEvent::Type::Press, centre);
    engine::Input::queuePointer(engine::PointerEvent::Type::Release, centre);
    steps(1);
    EXPECT_EQ(targetLog->events, (Events{"press"}));
    EXPECT_TRUE(volumeLog->events.empty());
}

}  // namespace
}  // namespace physics_test
