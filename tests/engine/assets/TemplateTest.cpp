/*
 * Checks what instantiate() builds from a template file: poses, references, nested templates with
 * overrides, and the order of creation. One loaded template serves many copies, and its reference
 * paths are resolved for each copy, counted from the root of the file they are written in. The
 * whole tree and its fields are in place before the first onCreate runs. Faults visible in the
 * file are refused at load, but a component missing from a referenced object is only noticed when
 * the copy is made.
 */
#include "AssetTestSupport.h"

namespace assets_test {
namespace {

class TemplateTest : public AssetTest {};

TEST_F(TemplateTest, CopyKeepsTheTemplatesLocalPoseUnderItsParent) {
    write("Prefabs/Crate", R"({"name": "Crate", "position": [1, 2, 3], "rotation": [0, 45, 0],
                               "scale": [0.5, 0.5, 0.5], "tag": "Belt", "layer": "DummyBody", "active": true})");
    GameObject* anchor = GameObject::create("Anchor");
    anchor->transform()->setLocalPosition({10, 0, 0});
    anchor->transform()->setLocalEulerAngles({0, 90, 0});
    // Offset, turn and scale all act on the crate's local (1, 2, 3): doubled it is (2, 4, 6), the
    // yaw of 90 makes that (6, 4, -2), and the offset moves it to (16, 4, -2).
    anchor->transform()->setLocalScale(Vec3(2));

    GameObject* crate = instantiate(Resources::load<Template>("Prefabs/Crate"), anchor->transform());
    ASSERT_TRUE(crate);
    Transform* t = crate->transform();
    EXPECT_EQ(t->parent(), anchor->transform());
    EXPECT_EQ(crate->name(), "Crate");
    EXPECT_EQ(crate->tag(), "Belt");
    // The file says "DummyBody", which is entry 8 in the layer list of the fixture's settings.
    EXPECT_EQ(crate->layer(), 8);
    EXPECT_TRUE(nearlyEqual(t->localPosition(), Vec3(1, 2, 3)));
    EXPECT_TRUE(nearlyEqual(t->localEulerAngles(), Vec3(0, 45, 0), 1e-3f));
    EXPECT_TRUE(nearlyEqual(t->localScale(), Vec3(0.5f)));
    // World pose follows the parent: yaw 90 turns local +X into world -Z.
    EXPECT_TRUE(nearlyEqual(t->position(), Vec3(10 + 2 * 3, 4, -2), 1e-4f));
    // Both turns are about Y, so they add up: 90 from the anchor and 45 from the crate.
    EXPECT_TRUE(nearlyEqual(t->eulerAngles(), Vec3(0, 135, 0), 1e-3f));
}

TEST_F(TemplateTest, ReferencesInsideTheTemplatePointAtEachCopy) {
    write("Prefabs/Belt", R"({"name": "Belt",
        "components": [{"type": "Everything", "fields": {"object": "Rope", "transform": ".", "target": "End"}}],
        "children": [{"name": "Rope"}, {"name": "End", "components": [{"type": "Target", "fields": {"value": 3}}]}]})");
    const Handle<Template> belt = Resources::load<Template>("Prefabs/Belt");
    GameObject* first = instantiate(belt);
    // A second copy from the same handle: if resolved references were stored in the template, this
    // one would point into the first copy.
    GameObject* second = instantiate(belt);
    ASSERT_TRUE(first && second);
    for (GameObject* copy : {first, second}) {
        auto* e = copy->getComponent<Everything>();
        EXPECT_EQ(e->object.get(), child(copy, 0));
        EXPECT_EQ(e->transform.get(), copy->transform());
        EXPECT_EQ(e->target.get(), child(copy, 1)->getComponent<Target>());
        EXPECT_EQ(e->target->value, 3);
    }
}

TEST_F(TemplateTest, NestedTemplateWithOverrides) {
    // Both references count from the Truck root, even the one on Buckle, so its "Seat" is its own
    // parent and not a child of Buckle.
    write("Prefabs/Parts/Truck", R"({"name": "Truck", "position": [0, 1, 0],
        "components": [{"type": "Everything", "fields": {"count": 1, "label": "truck", "object": "Seat/Buckle"}}],
        "children": [{"name": "Seat", "children": [
            {"name": "Buckle", "components": [{"type": "Peer", "fields": {"other": "Seat"}}]}]}]})");
    // Keys beside "template" change the nested root. Keys in "overrides" are paths inside the
    // nested template under the names its own file uses, so "Seat/Buckle" works although Buckle is
    // renamed to Clip. References written here count from Level1, which is why target says
    // "MyTruck/Cargo", with the new name and a child that only this file adds.
    write("Prefabs/Level/Level1", R"({"name": "Level1", "children": [
        {"name": "Strap"},
        {"template": "Prefabs/Parts/Truck", "name": "MyTruck", "position": [5, 0, 0],
         "components": [{"type": "Everything", "fields": {"count": 7}}],
         "overrides": {"Seat/Buckle": {"name": "Clip", "active": false,
                                       "components": [{"type": "Peer", "fields": {"target": "MyTruck/Cargo"}}]},
                       "Seat": {"position": [0, 0, 2]}},
         "children": [{"name": "Cargo", "components": [{"type": "Target", "fields": {"value": 5}}]}]}]})");

    GameObject* level = instantiate(Resources::load<Template>("Prefabs/Level/Level1"));
    ASSERT_TRUE(level) << ::testing::PrintToString(log_.texts());
    // Index 1, because Strap comes before the nested truck.
    GameObject* truck = child(level, 1);
    EXPECT_EQ(truck->name(), "MyTruck");
    EXPECT_TRUE(nearlyEqual(truck->transform()->localPosition(), Vec3(5, 0, 0)));
    // The entry in Level1 is matched by type to the component the truck already has and changes
    // only the fields it lists.
    auto* e = truck->getComponent<Everything>();
    EXPECT_EQ(e->count, 7) << "the override wins";
    EXPECT_EQ(e->label, "truck") << "fields the override leaves out keep the template's value";
    GameObject* seat = child(truck, 0);
    GameObject* clip = child(seat, 0);
    EXPECT_EQ(e->object.get(), clip) << "the truck's own reference points at this copy";
    EXPECT_TRUE(nearlyEqual(seat->transform()->localPosition(), Vec3(0, 0, 2)));
    EXPECT_EQ(clip->name(), "Clip");
    EXPECT_FALSE(clip->activeSelf());
    auto* peer = clip->getComponent<Peer>();
    // This Peer is filled from two files: other comes from the truck and target from the level,
    // each path read from its own root.
    EXPECT_EQ(peer->other.get(), seat) << "the truck file's value stays";
    GameObject* cargo = child(truck, 1);
    EXPECT_EQ(cargo->name(), "Cargo") << "children added to a nested template come after its own";
    EXPECT_EQ(peer->target.get(), cargo->getComponent<Target>()) << "override paths are read from this file's root";
    EXPECT_TRUE(log_.entries().empty()) << ::testing::PrintToString(log_.texts());
}

TEST_F(TemplateTest, ComponentsAreCreatedAfterEveryFieldIsSet) {
    // A stands before B, so creating components while reading would run A's onCreate with B not
    // yet made, and the recorded value could not be 42.
    write("Prefabs/Pair", R"({"name": "Pair", "children": [
        {"name": "A", "components": [{"type": "Peer", "fields": {"other": "B", "target": "B"}}]},
        {"name": "B", "components": [{"type": "Target", "fields": {"value": 42}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Peer", "fields": {"other": "A"}}]}]})");
    GameObject* pair = instantiate(Resources::load<Template>("Prefabs/Pair"));
    ASSERT_TRUE(pair);
    auto* peer = child(pair, 0)->getComponent<Peer>();
    EXPECT_EQ(peer->createCount, 1);
    EXPECT_TRUE(peer->sawOther) << "onCreate sees the reference";
    EXPECT_EQ(peer->targetValueAtCreate, 42) << "and the referenced component's fields, set before any creation";

    // Its fields are filled in like the others; only the onCreate call is held back.
    auto* hidden = child(pair, 2)->getComponent<Peer>();
    EXPECT_EQ(hidden->createCount, 0) << "an inactive object's components wait for its activation";
    // Activation makes the delayed call, once, and the reference set at instantiation is there by
    // then.
    child(pair, 2)->setActive(true);
    EXPECT_EQ(hidden->createCount, 1);
    EXPECT_TRUE(hidden->sawOther);
}

TEST_F(TemplateTest, DisabledComponentAndCopiesOfASceneFile) {
    // "enabled" stands beside "type", not among the fields, because it belongs to the component in
    // general and not to Target.
    write("Prefabs/Off", R"({"components": [{"type": "Target", "enabled": false}]})");
    GameObject* off = instantiate(Resources::load<Template>("Prefabs/Off"));
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->getComponent<Target>()->enabled());

    // "objects" in place of a single root marks a scene file. It has no one object that
    // instantiate() could return, so the result is null and an error.
    write("Scenes/Tiny", R"({"objects": [{"name": "Only"}]})");
    EXPECT_EQ(instantiate(Resources::load<Template>("Scenes/Tiny")), nullptr);
    EXPECT_TRUE(loggedError("Scenes/Tiny.json: is a scene"));
}

TEST_F(TemplateTest, ComponentReferenceToAnObjectWithoutThatComponentIsLoggedAtInstantiation) {
    // The path exists, so the file loads; which components an object has is
    // only known once it is made.
    write("Prefabs/Loose", R"({"name": "Loose", "children": [{"name": "Empty"}],
                               "components": [{"type": "Peer", "fields": {"target": "Empty", "other": "Empty"}}]})");
    GameObject* loose = instantiate(Resources::load<Template>("Prefabs/Loose"));
    ASSERT_TRUE(loose);
    // The message gives file, object, component and field, followed by the type that was looked
    // for and the path.
    EXPECT_TRUE(loggedError("Prefabs/Loose.json: Loose: components[0] (Peer).target: no Target on 'Empty'"));
    auto* peer = loose->getComponent<Peer>();
    // Only the handle that could not be filled stays null: the copy is still made, and other,
    // which needs just the object at the same path, is set.
    EXPECT_FALSE(peer->target);
    EXPECT_EQ(peer->other.get(), child(loose, 0)) << "the other fields are still set";
}

}  // namespace
}  // namespace assets_test
