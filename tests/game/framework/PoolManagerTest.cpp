#include "game/framework/PoolManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace pool_test {

// Registered under "Coin" in SetUp, the same text the template uses as its component type.
struct Coin : engine::Component {};
// Has no pool in these tests, so it stands for a type the manager does not know.
struct Gem : engine::Component {};

using engine::GameObject;

// A throw-away assets folder with one template, a coin at (1, 2, 3).
class PoolManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(folder / "Prefabs");
        std::ofstream(folder / "ProjectSettings.json") << R"({"buildOrder": [], "tags": [], "layers": ["Default"]})";
        std::ofstream(folder / "Prefabs" / "Coin.json")
            << R"({"name": "Coin", "position": [1, 2, 3], "components": [{"type": "Coin"}]})";
        previousRoot = engine::Resources::root();
        engine::Resources::setRoot(folder.string());
        engine::Resources::unloadAll();
        engine::ComponentRegistry::add<Coin>("Coin");
        ASSERT_TRUE(engine::AssetSystem::initialise());
        manager = GameObject::create("PoolManager")->addComponent<PoolManager>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Resources::unloadAll();
        engine::Resources::setRoot(previousRoot);
    }

    // Gives direct access to a pool's idle stack. Call it only after InitPool has registered the
    // name.
    BasePool& pool(const std::string& name) { return *manager->allPoolDict.at(name); }

    const TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    std::string previousRoot;
    PoolManager* manager = nullptr;
};

TEST_F(PoolManagerTest, CreationMakesAKeptPoolRoot) {
    EXPECT_EQ(PoolManager::Instance(), manager);
    ASSERT_TRUE(manager->PoolRoot);
    EXPECT_EQ(manager->PoolRoot->gameObject()->name(), "PoolRoot");
    EXPECT_EQ(manager->PoolRoot->gameObject()->scene(), &engine::Runtime::get().scenes().keptScene());
}

// PoolRoot is assigned inside a creation batch because addComponent outside one returns with a
// root already made, as the fixture's manager shows. The last check also shows that the newest
// manager takes over Instance.
TEST_F(PoolManagerTest, PoolRootSetInTheSceneIsKept) {
    GameObject* given = GameObject::create("GivenRoot");
    engine::Runtime::get().beginCreationBatch();
    auto* other = GameObject::create("Other")->addComponent<PoolManager>();
    other->PoolRoot = given->transform();
    engine::Runtime::get().endCreationBatch();
    EXPECT_EQ(other->PoolRoot.get(), given->transform());
    EXPECT_EQ(PoolManager::Instance(), other);
}

// The prefill is the smaller of the requested count and the maximum: 8 requested with a maximum of
// 5 gives 5.
TEST_F(PoolManagerTest, PrefillStopsAtMaxCountAndParksSideBySide) {
    manager->InitPool<GameObject>("coins", 8, 5, "Prefabs/Coin");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "创建池：  coins"));
    BasePool& coins = pool("coins");
    ASSERT_EQ(coins.m_goStack.size(), 5u);
    ASSERT_TRUE(coins.BasePoolRoot);
    EXPECT_EQ(coins.BasePoolRoot->gameObject()->name(), "coins");
    EXPECT_EQ(coins.BasePoolRoot->parent(), manager->PoolRoot.get());
    for (size_t i = 0; i < 5; ++i) {
        GameObject* idle = coins.m_goStack[i].get();
        EXPECT_EQ(idle->transform()->parent(), coins.BasePoolRoot.get());
        // Each parked object sits 5 units further along x than the one before, so index 0 is at
        // 5000 and index 4 at 5020.
        EXPECT_EQ(idle->transform()->localPosition(), engine::Vec3(5000 + 5.0f * i, 5000, 5000)) << i;
        // Idle objects stay active. Being parked far away keeps them out of the scene, not
        // deactivation.
        EXPECT_TRUE(idle->activeSelf());
    }
}

// The refused call leaves the first pool as it was, so the stack still holds 2 objects and not 4.
TEST_F(PoolManagerTest, ASecondPoolOfTheSameNameIsRefused) {
    manager->InitPool<GameObject>("coins", 2, 5, "Prefabs/Coin");
    manager->InitPool<GameObject>("coins", 4, 5, "Prefabs/Coin");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "已存在这个池 ====== coins"));
    EXPECT_EQ(pool("coins").m_goStack.size(), 2u);
}

// Three prefilled coins stand at x 5000, 5005 and 5010. Spawn takes the back of the stack and does
// not move it, so the coin is still at 5010 and the caller has to place it.
TEST_F(PoolManagerTest, SpawnHandsOutTheLastParkedObjectWhereItIs) {
    std::vector<GameObject*> spawned;
    manager->InitPool<GameObject>("coins", 3, 5, "Prefabs/Coin", [&](GameObject* go) { spawned.push_back(go); });
    GameObject* top = pool("coins").m_goStack.back().get();
    GameObject* go = manager->Spawn("coins");
    EXPECT_EQ(go, top);
    EXPECT_EQ(spawned, std::vector<GameObject*>{go});
    EXPECT_EQ(go->transform()->localPosition(), engine::Vec3(5010, 5000, 5000));
    EXPECT_EQ(pool("coins").m_goStack.size(), 2u);
    EXPECT_EQ(manager->objIDFromPoolDict.at(go->instanceId()), "coins");
}

// Destroying an idle object leaves a dead handle in the stack. Spawn has to discard it and build a
// new coin from the template; the next Spawn finds the stack empty and builds another.
TEST_F(PoolManagerTest, EmptyPoolOrDestroyedIdleObjectMakesANewOne) {
    manager->InitPool<GameObject>("coins", 1, 5, "Prefabs/Coin");
    engine::destroyImmediate(pool("coins").m_goStack.back().get());
    GameObject* fresh = manager->Spawn("coins");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->getComponent<Coin>(), nullptr);
    GameObject* another = manager->Spawn("coins");
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another, fresh);
    EXPECT_TRUE(pool("coins").m_goStack.empty());
}

// With a maximum of 1, the first coin fills the pool and the second is destroyed. The callback
// reads the name of both, which needs the surplus object to be still alive when it runs.
TEST_F(PoolManagerTest, RecycleParksUntilFullThenDestroysAfterTheCallback) {
    std::vector<std::string> recycled;
    manager->InitPool<GameObject>("coins", 0, 1, "Prefabs/Coin", nullptr,
                                  [&](GameObject* go) { recycled.push_back(go->name()); });
    GameObject* first = manager->Spawn("coins");
    GameObject* second = manager->Spawn("coins");
    // Moving the coin out of the pool root first makes the next checks prove that Recycle restores
    // both parent and parking position.
    first->transform()->setParent(nullptr);
    first->transform()->setPosition({7, 7, 7});

    manager->Recycle("coins", first);
    EXPECT_EQ(first->transform()->parent(), pool("coins").BasePoolRoot.get());
    EXPECT_EQ(first->transform()->localPosition(), engine::Vec3(5000, 5000, 5000));

    // A handle can be tested after the object is gone, while the raw pointer would dangle once the
    // step has run.
    engine::Handle<GameObject> extra = second;
    manager->Recycle("coins", second);
    EXPECT_EQ(recycled, (std::vector<std::string>{"Coin", "Coin"}));
    step();
    EXPECT_FALSE(extra);
    EXPECT_EQ(pool("coins").m_goStack.size(), 1u);
}

// Without this refusal the same object would be in the stack twice and could be handed to two
// callers.
TEST_F(PoolManagerTest, RecyclingAnIdleObjectAgainIsRefused) {
    manager->InitPool<GameObject>("coins", 0, 5, "Prefabs/Coin");
    GameObject* go = manager->Spawn("coins");
    manager->Recycle("coins", go);
    manager->Recycle("coins", go);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "对象已经在池中了 ===== coins"));
    EXPECT_EQ(pool("coins").m_goStack.size(), 1u);
}

// The pool is registered as "coinPool", but taking a coin by type records the full type name as
// its key. Recycle by type uses that same key, so the coin is accepted and lands in the stack of
// "coinPool".
TEST_F(PoolManagerTest, TypedPoolHandsOutTheComponent) {
    manager->InitPool<Coin>("coinPool", 1, 5, "Prefabs/Coin");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "创建池：  pool_test::Coin    coinPool"));
    Coin* coin = manager->Spawn<Coin>();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(manager->objIDFromPoolDict.at(coin->gameObject()->instanceId()), "pool_test::Coin");
    manager->Recycle<Coin>(coin->gameObject());
    EXPECT_EQ(pool("coinPool").m_goStack.size(), 1u);
}

// One way of taking an object and giving it back by the other way: taken by name and returned by
// type, or the reverse.
struct WrongPoolCase {
    bool takeByName;
    std::string poolName;
    // True only where the pool's name equals the type's full name, which makes both keys the same
    // text.
    bool accepted;
    friend void PrintTo(const WrongPoolCase& c, std::ostream* os) {
        *os << (c.takeByName ? "taken by pool name " : "taken by type, returned to ") << c.poolName;
    }
};

class PoolManagerWrongPoolTest : public PoolManagerTest, public ::testing::WithParamInterface<WrongPoolCase> {};

TEST_P(PoolManagerWrongPoolTest, ObjectGoesBackOnlyUnderTheNameItWasTakenBy) {
    const WrongPoolCase& c = GetParam();
    manager->InitPool<Coin>(c.poolName, 0, 5, "Prefabs/Coin");
    GameObject* go = c.takeByName ? manager->Spawn(c.poolName) : manager->Spawn<Coin>()->gameObject();
    if (c.takeByName) {
        manager->Recycle<Coin>(go);
    } else {
        manager->Recycle(c.poolName, go);
    }
    EXPECT_EQ(pool(c.poolName).m_goStack.size(), c.accepted ? 1u : 0u);
    const std::string taken = c.takeByName ? c.poolName : "pool_test::Coin";
    const std::string wanted = c.takeByName ? "pool_test::Coin" : c.poolName;
    EXPECT_EQ(
        log.contains(engine::LogLevel::Error, "对象放错池了！！   该对象的池是" + taken + "  而你想放入" + wanted),
        !c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Names, PoolManagerWrongPoolTest,
                         ::testing::Values(WrongPoolCase{true, "coinPool", false},
                                           WrongPoolCase{false, "coinPool", false},
                                           WrongPoolCase{true, "pool_test::Coin", true},
                                           WrongPoolCase{false, "pool_test::Coin", true}));

TEST_F(PoolManagerTest, MisuseIsLoggedAndIgnored) {
    EXPECT_EQ(manager->Spawn("nope"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "没有这个池 ===== nope"));
    EXPECT_EQ(manager->Spawn<Gem>(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "不存在这个类型的池 ===== pool_test::Gem"));
    EXPECT_EQ(manager->Spawn<GameObject>(), nullptr);
    manager->Recycle<GameObject>(nullptr);
    // One message comes from Spawn and one from Recycle. GameObject pools can be used only through
    // the calls that take a pool name.
    EXPECT_EQ(log.count("泛型方法不支持GameObject类型的池，请使用按池名的 Spawn / Recycle"), 2u);

    GameObject* stranger = GameObject::create("stranger");
    // The object was never spawned from a pool, so its ID has no recorded key. It is left where it
    // was, still without a parent.
    manager->Recycle("nope", stranger);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "没有这个ID对象，确定这个对象是从池中取出的吗？？？    " +
                                                          std::to_string(stranger->instanceId())));
    EXPECT_EQ(stranger->transform()->parent(), nullptr);
}

// The type dictionary keeps one pool per type. By the time the exception is thrown, "second" is
// already in the name dictionary, while the type key still leads to "first".
TEST_F(PoolManagerTest, SecondTypedPoolOfOneTypeFailsAfterItsNameIsRegistered) {
    manager->InitPool<Coin>("first", 0, 5, "Prefabs/Coin");
    EXPECT_THROW(manager->InitPool<Coin>("second", 0, 5, "Prefabs/Coin"), std::logic_error);
    EXPECT_TRUE(manager->allPoolDict.contains("second"));
    EXPECT_EQ(manager->tPoolDict.at("pool_test::Coin"), &pool("first"));
}

// The pool is registered even though its template cannot be loaded, so callers must expect Spawn
// to return null.
TEST_F(PoolManagerTest, MissingTemplateMakesNothing) {
    manager->InitPool<GameObject>("ghosts", 3, 5, "Prefabs/Ghost");
    EXPECT_TRUE(pool("ghosts").m_goStack.empty());
    EXPECT_EQ(manager->Spawn("ghosts"), nullptr);
}

}  // namespace pool_test
