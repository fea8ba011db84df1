/*
 * Checks how JSON asset files become typed data assets and object trees, and how bad files are
 * turned down. The good cases write files, load them and compare the fields one by one, including
 * references to other assets and to objects in the same tree. The bad cases write one faulty file
 * at a time and expect a null result together with an error line that tells where the fault lies.
 * Loading follows references, so a file that another one names must be written before the first
 * load.
 */
#include "AssetTestSupport.h"

namespace assets_test {
namespace {

class FieldTest : public AssetTest {};

TEST_F(FieldTest, DataAssetReadsItsFieldsAndKeepsConstructorValuesForTheRest) {
    // Leaves out shake and vibrato, and the id of the second level, to see that absent values keep
    // their defaults. The comment line inside the JSON is part of the test: the reader has to
    // accept it.
    write("ConfigData/Main", R"({
        // designers may comment their values
        "type": "Settings",
        "fields": {"speed": 3.5, "channel": "XIAOMI", "fallback": "ConfigData/Other",
                   "levels": [{"id": 1, "name": "Level1"}, {"name": "Level2"}]}
    })");
    // Written before the load below because loading Main also resolves its fallback.
    write("ConfigData/Other", R"({"type": "Settings", "fields": {"vibrato": 9}})");

    Handle<Settings> settings = Resources::load<Settings>("ConfigData/Main");
    ASSERT_TRUE(settings) << ::testing::PrintToString(log_.texts());
    EXPECT_FLOAT_EQ(settings->speed, 3.5f);
    EXPECT_EQ(settings->shake, Vec3(0.5f)) << "an absent field keeps the constructor's value";
    EXPECT_EQ(settings->vibrato, 5);
    EXPECT_EQ(settings->channel, Channel::XIAOMI);
    ASSERT_EQ(settings->levels.size(), 2u);
    EXPECT_EQ(settings->levels[0].id, 1);
    EXPECT_EQ(settings->levels[1].name, "Level2");
    // Defaults hold inside records too: an entry without an id keeps the 0 from LevelEntry.
    EXPECT_EQ(settings->levels[1].id, 0);
    ASSERT_TRUE(settings->fallback);
    EXPECT_EQ(settings->fallback->vibrato, 9);
    EXPECT_EQ(settings->resourcePath(), "ConfigData/Main");

    // Compares handles, not contents, so a second load that built an equal asset anew would fail.
    EXPECT_EQ(Resources::load<Settings>("ConfigData/Main"), settings) << "loaded once, then cached";
    // The handle is still held here, yet it has to turn null: holding one does not keep the asset
    // loaded.
    Resources::unloadAll();
    EXPECT_FALSE(settings) << "an unloaded asset answers the null test";
}

// A failure must not be cached. The same path is asked for before and after the file exists, with
// no unloadAll in between, and the second load has to find it.
TEST_F(FieldTest, FailedLoadIsNullAndIsTriedAgain) {
    EXPECT_FALSE(Resources::load<Settings>("ConfigData/Late"));
    EXPECT_TRUE(loggedError("ConfigData/Late.json: no such asset"));
    write("ConfigData/Late", R"({"type": "Settings"})");
    EXPECT_TRUE(Resources::load<Settings>("ConfigData/Late"));
}

TEST_F(FieldTest, ComponentFieldsOfEveryType) {
    // The numbers and flags differ from the constructor defaults in Everything, so a field that
    // was skipped would show. The reference fields hold paths: the first three lead to objects
    // below the one that owns the component, and settings names another asset file.
    write("Prefabs/All", R"({
        "name": "Root",
        "components": [{"type": "Everything", "fields": {
            "flag": true, "count": -7, "ratio": 0.25, "precise": 1e-9, "label": "车",
            "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 90, 0],
            "tint": "#FF800040", "channel": 2,
            "object": "Child", "transform": "Child/Grandchild", "target": "Child", "settings": "ConfigData/S",
            "counts": [3, 1, 2], "flags": [true, false, true], "objects": [".", "Child", null],
            "notes": [{"note": "first", "object": "Child/Grandchild"}]}}],
        "children": [{"name": "Child", "components": [{"type": "Target", "fields": {"value": 4}}],
                      "children": [{"name": "Grandchild"}]}]
    })");
    write("ConfigData/S", R"({"type": "Settings", "fields": {"speed": 1}})");

    GameObject* root = instantiate(Resources::load<Template>("Prefabs/All"));
    ASSERT_TRUE(root) << ::testing::PrintToString(log_.texts());
    auto* e = root->getComponent<Everything>();
    GameObject* childObject = child(root, 0);
    GameObject* grandchild = child(childObject, 0);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -7);
    EXPECT_FLOAT_EQ(e->ratio, 0.25f);
    EXPECT_DOUBLE_EQ(e->precise, 1e-9);
    EXPECT_EQ(e->label, "车");
    EXPECT_EQ(e->v2, Vec2(1, 2));
    EXPECT_EQ(e->v3, Vec3(1, 2, 3));
    EXPECT_EQ(e->v4, Vec4(1, 2, 3, 4));
    // The file gives a rotation as three angles in degrees although the field is a quaternion. It
    // is turned back into angles for the comparison, hence the tolerance.
    EXPECT_TRUE(nearlyEqual(eulerFromQuat(e->turn), Vec3(0, 90, 0), 1e-3f));
    EXPECT_FLOAT_EQ(e->tint.r, 1.0f);
    // The hex digits run red, green, blue, alpha: in #FF800040, 80 is 128, about 0.502 of full
    // green, and 40 is 64, about 0.251 alpha.
    EXPECT_NEAR(e->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(e->tint.b, 0.0f);
    EXPECT_NEAR(e->tint.a, 64 / 255.0f, 1e-6);
    // The file holds 2, which is the value of OPPO; taken as a position from 0 it would be XIAOMI.
    EXPECT_EQ(e->channel, Channel::OPPO) << "enumerations also take their number";
    EXPECT_EQ(e->object.get(), childObject);
    EXPECT_EQ(e->transform.get(), grandchild->transform());
    // The path names just the object; which component to take from it follows from the type of the
    // handle.
    EXPECT_EQ(e->target.get(), childObject->getComponent<Target>());
    ASSERT_TRUE(e->settings);
    EXPECT_FLOAT_EQ(e->settings->speed, 1.0f);
    EXPECT_EQ(e->counts, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(e->flags, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(e->objects.size(), 3u);
    // A dot stands for the object that owns the component.
    EXPECT_EQ(e->objects[0].get(), root);
    EXPECT_EQ(e->objects[1].get(), childObject);
    // A null in the file keeps its place as an empty handle, so the list still has three elements.
    EXPECT_FALSE(e->objects[2]);
    ASSERT_EQ(e->notes.size(), 1u);
    EXPECT_EQ(e->notes[0].note, "first");
    EXPECT_EQ(e->notes[0].object.get(), grandchild);
    // An entry of any level fails this, so a load that reads the right values but also logs a
    // warning does not pass.
    EXPECT_TRUE(log_.entries().empty()) << ::testing::PrintToString(log_.texts());
}

TEST_F(FieldTest, ColourForms) {
    // Three numbers or six hex digits leave alpha at 1; a fourth number sets it. Upper and lower
    // case hex digits both count, as the test above uses the former.
    write("Prefabs/Colours", R"({"components": [
        {"type": "Everything", "fields": {"tint": [0.1, 0.2, 0.3]}},
        {"type": "Everything", "fields": {"tint": [0.1, 0.2, 0.3, 0.4]}},
        {"type": "Everything", "fields": {"tint": "#00ff00"}}]})");
    GameObject* root = instantiate(Resources::load<Template>("Prefabs/Colours"));
    ASSERT_TRUE(root);
    // The search includes the root itself, which carries the three components, and returns them in
    // file order, so the index matches the case.
    auto all = root->getComponentsInChildren<Everything>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->tint, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(all[1]->tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(all[2]->tint, (Color{0, 1, 0, 1}));
}

// A malformed template or data asset is refused with an error that names the
// file, the object, the component and the field.
struct MalformedCase {
    // Serves as the test's name once the characters that are not letters or digits are replaced,
    // so two labels must not become equal by that.
    const char* label;
    const char* json;
    // Any part of the expected line will do. Several cases leave out the file name, which the test
    // checks by itself.
    const char* error;
    // googletest finds this by argument-dependent lookup and prints the label instead of the bytes
    // of the struct.
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }
};

class MalformedTemplateTest : public AssetTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTemplateTest, IsRefusedWithAnErrorNamingFileAndField) {
    // Parts for the cases that nest a file. Seat carries its Target on the root and none on
    // Buckle, which is what makes an override of a Target on Buckle an error. The empty scene is a
    // valid file, but of the wrong kind to be a child.
    write("Prefabs/Parts/Seat", R"({"name": "Seat", "children": [{"name": "Buckle"}],
                                    "components": [{"type": "Target"}]})");
    write("Scenes/Empty", R"({"objects": []})");
    write("Prefabs/Bad", GetParam().json);
    EXPECT_FALSE(Resources::load<Template>("Prefabs/Bad"));
    EXPECT_TRUE(loggedError(GetParam().error)) << ::testing::PrintToString(log_.texts());
    EXPECT_TRUE(loggedError("Prefabs/Bad.json: ")) << "the error names the file";
    // Loads a second time, now to see that the null handle from a refused file passes through
    // instantiate as a null object.
    EXPECT_EQ(instantiate(Resources::load<Template>("Prefabs/Bad")), nullptr);
}

// The two Targets come first so that the faulty Peer is components[2], which tells a position in
// the whole list from a count per type. BeltEnd sits below Level3 to give the error a path of two
// names, and no object is called Belt9.
constexpr const char* kBadBelt = R"({"name": "Level3", "children": [
    {"name": "Belt1"}, {"name": "BeltEnd", "components": [{"type": "Target"}, {"type": "Target"},
        {"type": "Peer", "fields": {"other": "Belt9"}}]}]})";

// The number cases lie just past what the field can take: 3000000000 exceeds the int limit of
// 2147483647, 1e39 the float limit of about 3.4e38, and #12345 is one digit short of a colour.
// "Dummy" is refused although "DummyBody" is a layer, so names must match in full. Errors from
// repeated keys give list positions such as children[1], the later checks give object names such
// as Level3/BeltEnd, and an object without a name appears as GameObject.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTemplateTest,
    ::testing::Values(
        MalformedCase{"truncated", R"({"name": "Root", "children": [)", "Prefabs/Bad.json: malformed JSON"},
        // A key given twice would silently keep the last one (a crate whose
        // second "components" list dropped its collider).
        MalformedCase{"duplicate key", R"({"name": "Root", "components": [{"type": "Target"}], "components": []})",
                      "Prefabs/Bad.json: duplicate key \"components\""},
        MalformedCase{"duplicate key inside",
                      R"({"name": "Root", "children": [{"name": "A"}, {"name": "Crate", "components": [
                          {"type": "Everything", "fields": {"count": 1, "count": 2}}]}]})",
                      "Prefabs/Bad.json: children[1]: components[0]: fields: duplicate key \"count\""},
        MalformedCase{"not an object", "[1, 2]", "Prefabs/Bad.json: expected an object"},
        MalformedCase{"unknown key", R"({"name": "Root", "positon": [0, 0, 0]})",
                      "Prefabs/Bad.json: Root: positon: unknown key"},
        MalformedCase{"unknown component", R"({"name": "Root", "components": [{"type": "Nope"}]})",
                      "Prefabs/Bad.json: Root: components[0] (Nope): unknown component type"},
        MalformedCase{"unknown field", R"({"name": "Root", "components": [{"type": "Target", "fields": {"valu": 1}}]})",
                      "Prefabs/Bad.json: Root: components[0] (Target).valu: no such field"},
        MalformedCase{"bool", R"({"components": [{"type": "Everything", "fields": {"flag": 1}}]})",
                      "GameObject: components[0] (Everything).flag: expected true or false, got 1"},
        MalformedCase{"int", R"({"components": [{"type": "Everything", "fields": {"count": 1.5}}]})",
                      "(Everything).count: expected a whole number, got 1.5"},
        MalformedCase{"int range", R"({"components": [{"type": "Everything", "fields": {"count": 3000000000}}]})",
                      "(Everything).count: number out of range"},
        MalformedCase{"float", R"({"components": [{"type": "Everything", "fields": {"ratio": "fast"}}]})",
                      "(Everything).ratio: expected a number, got \"fast\""},
        MalformedCase{"float range", R"({"components": [{"type": "Everything", "fields": {"ratio": 1e39}}]})",
                      "(Everything).ratio: number out of range: 1e+39"},
        MalformedCase{"text", R"({"components": [{"type": "Everything", "fields": {"label": 5}}]})",
                      "(Everything).label: expected a text"},
        MalformedCase{"vector", R"({"components": [{"type": "Everything", "fields": {"v3": [1, 2]}}]})",
                      "(Everything).v3: expected a list of 3 numbers"},
        MalformedCase{"colour", R"({"components": [{"type": "Everything", "fields": {"tint": "#12345"}}]})",
                      "(Everything).tint: expected a colour"},
        MalformedCase{"enum", R"({"components": [{"type": "Everything", "fields": {"channel": "HUAWEI"}}]})",
                      "(Everything).channel: 'HUAWEI' is no member of Channel"},
        MalformedCase{"reference", kBadBelt,
                      "Prefabs/Bad.json: Level3/BeltEnd: components[2] (Peer).other: no object at path 'Belt9'"},
        MalformedCase{"reference type", R"({"components": [{"type": "Everything", "fields": {"object": 3}}]})",
                      "(Everything).object: expected an object path or null"},
        MalformedCase{"list element",
                      R"({"children": [{"name": "A"}], "components": [{"type": "Everything",
                          "fields": {"objects": ["A", "B"]}}]})",
                      "(Everything).objects[1]: no object at path 'B'"},
        MalformedCase{"record field",
                      R"({"components": [{"type": "Everything", "fields": {"notes": [{"note": 1}]}}]})",
                      "(Everything).notes[0].note: expected a text"},
        MalformedCase{"tag", R"({"name": "Root", "tag": "Cargo"})", "Root: tag: no tag 'Cargo'"},
        MalformedCase{"layer", R"({"name": "Root", "layer": "Dummy"})", "Root: layer: no layer 'Dummy'"},
        MalformedCase{"pose", R"({"name": "Root", "rotation": "up"})", "Root: rotation: expected a list of 3 numbers"},
        MalformedCase{"missing nested", R"({"name": "Root", "children": [{"template": "Prefabs/Missing"}]})",
                      "Root: children[0]: template: template 'Prefabs/Missing' could not be loaded"},
        MalformedCase{"override path",
                      R"({"name": "Root", "children": [{"template": "Prefabs/Parts/Seat",
                          "overrides": {"Belt": {"active": false}}}]})",
                      "Root/Seat: overrides: no object at path 'Belt' in Prefabs/Parts/Seat.json"},
        MalformedCase{"override component",
                      R"({"name": "Root", "children": [{"template": "Prefabs/Parts/Seat",
                          "overrides": {"Buckle": {"components": [{"type": "Target"}]}}}]})",
                      "Root/Seat/Buckle: components[0] (Target): the object 'Buckle' of the nested template has no "
                      "such component"},
        MalformedCase{"scene as child", R"({"children": [{"template": "Scenes/Empty"}]})",
                      "'Scenes/Empty' is a scene, not a template"}),
    [](const auto& info) {
        // googletest allows just letters, digits and underscores in the name of a test, so
        // "duplicate key inside" becomes "duplicate_key_inside".
        std::string name = info.param.label;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char can hold, hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_F(FieldTest, MalformedDataAssetsAreRefused) {
    // Pairs of file text and expected error. A data asset has no object tree, so the place is
    // given from the file's top level, as in fields.levels[0].id. The type is checked against the
    // one asked for, both when it is another name and when it is absent. The case that names
    // ConfigData/Bad as its own fallback is the shortest loop of references.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "Settings", "fields": {"speed": "fast"}})",
         "ConfigData/Bad.json: fields.speed: expected a number, got \"fast\""},
        {R"({"type": "Settings", "fields": {"levels": [{"id": "one"}]}})",
         "ConfigData/Bad.json: fields.levels[0].id: expected a whole number"},
        {R"({"type": "Settings", "fields": {"speeed": 1}})", "ConfigData/Bad.json: fields.speeed: no such field"},
        {R"({"type": "BuildSetting"})", "ConfigData/Bad.json: type: the file holds a BuildSetting, not a Settings"},
        {R"({"fields": {}})", "ConfigData/Bad.json: type: expected the data asset's type name \"Settings\""},
        {R"({"type": "Settings", "values": {}})", "ConfigData/Bad.json: values: unknown key"},
        {R"({"type": "Settings", "fields": {"fallback": "ConfigData/Bad"}})", "ConfigData/Bad.json: refers to itself"},
        {R"({"type": "Settings", "fields": {"speed": 1, "speed": 2}})",
         "ConfigData/Bad.json: fields: duplicate key \"speed\""},
    };
    for (const auto& [json, error] : cases) {
        // The cases share one path, so what an earlier one loaded has to go first. The log is
        // cleared as well, or an error left by an earlier case could satisfy a later check.
        Resources::unloadAll();
        log_.clear();
        write("ConfigData/Bad", json);
        EXPECT_FALSE(Resources::load<Settings>("ConfigData/Bad")) << json;
        EXPECT_TRUE(loggedError(error)) << json << "\n" << ::testing::PrintToString(log_.texts());
    }
}

// Loading A needs B, which needs A again while A is still being read, and the error names the file
// where the loop closes. Self closes it in one step, through a template key on its root instead of
// on a child. A loader that just followed the names would never finish.
TEST_F(FieldTest, NestedTemplateCyclesAreRefused) {
    write("Prefabs/A", R"({"name": "A", "children": [{"template": "Prefabs/B"}]})");
    write("Prefabs/B", R"({"name": "B", "children": [{"template": "Prefabs/A"}]})");
    write("Prefabs/Self", R"({"name": "Self", "template": "Prefabs/Self"})");
    EXPECT_FALSE(Resources::load<Template>("Prefabs/A"));
    EXPECT_TRUE(loggedError("Prefabs/A.json: refers to itself"));
    // Loading B starts the same loop from the other side and must fail too, whatever the attempt
    // on A left behind.
    EXPECT_FALSE(Resources::load<Template>("Prefabs/B"));
    EXPECT_FALSE(Resources::load<Template>("Prefabs/Self"));
}

TEST_F(FieldTest, RegisteringAgainReplacesTheFields) {
    // SetUp has registered the types once already, so after these two calls each has been
    // registered three times.
    registerTestTypes();
    registerTestTypes();
    const ComponentType* type = ComponentRegistry::find("Target");
    ASSERT_TRUE(type);
    // Target has one field. If registering again added to the old list instead of replacing it,
    // the count would be 3.
    EXPECT_EQ(type->fields().fields().size(), 1u);
    // Looking up by name and by C++ type must lead to the same entry, also after the repeated
    // registration.
    EXPECT_EQ(ComponentRegistry::find(typeid(Target)), type);
    EXPECT_TRUE(ComponentRegistry::find("Camera")) << "the engine's own components are registered";
}

}  // namespace
}  // namespace assets_test
