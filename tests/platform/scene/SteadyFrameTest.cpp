/*
 * Proves that a running scene makes no heap allocations once it has settled. It fills a scene with
 * moving parents and children, event subscribers and looping sequences, then counts allocations
 * while stepping frames.
 */
#include <gtest/gtest.h>

#include "platform/core/AllocationCounter.h"
#include "platform/scene/Runtime.h"

using namespace Engine;

namespace {

struct Mover : Component {
    int ticks = 0;
    void FixedUpdate() override { ++ticks; }
    void Update() override { transform().Translate({0, 0, Time::deltaTime()}); }
    void LateUpdate() override { transform().Rotate({0, 1, 0}); }
    Sequence Pulse() {
        for (;;) {
            co_await WaitForSeconds(0.1f);
            co_await NextFrame();
            co_await NextFixedStep();
            co_await EndOfFrame();
            ++ticks;
        }
    }
};

TEST(SteadyFrame, RunningScenesAllocateNothing) {
    VirtualClock clock;
    Runtime rt(clock);
    Event<> ping;
    int pings = 0;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Mover");
        Mover* m = go->AddComponent<Mover>();
        GameObject::CreateChild(go->transform(), "Child");
        // Every tenth mover runs a sequence, 20 of the 200, and each loop passes through four
        // kinds of wait.
        if (i % 10 == 0) m->StartSequence(m->Pulse());
        ping.Subscribe(m, [&pings] { ++pings; });
    }
    // Warm-up frames let first-time work, such as Start and buffer growth, happen before counting
    // begins.
    rt.RunFrames(5);
    size_t allocations;
    {
        EngineTest::AllocationScope scope;
        for (int i = 0; i < 120; ++i) {
            rt.StepFrame(1.0 / 60.0);
            ping.Raise();
        }
        // Read inside the scope, before the test macros run, so that only the loop is measured.
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(pings, 200 * 120);
}

}  // namespace
