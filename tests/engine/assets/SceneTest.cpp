/*
 * Checks how scenes are built from JSON files and how project settings are validated. The scene
 * tests write asset files, ask the scene manager for a load by index, and run frames until it
 * takes effect. Probe components and a loaded listener append to one shared list, so a single
 * vector shows their relative order. The last test stands apart from the fixture and reads the
 * settings that ship with the game.
 */
#include "AssetTestSupport.h"

#include "engine/core/TagsAndLayers.h"

namespace assets_test {
namespace {

// Lives as long as the process, so SetUp empties it before a test begins.
std::vector<std::string> events;

// Writes down its lifecycle, so the order against the loaded notification shows.
struct Probe : Component {
    std::string label;
    Handle<Probe> partner;
    // The suffix appears if the partner handle already resolves at this moment, which shows that
    // references are filled in before creation callbacks run.
    void onCreate() override { events.push_back(label + ".create" + (partner ? "+partner" : "")); }
    void onStart() override { events.push_back(label + ".start"); }
};

class SceneTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        events.clear();
        // Makes the type known to the scene loader; the strings here are the "type" and "fields"
        // keys used in the JSON below.
        ComponentRegistry::add<Probe>("Probe").field("label", &Probe::label).field("partner", &Probe::partner);
    }
};

TEST_F(SceneTest, LoadSceneBuildsTheFileAfterTheFrameAndReportsBeforeStart) {
    write("Scenes/Start", R"({"objects": [{"name": "Boot"}]})");
    // The two probes refer to each other. "ui" points at an object that comes later in the file,
    // so its partner can resolve before onCreate only if creation waits until all objects exist.
    write("Scenes/Game", R"({"objects": [
        {"name": "Canvas", "children": [{"name": "HomePanel", "active": false}],
         "components": [{"type": "Probe", "fields": {"label": "ui", "partner": "Anchors/CarPos"}}]},
        {"name": "Anchors", "children": [{"name": "CarPos", "tag": "CarPos",
            "components": [{"type": "Probe", "fields": {"label": "car", "partner": "Canvas"}}]}]}]})");
    SceneManager& scenes = Runtime::get().scenes();
    // The position in this list is the build index: Scenes/Start is 0 and Scenes/Game is 1, the
    // numbers given to loadScene.
    EXPECT_EQ(scenes.buildOrder(), (std::vector<std::string>{"Scenes/Start", "Scenes/Game"}));

    scenes.addLoadedListener([](Scene& scene, LoadSceneMode) {
        events.push_back("loaded " + scene.name() + " " + std::to_string(scene.buildIndex()));
    });
    scenes.loadScene(1);
    EXPECT_EQ(scenes.loadedScenes().size(), 0u) << "the load waits for the end of the frame";
    frame();
    // No start has run yet, so a listener can still prepare the scene before onStart.
    EXPECT_EQ(events, (std::vector<std::string>{"ui.create+partner", "car.create+partner", "loaded Scenes/Game 1"}));
    ASSERT_EQ(scenes.loadedScenes().size(), 1u);
    Scene& game = *scenes.loadedScenes().front();
    ASSERT_EQ(game.rootCount(), 2u);
    EXPECT_EQ(game.root(0)->name(), "Canvas");
    EXPECT_EQ(findWithTag("CarPos")->name(), "CarPos");
    frame();
    EXPECT_EQ(events.back(), "car.start");
    EXPECT_EQ(events[events.size() - 2], "ui.start");

    scenes.loadScene(0);
    frame();
    ASSERT_EQ(scenes.loadedScenes().size(), 1u);
    EXPECT_EQ(scenes.loadedScenes().front()->root(0)->name(), "Boot");
    EXPECT_FALSE(findWithTag("CarPos")) << "the game scene was replaced";
}

TEST_F(SceneTest, BrokenSceneFileIsReportedAndLeavesAnEmptyScene) {
    write("Scenes/Game", R"({"objects": [{"name": "Canvas", "components": [{"type": "Nope"}]}]})");
    Runtime::get().scenes().loadScene(1);
    frame();
    EXPECT_TRUE(loggedError("Scenes/Game.json: Canvas: components[0] (Nope): unknown component type"));
    EXPECT_TRUE(loggedError("Scene 'Scenes/Game' could not be loaded"));
    // The scene still counts as loaded but has no roots: Canvas is dropped too, although the fault
    // lay in its component.
    ASSERT_EQ(Runtime::get().scenes().loadedScenes().size(), 1u);
    EXPECT_EQ(Runtime::get().scenes().loadedScenes().front()->rootCount(), 0u);
}

TEST_F(SceneTest, MalformedProjectSettingsAreRefused) {
    write("ProjectSettings", R"({"buildOrder": ["Scenes/Start"], "tags": "CarPos", "layers": []})");
    EXPECT_FALSE(AssetSystem::initialise());
    EXPECT_TRUE(loggedError("ProjectSettings.json: tags: expected a list"));
    write("ProjectSettings", R"({"buildOrder": [], "tags": [], "layers": [], "sortingLayers": []})");
    EXPECT_FALSE(AssetSystem::initialise());
    EXPECT_TRUE(loggedError("ProjectSettings.json: sortingLayers: unknown key"));
}

// The shipped settings: the names the game's scenes and templates rely on.
TEST(ProjectSettingsTest, ShippedSettingsHoldTheGamesTagsLayersAndScenes) {
    LogCapture log;
    // On failure the captured log texts are printed, because the bare false would not say which
    // setting was refused.
    ASSERT_TRUE(AssetSystem::initialise()) << ::testing::PrintToString(log.texts());
    for (const char* tag : {"CarPos", "CarInsidePos", "Belt", "Objects", "Untagged", "MainCamera"}) {
        EXPECT_TRUE(TagsAndLayers::isTag(tag)) << tag;
    }
    EXPECT_GE(TagsAndLayers::nameToLayer("DummyBody"), 0);
    EXPECT_EQ(TagsAndLayers::nameToLayer("Default"), 0);
    EXPECT_EQ(Runtime::get().scenes().buildOrder(), (std::vector<std::string>{"Scenes/Start", "Scenes/Game"}));
}

}  // namespace
}  // namespace assets_test
