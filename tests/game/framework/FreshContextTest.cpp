// Two engine contexts one after the other, as two runs of the game in two
// processes: the second sees nothing the first made, set or cached.
#include <gtest/gtest.h>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HostRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "game/ads/ADInterface.h"
#include "game/ads/BuildSetting.h"
#include "game/data/PlayerData.h"
#include "game/framework/EventManager.h"
#include "game/gameplay/LevelService.h"
#include "game/host/TestHost.h"
#include "tests/support/TempFolder.h"

namespace {

void noteEvent() {}

TEST(FreshContextTest, ASecondContextSeesNothingOfTheFirst) {
    TempFolder assets;
    engine::Handle<engine::GameObject> left;
    int firstId = 0;
    {
        engine::EngineContext first;
        engine::Resources::setRoot(assets.string());
        engine::Screen::setSize(100, 200);
        engine::Screen::setInsets({10, 20});
        engine::TagsAndLayers::setTags({"CarPos"});
        engine::TagsAndLayers::setLayers({"Default", "DummyBody"});
        engine::Time::setTimeScale(0.5f);
        engine::Input::queueKeyDown(engine::Key::Escape);
        engine::registerPhysicsComponents();
        engine::PhysicsWorld::get();
        engine::TweenSystem::current();
        auto host = TestHost::install();
        left = engine::GameObject::create("Left");
        firstId = left->instanceId();
        PlayerData::Instance()->SetOutCarCurLevel(7);
        LevelService::Instance()->_isFail = true;
        EventManager::Add("Key", &noteEvent);
        BuildSetting::Instance()->adDefaultEnable = true;  // the defaults: no asset in `assets`
        ADInterface::Instance();
    }
    engine::EngineContext second;
    EXPECT_NE(engine::Resources::root(), assets.string());
    EXPECT_EQ(engine::Screen::width(), engine::Screen::phoneWidth);
    EXPECT_EQ(engine::Screen::height(), engine::Screen::phoneHeight);
    EXPECT_EQ(engine::Screen::insets().top, 0);
    EXPECT_FALSE(engine::TagsAndLayers::isTag("CarPos"));
    EXPECT_EQ(engine::TagsAndLayers::nameToLayer("DummyBody"), -1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::Input::hasPendingEvents());
    EXPECT_EQ(engine::ComponentRegistry::find("Rigidbody"), nullptr);
    EXPECT_EQ(second.findPart<engine::PhysicsWorld>(), nullptr);
    EXPECT_EQ(second.findPart<engine::TweenSystem>(), nullptr);
    EXPECT_EQ(engine::HostRegistry::find(TestHost::ActivityClassName), nullptr);
    EXPECT_FALSE(left);
    EXPECT_EQ(engine::findByName("Left"), nullptr);
    EXPECT_EQ(engine::GameObject::create("Right")->instanceId(), firstId);
    EXPECT_FALSE(PlayerData::HasInstance());
    EXPECT_FALSE(LevelService::HasInstance());
    EXPECT_TRUE(EventManager::FuncDict().empty());
    EXPECT_FALSE(BuildSetting::Instance()->adDefaultEnable);
    EXPECT_EQ(engine::findByName("ADInterface"), nullptr);
    EXPECT_EQ(engine::findByName("(Singleton)ADInterface"), nullptr);
}

TEST(FreshContextTest, AContextMadeInsideAnotherStandsInForItUntilItGoes) {
    engine::GameObject::create("Outer");
    {
        engine::EngineContext inner;
        EXPECT_EQ(&engine::context(), &inner);
        EXPECT_EQ(engine::findByName("Outer"), nullptr);
    }
    EXPECT_NE(engine::findByName("Outer"), nullptr);
}

}  // namespace
