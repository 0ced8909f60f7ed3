/*
 * Runs the lazy singleton base in a real runtime: creation on first read, adoption of a component
 * already in the scene, self-removal of a second one, and null after the quit broadcast. Each test
 * builds a clock first, because the runtime is constructed from it, and then works on its own
 * singleton type.
 */
#include <gtest/gtest.h>

#include "core/GenericSingleton.h"

using TorvaneArcadeRacing::Singletons::GenericSingleton;

namespace {

// With one type per test, an instance cached for one of them is never the one another test reads.
class CreatedOnDemand : public GenericSingleton<CreatedOnDemand> {};
class PlacedInScene : public GenericSingleton<PlacedInScene> {};
class QuitProbe : public GenericSingleton<QuitProbe> {};

TEST(GenericSingleton, FirstReadCreatesOnePersistentInstanceNamedAfterItsType) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    CreatedOnDemand* a = CreatedOnDemand::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CreatedOnDemand::Instance(), a);
    EXPECT_EQ(a->gameObject().name(), "(anonymous namespace)::CreatedOnDemand (Singleton)");
    EXPECT_EQ(a->gameObject().scene(), &rt.persistentScene());
    EXPECT_EQ(rt.FindObjectsOfType<CreatedOnDemand>().size(), 1u);
}

TEST(GenericSingleton, APlacedInstanceIsFoundAndADuplicateDestroysItself) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    PlacedInScene* placed = Engine::GameObject::Create("Placed")->AddComponent<PlacedInScene>();
    EXPECT_EQ(PlacedInScene::Instance(), placed);
    Engine::Ref<Engine::GameObject> duplicate = Engine::GameObject::Create("Duplicate");
    duplicate->AddComponent<PlacedInScene>();
    // The duplicate removes itself, and this frame lets that take effect before the handle is
    // checked.
    rt.RunFrames(1);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(PlacedInScene::Instance(), placed);

    Engine::Destroy(&placed->gameObject());
    rt.RunFrames(1);
    PlacedInScene* replacement = PlacedInScene::Instance();  // the cache let go of the dead one
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement->gameObject().name(), "Placed");
}

TEST(GenericSingleton, NothingIsCreatedOnceTheApplicationIsQuitting) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    // The non-null read proves that creation works here, so the later null comes from quitting,
    // even though an instance had already been made.
    ASSERT_NE(QuitProbe::Instance(), nullptr);
    rt.BroadcastApplicationQuit();
    EXPECT_EQ(QuitProbe::Instance(), nullptr);
}

}  // namespace
