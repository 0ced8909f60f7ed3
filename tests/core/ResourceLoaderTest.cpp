/*
 * Checks the callback contract of loading by path: requests return at once, and each callback runs
 * once in a later frame, with a new object or with null. The requests go through the loader held
 * by the reference registry.
 */
#include "support/SessionFixture.h"

#include "core/ResourceLoader.h"

using TorvaneArcadeRacing::Singletons::ReferenceHolder;
using TorvaneArcadeRacing::Tools::ResourceLoader;
using VoltrixTests::SessionFixture;

namespace {

class ResourceLoaderTest : public SessionFixture {
protected:
    ResourceLoader& loader() { return *ReferenceHolder::Instance()->resourceLoader.Get(); }
};

TEST_F(ResourceLoaderTest, CallbackRunsOnceALaterFrameWithAFreshCopyOrWithNone) {
    int built = 0;
    rt->RegisterTemplate("Cars/Racer", [&] {
        ++built;
        Engine::GameObject* go = Engine::GameObject::Create("Racer");
        go->transform().SetPosition({1, 2, 3});
        return go;
    });
    rt->LoadSceneImmediate("Theme");

    struct Result {
        int calls = 0;
        uint64_t frame = 0;
        Engine::Ref<Engine::GameObject> instance;
    };
    Result racer, missing;
    auto record = [](Result& r) {
        return [&r](Engine::GameObject* go) {
            ++r.calls;
            r.frame = Engine::Time::frameCount();
            r.instance = go;
        };
    };
    const uint64_t requestedIn = Engine::Time::frameCount();
    loader().InstantiateFromResources("Cars/Racer", record(racer));
    loader().InstantiateFromResources("Cars/NoSuchCar", record(missing));
    loader().InstantiateFromResources("Cars/Racer", nullptr);  // a missing callback is skipped
    // Neither callback may run inside the request call itself.
    EXPECT_EQ(racer.calls + missing.calls, 0);

    Frames(10);
    EXPECT_EQ(racer.calls, 1);
    EXPECT_GT(racer.frame, requestedIn);
    ASSERT_TRUE(racer.instance);
    EXPECT_EQ(racer.instance->name(), "Racer");
    EXPECT_EQ(racer.instance->transform().position(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(racer.instance->scene(), &rt->activeScene());
    EXPECT_EQ(missing.calls, 1);
    EXPECT_GT(missing.frame, requestedIn);
    // A default handle is empty too, so the call count above is what proves the callback ran with
    // null.
    EXPECT_FALSE(missing.instance);
    // Two builds: the recorded racer and the request without a callback, which still instantiates.
    // The unknown path has no template to run.
    EXPECT_EQ(built, 2);
}

}  // namespace
