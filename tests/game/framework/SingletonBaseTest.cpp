/*
 * Checks how the two singleton bases hand out an instance. The plain one constructs its object on
 * the first call and does not run Init, while the component one takes a component already in the
 * scene and otherwise makes an object for itself. The plain service counts constructions in a
 * static, which outlives a test, so both the instance and the counter are reset before counting.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Runtime.h"
#include "game/framework/MonoSingletonBase.h"
#include "game/framework/SingletonBase.h"

// At global scope, like the game's services, so its full name has no namespace.
struct SceneService : MonoSingletonBase<SceneService> {
    void Init() override {}
};

namespace {

struct PlainService : SingletonBase<PlainService> {
    static inline int constructed = 0;
    bool initialised = false;
    PlainService() { ++constructed; }
    void Init() override { initialised = true; }
};

TEST(SingletonTest, PlainSingletonIsConstructedOnceAndNotInitialised) {
    PlainService::ResetInstance();
    PlainService::constructed = 0;
    PlainService* a = PlainService::Instance();
    EXPECT_EQ(PlainService::Instance(), a);
    EXPECT_EQ(PlainService::constructed, 1);
    EXPECT_FALSE(a->initialised);
}

TEST(SingletonTest, ComponentSingletonPrefersTheSceneAndCreatesOneObjectOtherwise) {
    auto* first = engine::GameObject::create("first")->addComponent<SceneService>();
    engine::GameObject::create("second")->addComponent<SceneService>();
    EXPECT_EQ(SceneService::Instance(), first);

    // Where the scene has none, the first call makes an object of its own.
    engine::EngineContext withoutOne;
    SceneService* made = SceneService::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "(Singleton)SceneService");
    EXPECT_EQ(SceneService::Instance(), made);
    // One root object after two calls shows that the second call reused the first call's object.
    EXPECT_EQ(engine::Runtime::get().scenes().activeScene().rootCount(), 1u);
}

TEST(SingletonTest, DestroyedComponentSingletonIsFoundOrMadeAgain) {
    SceneService* made = SceneService::Instance();
    // The object is gone before the next line runs, so the next call has to notice that its
    // earlier result is dead.
    engine::destroyImmediate(made->gameObject());
    SceneService* again = SceneService::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->isActiveAndEnabled());
}

}  // namespace
