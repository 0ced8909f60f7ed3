/*
 * Covers building objects from registered templates, both directly and through a request that
 * completes on a later frame. A template is a function that builds a tree, and each instantiation
 * runs it again. The loader component shows the asynchronous route as a sequence: request, wait,
 * instantiate, call back.
 */
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

#include <functional>

using namespace Engine;

namespace {

constexpr double kFrame = 0.02;

// Sees its sibling in Awake only if the whole template exists before any Awake runs.
struct Wheel : Component {};
struct Body : Component {
    bool sawWheelInAwake = false;
    void Awake() override { sawWheelInAwake = gameObject().GetComponentInChildren<Wheel>() != nullptr; }
};

// The resource loader's shape: load, wait until done, instantiate, report.
struct Loader : Component {
    // Both parameters are taken by value because the sequence suspends, and references to the
    // caller's temporaries would dangle when it resumes.
    Sequence InstantiateFromResources(std::string path, std::function<void(GameObject*)> onComplete) {
        auto request = Runtime::Current()->LoadTemplateAsync(path);
        // A named wait: GCC 12 destroys a temporary awaitable twice, which would release the
        // lambda's copy of `request` twice and free the request while it is still in use.
        auto loaded = WaitUntil([request] { return request->isDone(); });
        co_await loaded;
        // For an unknown path this is null, and the callback still runs, so the caller always
        // learns the outcome.
        GameObject* copy = request->Instantiate();
        if (onComplete) onComplete(copy);
    }
};

class TemplatesTest : public ::testing::Test {
protected:
    VirtualClock clock;
    Runtime rt{clock};
    void SetUp() override {
        rt.RegisterTemplate("Cars/Racer", [] {
            GameObject* car = GameObject::Create("Racer");
            car->transform().SetPosition({0, 1, 0});
            // The body is added before the wheel exists. Were Awake to run right here, it would
            // find no wheel and the flag would stay false.
            car->AddComponent<Body>();
            GameObject::CreateChild(car->transform(), "FrontLeftWheel")->AddComponent<Wheel>();
            return car;
        });
    }
};

TEST_F(TemplatesTest, InstantiateBuildsAFreshCopyWhoseAwakeSeesTheWholeTree) {
    GameObject* a = rt.InstantiateTemplate("Cars/Racer");
    GameObject* b = rt.InstantiateTemplate("Cars/Racer");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->GetComponent<Body>()->sawWheelInAwake);
    EXPECT_EQ(a->transform().position(), Vector3(0, 1, 0)) << "at the template's own placement";
    EXPECT_EQ(rt.InstantiateTemplate("Cars/Nope"), nullptr);
}

TEST_F(TemplatesTest, AsyncLoadCompletesOnALaterFrameNeverTheSameOne) {
    rt.StepFrame(kFrame);
    auto found = rt.LoadTemplateAsync("Cars/Racer");
    // An unknown path still yields a request. It completes like the other one, and only found()
    // tells them apart.
    auto missing = rt.LoadTemplateAsync("Cars/Car_99");
    EXPECT_FALSE(found->isDone());
    EXPECT_EQ(found->Instantiate(), nullptr) << "nothing to instantiate before the load is done";
    rt.StepFrame(kFrame);
    EXPECT_TRUE(found->isDone());
    EXPECT_TRUE(found->found());
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->found());
    EXPECT_EQ(missing->Instantiate(), nullptr);
    GameObject* car = found->Instantiate();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->transform().Find("FrontLeftWheel"), nullptr);
}

TEST_F(TemplatesTest, LoadingTakesTheConfiguredNumberOfFrames) {
    rt.templates().SetLoadFrames(3);
    auto r = rt.LoadTemplateAsync("Cars/Racer");
    // Two of the three frames leave the request pending, and the third completes it.
    rt.RunFrames(2, kFrame);
    EXPECT_FALSE(r->isDone());
    rt.StepFrame(kFrame);
    EXPECT_TRUE(r->isDone());
}

TEST_F(TemplatesTest, LoaderSequenceCallsBackExactlyOnceAFrameLater) {
    Loader* loader = GameObject::Create("ReferenceHolder")->AddComponent<Loader>();
    int calls = 0, missingCalls = 0;
    uint64_t frameOfCall = 0;
    GameObject* result = nullptr;
    rt.StepFrame(kFrame);
    loader->StartSequence(loader->InstantiateFromResources("Cars/Racer", [&](GameObject* go) {
        ++calls;
        result = go;
        frameOfCall = Time::frameCount();
    }));
    loader->StartSequence(loader->InstantiateFromResources("Bots/BotCar_42", [&](GameObject* go) {
        ++missingCalls;
        EXPECT_EQ(go, nullptr);
    }));
    EXPECT_EQ(calls, 0);
    // The sequences start after frame 1, so the callback comes in frame 2. The other four frames
    // would reveal a second call.
    rt.RunFrames(5, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(missingCalls, 1);
    EXPECT_EQ(frameOfCall, 2u);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), "Racer");
}

TEST_F(TemplatesTest, ReRegisteringDoesNotChangeALoadInFlight) {
    auto r = rt.LoadTemplateAsync("Cars/Racer");
    // The pending request keeps the builder it was made with, so it still yields Racer, while a
    // new lookup gets the replacement.
    rt.RegisterTemplate("Cars/Racer", [] { return GameObject::Create("Replacement"); });
    rt.StepFrame(kFrame);
    GameObject* go = r->Instantiate();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Racer");
    EXPECT_EQ(rt.InstantiateTemplate("Cars/Racer")->name(), "Replacement");
}

}  // namespace
