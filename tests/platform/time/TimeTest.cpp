/*
 * Runs the engine loop on a virtual clock, so each test picks its own frame lengths, and checks
 * how fixed steps and the scaled and unscaled times follow them. The table test counts FixedUpdate
 * calls on a component; the plain tests read the static Time values once the frames have run. In
 * each test the Runtime is built before the time scale is set.
 */
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

using namespace Engine;

namespace {

struct StepCounter : Component {
    int steps = 0;
    float fixedDelta = -1, fixedTimeInStep = -1;
    void FixedUpdate() override {
        ++steps;
        fixedDelta = Time::deltaTime();
        fixedTimeInStep = Time::time();
    }
};

struct StepCase {
    double frame;
    float timeScale;
    int frames;
    // Inclusive bounds. They differ by one where summed thirds or sixtieths of a second may round
    // to just under the last step.
    int minSteps, maxSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, CountFollowsGameTime) {
    const StepCase& c = GetParam();
    VirtualClock clock;
    Runtime rt(clock);
    Time::SetTimeScale(c.timeScale);
    StepCounter* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
    rt.RunFrames(c.frames, c.frame);
    EXPECT_GE(counter->steps, c.minSteps) << c.frame << " s frames at scale " << c.timeScale;
    EXPECT_LE(counter->steps, c.maxSteps) << c.frame << " s frames at scale " << c.timeScale;
    // With no step taken fixedDelta is still -1, as in the frozen case.
    if (counter->steps > 0) {
        EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f) << "deltaTime inside FixedUpdate";
    }
}

// Steps are frames times frame length times scale over 0.02: 100 * 0.02 * 0.1 / 0.02 = 10.
INSTANTIATE_TEST_SUITE_P(Table, FixedSteps,
                         ::testing::Values(StepCase{0.02, 1.0f, 50, 50, 50},      // one per frame
                                           StepCase{1.0 / 60, 1.0f, 60, 49, 50},  // 1 s of play
                                           StepCase{0.05, 1.0f, 10, 25, 25},      // 2 or 3 per frame
                                           StepCase{0.02, 0.5f, 50, 25, 25},      // slow motion slows physics
                                           StepCase{0.02, 0.1f, 100, 10, 10},
                                           StepCase{0.02, 0.0f, 50, 0, 0},    // frozen
                                           StepCase{1.0, 1.0f, 3, 49, 50}));  // frames capped at 1/3 s

TEST(Time, TimeScaleZeroFreezesGameTimeButNotUnscaledTime) {
    VirtualClock clock;
    Runtime rt(clock);
    rt.RunFrames(10, 0.02);
    float before = Time::time();
    Time::SetTimeScale(0.0f);
    rt.RunFrames(10, 0.02);
    EXPECT_FLOAT_EQ(Time::time(), before);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    // Both runs count here: 20 frames of 0.02 s.
    EXPECT_NEAR(Time::unscaledTime(), 0.4f, 1e-5f);
    Time::SetTimeScale(-3.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "negative scales clamp to 0";
}

TEST(Time, LongFramesAreCappedAtAThirdOfASecond) {
    VirtualClock clock;
    Runtime rt(clock);
    Time::SetTimeScale(0.5f);
    rt.StepFrame(2.0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 3.0f, 1e-6f);
    // The cap comes before the scale: 2 s becomes 1/3 s, then half of that. Scaling first would
    // give 1 s, capped to 1/3.
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-6f) << "the clock itself is not capped";
}

}  // namespace
