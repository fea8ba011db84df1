/*
 * Checks the helpers that walk a transform tree to set layers, visit children or find a node by
 * name, and then two unrelated ones, the screen notch margin and the unique identifier. The tree
 * tests share a fixture that rebuilds the same six objects for each test, with two nodes of the
 * same name so that search order and the special case for hulls show up in the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TagsAndLayers.h"
#include "game/framework/Util.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Used both to name the layer in SetUp and to check the outcome, so the two cannot drift apart.
constexpr int MassLayer = 9;

// root
// ├── a
// │   ├── a1
// │   └── Mass
// └── Hull
//     └── Mass
class UtilTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> layers;
        // setLayers takes the whole table, so the current names are copied and a single entry is
        // replaced.
        for (int i = 0; i < 32; ++i) layers.push_back(engine::TagsAndLayers::layerToName(i));
        layers[MassLayer] = "Mass";
        engine::TagsAndLayers::setLayers(layers);

        root = GameObject::create("root");
        // Creation order fixes the order of siblings: "a" comes before "Hull", which the
        // depth-first expectations below depend on.
        a = GameObject::create("a", root->transform());
        a1 = GameObject::create("a1", a->transform());
        massUnderA = GameObject::create("Mass", a->transform());
        hull = GameObject::create("Hull", root->transform());
        massUnderHull = GameObject::create("Mass", hull->transform());
    }
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* massUnderA = nullptr;
    GameObject* hull = nullptr;
    GameObject* massUnderHull = nullptr;
};

TEST_F(UtilTransformTest, ChangeLayerCoversTheWholeSubtree) {
    Util::ChangeLayer(a->transform(), 4);
    EXPECT_EQ(a->layer(), 4);
    EXPECT_EQ(a1->layer(), 4);
    EXPECT_EQ(massUnderA->layer(), 4);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(massUnderHull->layer(), 0);
}

TEST_F(UtilTransformTest, ChangeClashObjLayerKeepsMassOnItsLayerUnlessUnderAHull) {
    Util::ChangeClashObjLayer(root->transform(), 4);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(a->layer(), 4);
    EXPECT_EQ(a1->layer(), 4);
    // This object started on layer 0, so it was moved to the layer called "Mass" and not merely
    // left alone.
    EXPECT_EQ(massUnderA->layer(), MassLayer);
    EXPECT_EQ(hull->layer(), 4);
    EXPECT_EQ(massUnderHull->layer(), 4);
}

TEST_F(UtilTransformTest, DoForAllChildVisitsEachChildBeforeItsChildren) {
    std::vector<std::string> visited;
    Util::DoForAllChild(root->transform(), [&](Transform* t) { visited.push_back(t->gameObject()->name()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "a1", "Mass", "Hull", "Mass"}));
}

TEST_F(UtilTransformTest, DoForAllChildWithoutParentLogsAndWithoutCallbackOnlyWalks) {
    engine::LogCapture log;
    // The callback fails the test if it is ever called, so a null parent must lead to the log
    // entry and no visit.
    Util::DoForAllChild(nullptr, [](Transform*) { FAIL(); });
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Parent Is null!"));
    // Without clearing, the error from the first call would spoil the check that the second logs
    // nothing.
    log.clear();
    Util::DoForAllChild(root->transform(), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(UtilTransformTest, GetTransformFindsSelfThenDepthFirst) {
    EXPECT_EQ(Util::GetTransform(root->transform(), "root"), root->transform());
    EXPECT_EQ(Util::GetTransform(root->transform(), "Mass"), massUnderA->transform());
    EXPECT_EQ(Util::GetTransform(hull->transform(), "Mass"), massUnderHull->transform());
    EXPECT_EQ(Util::GetTransform(root->transform(), "missing"), nullptr);
    // The search goes down from the given node, so a sibling of that node is not found.
    EXPECT_EQ(Util::GetTransform(a->transform(), "Hull"), nullptr);
}

struct NotchCase {
    int width;
    int height;
    float notch;
    friend void PrintTo(const NotchCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class UtilNotchTest : public ::testing::TestWithParam<NotchCase> {
protected:
    // The screen size outlives a test, so it is put back for whatever runs next.
    void TearDown() override { engine::Screen::setSize(1080, 1920); }
};

TEST_P(UtilNotchTest, LeavesRoomOnlyOnLongWideScreens) {
    engine::Screen::setSize(GetParam().width, GetParam().height);
    EXPECT_EQ(Util::GetScreenNotch(), GetParam().notch);
}

// A width of 1921 is one pixel past 16:9 at a height of 1080 and already gets the margin. 720x300
// is wider still in proportion, at 2.4 to 1, yet gets none, so the shape alone does not decide.
INSTANTIATE_TEST_SUITE_P(Screens, UtilNotchTest,
                         ::testing::Values(NotchCase{1080, 1920, 0}, NotchCase{2400, 1080, 50}, NotchCase{720, 300, 0},
                                           NotchCase{1921, 1080, 50}));

TEST(UtilIdentifierTest, IsAFreshMd5EachCall) {
    const std::string first = Util::GetUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    // npos means that no character outside lowercase hex was found.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(Util::GetUniqueIdentifier(), first);
}

}  // namespace
