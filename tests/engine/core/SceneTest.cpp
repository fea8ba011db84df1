/*
 * Checks how scenes are loaded and how objects are found by name, tag and layer. Marker
 * components, the scene builder and a load listener all write to one shared event list, so a
 * single comparison fixes their order relative to each other. A load is only requested by
 * loadScene and carried out when the next frame ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Global, so it outlives each test; SetUp empties it before the next one.
std::vector<std::string> events;

// Labels its events with its object's name.
struct Marker : Component {
    void onCreate() override { events.push_back(gameObject()->name() + ".create"); }
    void onStart() override { events.push_back(gameObject()->name() + ".start"); }
    void onDestroy() override { events.push_back(gameObject()->name() + ".destroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        auto& scenes = Runtime::get().scenes();
        // The position in this list is the build index, so loadScene(1) hands "Game" to the
        // builder.
        scenes.setBuildOrder({"Start", "Game"});
        scenes.setSceneBuilder([](Scene& scene, const std::string& path) {
            events.push_back("build " + path);
            GameObject::create(path)->addComponent<Marker>();
            return scene.name() == path;
        });
    }
    void frame() { Runtime::get().runFrame(Time::fixedDeltaTime); }
};

TEST_F(SceneTest, LoadHappensAfterTheFrameAndNotifiesBeforeStart) {
    auto& scenes = Runtime::get().scenes();
    auto* kept = GameObject::create("Kept");
    kept->addComponent<Marker>();
    dontDestroyOnLoad(kept);
    auto* doomed = GameObject::create("Doomed");
    doomed->addComponent<Marker>();
    scenes.addLoadedListener(
        [](Scene& s, LoadSceneMode) { events.push_back("loaded " + std::to_string(s.buildIndex())); });

    // Lets both markers start now, so that their start events do not mix with those of the load.
    frame();
    scenes.loadScene(1);
    EXPECT_NE(findByName("Doomed"), nullptr) << "nothing happens before the frame ends";
    events.clear();
    frame();
    // Kept adds nothing here: it is neither destroyed nor created again. Game.start is missing
    // too, since a new object starts only in the following frame.
    EXPECT_EQ(events, (std::vector<std::string>{"Doomed.destroy", "build Game", "Game.create", "loaded 1"}));
    EXPECT_EQ(findByName("Doomed"), nullptr);
    EXPECT_EQ(findByName("Kept"), kept);
    frame();
    EXPECT_EQ(events.back(), "Game.start");
}

TEST_F(SceneTest, FindWithTagSeesOnlyActiveObjectsInLoadedAndKeptScenes) {
    TagsAndLayers::setTags({"CarPos", "CarInsidePos"});
    auto* a = GameObject::create("a");
    a->setTag("CarPos");
    auto* b = GameObject::create("b");
    b->setTag("CarInsidePos");
    dontDestroyOnLoad(b);
    EXPECT_EQ(findWithTag("CarPos"), a);
    EXPECT_EQ(findWithTag("CarInsidePos"), b);
    a->setActive(false);
    EXPECT_EQ(findWithTag("CarPos"), nullptr);

    LogCapture log;
    // A tag outside the list set above is refused: the old one stays and one line is logged.
    b->setTag("NoSuchTag");
    EXPECT_EQ(b->tag(), "CarInsidePos");
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(SceneTest, LayersByName) {
    // A layer's number is its place in the list. The six empty entries hold places 2 to 7, which
    // puts DummyBody at 8.
    TagsAndLayers::setLayers({"Default", "TransparentFX", "", "", "", "", "", "", "DummyBody"});
    EXPECT_EQ(TagsAndLayers::nameToLayer("DummyBody"), 8);
    EXPECT_EQ(TagsAndLayers::nameToLayer("Nope"), -1);
    EXPECT_EQ(TagsAndLayers::layerToName(8), "DummyBody");
}

TEST_F(SceneTest, MissingSceneIsLoggedAndLeavesAnEmptyWorld) {
    LogCapture log;
    // Index 7 is not negative, so the request is accepted; with two scenes in the build order it
    // fails only when the load is carried out.
    Runtime::get().scenes().loadScene(7);
    frame();
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(Runtime::get().scenes().loadedScenes().empty());
}

}  // namespace
