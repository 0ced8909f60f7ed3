#include "support/SessionFixture.h"

#include "core/ResourceLoader.h"

using namespace TorvaneArcadeRacing::Singletons;
using TorvaneArcadeRacing::Gameplay::Inputs::InputController;
using VoltrixTests::SessionFixture;

namespace {

class ReferenceHolderTest : public SessionFixture {};

TEST_F(ReferenceHolderTest, SceneLoadClearsTheOldReferencesAndFindsTheScenesObjects) {
    ReferenceHolder& registry = *ReferenceHolder::Instance();
    Engine::Ref<TorvaneArcadeRacing::Tools::ResourceLoader> loader = registry.resourceLoader;
    ASSERT_TRUE(loader);

    rt->LoadSceneImmediate("Theme");
    ASSERT_TRUE(registry.inputController);
    ASSERT_TRUE(registry.gameHUDHandler);
    ASSERT_TRUE(registry.uIManager);
    EXPECT_EQ(registry.inputController.Get(), Engine::FindObjectOfType<InputController>());
    EXPECT_EQ(registry.uIManager.Get(), UIManager::Instance());
    // What the track and the cars fill in later must not survive into the next scene.
    // The object itself outlives the load, so only the clearing can empty the handles.
    Engine::GameObject* sphere = Engine::GameObject::Create("PlayerSphere");
    Engine::DontDestroyOnLoad(sphere);
    registry.playerSphereTransform = &sphere->transform();
    registry.playerSphereFollowerTransform = &sphere->transform();
    Engine::Ref<InputController> oldController = registry.inputController;

    rt->LoadSceneImmediate("OtherTheme");
    EXPECT_FALSE(registry.playerSphereTransform);
    EXPECT_FALSE(registry.playerSphereFollowerTransform);
    EXPECT_FALSE(oldController);
    ASSERT_TRUE(registry.inputController);
    EXPECT_TRUE(registry.resourceLoader == loader);

    rt->LoadSceneImmediate(Content::kLauncherSceneName);  // a scene without any of them
    EXPECT_FALSE(registry.inputController);
    EXPECT_FALSE(registry.gameHUDHandler);
    EXPECT_FALSE(registry.uIManager);
    EXPECT_TRUE(registry.resourceLoader == loader);
}

}  // namespace
