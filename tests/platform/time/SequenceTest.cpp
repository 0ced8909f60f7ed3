/*
 * Drives coroutine sequences frame by frame on a virtual clock and checks in which frame they
 * resume and what stops them. The parameterized half starts one wait from a component's Update and
 * counts the frames until it returns, at several time scales. The ownership half starts sequences
 * from a component and checks how disabling, destroying, exceptions and nested starts affect them.
 * A sequence runs at once up to its first wait, so the tick counts are one higher than the number
 * of later resumes.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

#include <functional>
#include <stdexcept>

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 64.0;  // exact in binary, so timed waits land on known frames
// Marks both a wait that must not finish and a resume that has not happened; no real frame count
// comes near it.
constexpr uint64_t kNever = ~uint64_t(0);

// The function is taken by value so that the coroutine keeps its own copy, which outlives the
// caller's lambda.
Sequence WaitThenMark(std::function<Wait()> makeWait, uint64_t* resumedFrame) {
    co_await makeWait();
    *resumedFrame = Time::frameCount();
}

Sequence Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

// Starts a sequence from its Update in a chosen frame, and raises a flag in another.
struct Starter : Component {
    // Starting in frame 1 and raising the flag in frame 5 gives the 4 frames that the "until" and
    // "while" cases expect.
    uint64_t startFrame = 1;
    uint64_t flagFrame = 5;
    bool flag = false;
    std::function<Sequence()> make;
    SequenceHandle handle;
    void Update() override {
        if (Time::frameCount() == startFrame) handle = StartSequence(make());
        if (Time::frameCount() == flagFrame) flag = true;
    }
};

struct WaitCase {
    const char* name;
    float timeScale;
    uint64_t minFrames, maxFrames;  // frames from the starting frame to the resume; kNever
    std::function<Wait(Starter&)> wait;
};

class SequenceWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SequenceWaits, ResumeOnTheExpectedFrame) {
    const WaitCase& c = GetParam();
    VirtualClock clock;
    Runtime rt(clock);
    Time::SetTimeScale(c.timeScale);
    Starter* s = GameObject::Create("Starter")->AddComponent<Starter>();
    uint64_t resumed = kNever;
    // The wait is built inside the coroutine when it first runs, and so in the frame in which
    // Starter launches it.
    s->make = [&] { return WaitThenMark([&c, s] { return c.wait(*s); }, &resumed); };
    // 200 frames leave ample room for the longest finite case, 81 frames.
    rt.RunFrames(200, kFrame);
    if (c.minFrames == kNever) {
        EXPECT_EQ(resumed, kNever) << c.name << " at time scale " << c.timeScale;
        // A wait that never ends must still be pending; a sequence that had died would leave the
        // same resumed value.
        EXPECT_TRUE(s->handle.IsRunning());
        return;
    }
    ASSERT_NE(resumed, kNever) << c.name << " at time scale " << c.timeScale;
    uint64_t waited = resumed - s->startFrame;
    EXPECT_GE(waited, c.minFrames) << c.name << " at time scale " << c.timeScale;
    EXPECT_LE(waited, c.maxFrames) << c.name << " at time scale " << c.timeScale;
    EXPECT_FALSE(s->handle.IsRunning());
}

Wait Seconds(Starter&) {
    // 0.125 s is 8 frames of 1/64 s. At scale 0.1 it takes 1.25 s of real time, or 80 frames; the
    // case allows 81 because 0.1 is not exact in binary.
    return WaitForSeconds(0.125f);
}
Wait Real(Starter&) {
    return WaitForSecondsRealtime(0.125f);
}
Wait Wall(Starter&) {
    // The argument is in milliseconds: 125 ms is again 8 frames of 15.625 ms.
    return Delay(125);
}
Wait Frame(Starter&) {
    return NextFrame();
}
Wait Fixed(Starter&) {
    // At scale 0.1 a frame adds 0.0015625 s of game time, so a step of 0.02 s needs 12.8 frames,
    // hence the range 12 to 13.
    return NextFixedStep();
}
Wait End(Starter&) {
    // Resumes in the frame in which it began, so the expected distance is 0.
    return EndOfFrame();
}
Wait Until(Starter& s) {
    // The flag is raised in an Update and the resume is expected in that same frame, so the
    // condition has to be tested after that Update.
    return WaitUntil([&s] { return s.flag; });
}
Wait While(Starter& s) {
    return WaitWhile([&s] { return !s.flag; });
}

INSTANTIATE_TEST_SUITE_P(
    AllKindsAndTimeScales, SequenceWaits,
    ::testing::Values(
        // Game time slows and stops with the time scale...
        WaitCase{"seconds", 1.0f, 8, 8, Seconds}, WaitCase{"seconds", 0.1f, 80, 81, Seconds},
        WaitCase{"seconds", 0.0f, kNever, kNever, Seconds},
        // ...real time and the wall clock do not.
        WaitCase{"realtime", 1.0f, 8, 8, Real}, WaitCase{"realtime", 0.1f, 8, 8, Real},
        WaitCase{"realtime", 0.0f, 8, 8, Real}, WaitCase{"delay", 1.0f, 8, 8, Wall},
        WaitCase{"delay", 0.1f, 8, 8, Wall}, WaitCase{"delay", 0.0f, 8, 8, Wall},
        WaitCase{"next frame", 1.0f, 1, 1, Frame}, WaitCase{"next frame", 0.1f, 1, 1, Frame},
        WaitCase{"next frame", 0.0f, 1, 1, Frame},
        // The fixed step is 0.02 s of game time: next frame at scale 1, ~13 frames at 0.1.
        WaitCase{"next fixed step", 1.0f, 1, 1, Fixed}, WaitCase{"next fixed step", 0.1f, 12, 13, Fixed},
        WaitCase{"next fixed step", 0.0f, kNever, kNever, Fixed}, WaitCase{"end of frame", 1.0f, 0, 0, End},
        WaitCase{"end of frame", 0.0f, 0, 0, End}, WaitCase{"until", 1.0f, 4, 4, Until},
        WaitCase{"until", 0.0f, 4, 4, Until}, WaitCase{"while", 0.1f, 4, 4, While}),
    [](const ::testing::TestParamInfo<WaitCase>& info) {
        float ts = info.param.timeScale;
        // Test names must be unique and may not contain spaces or dots. The scale is therefore
        // part of the name, with 0.1 written as 0p1: "next frame" at that scale becomes
        // next_frame_scale0p1.
        std::string n = std::string(info.param.name) + (ts == 1.0f   ? "_scale1"
                                                        : ts == 0.0f ? "_scale0"
                                                                     : "_scale0p1");
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class SequenceOwnership : public ::testing::Test {
protected:
    // Order matters: the runtime is built on the clock, and the owner object is created once the
    // runtime exists.
    VirtualClock clock;
    Runtime rt{clock};
    Component* owner = GameObject::Create("Owner")->AddComponent<Component>();
};

TEST_F(SequenceOwnership, RunsToTheFirstWaitAtOnceAndStopsThroughItsHandle) {
    int ticks = 0;
    SequenceHandle h = owner->StartSequence(Forever(&ticks));
    EXPECT_EQ(ticks, 1) << "runs synchronously up to its first wait";
    rt.RunFrames(3, kFrame);
    // One tick at the start plus one for each of the 3 frames.
    EXPECT_EQ(ticks, 4);
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    rt.RunFrames(3, kFrame);
    EXPECT_EQ(ticks, 4);
}

TEST_F(SequenceOwnership, DisablingStopsSequencesButNotAsyncTasksAndDestroyingStopsBoth) {
    int sequenceTicks = 0, asyncTicks = 0;
    SequenceHandle seq = owner->StartSequence(Forever(&sequenceTicks));
    SequenceHandle task = owner->RunAsync(Forever(&asyncTicks));
    owner->SetEnabled(false);
    EXPECT_FALSE(seq.IsRunning());
    EXPECT_TRUE(task.IsRunning());
    rt.RunFrames(2, kFrame);
    EXPECT_EQ(sequenceTicks, 1);
    // The start and two frames give 3 ticks, while the sequence stays at the 1 it had before the
    // component was disabled.
    EXPECT_EQ(asyncTicks, 3);
    // Destruction takes effect during the next frame and not in this call, which is why the task
    // gets one more tick.
    Destroy(&owner->gameObject());
    rt.StepFrame(kFrame);
    EXPECT_FALSE(task.IsRunning());
    rt.RunFrames(2, kFrame);
    EXPECT_EQ(asyncTicks, 4) << "ran in the frame of the destroy, then stopped";
}

TEST_F(SequenceOwnership, InactiveObjectCannotStartASequence) {
    owner->gameObject().SetActive(false);
    std::string captured;
    Log::SetCapture(&captured);
    int ticks = 0;
    SequenceHandle h = owner->StartSequence(Forever(&ticks));
    Log::SetCapture(nullptr);
    EXPECT_FALSE(h);
    // The body must not run at all, not even the part before the first wait, and the handle is
    // empty.
    EXPECT_EQ(ticks, 0);
    EXPECT_NE(captured.find("RunAsync"), std::string::npos) << captured;
}

Sequence Throws(int* reached) {
    // Waiting first makes the exception surface while the runtime resumes the sequence, not inside
    // StartSequence.
    co_await NextFrame();
    ++*reached;
    throw std::runtime_error("broken track data");
}

TEST_F(SequenceOwnership, AFailingSequenceEndsAloneWithALogLine) {
    int reached = 0, ticks = 0;
    std::string captured;
    Log::SetCapture(&captured);
    SequenceHandle bad = owner->StartSequence(Throws(&reached));
    // A second sequence on the same component shows that the failure stays contained: it still
    // reaches 1 + 3 = 4 ticks.
    owner->StartSequence(Forever(&ticks));
    rt.RunFrames(3, kFrame);
    // Capturing ends before the checks, so the log no longer points at the local string when the
    // test returns.
    Log::SetCapture(nullptr);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(ticks, 4);
    EXPECT_NE(captured.find("broken track data"), std::string::npos);
}

Sequence Chain(Component* owner, std::vector<int>* order) {
    order->push_back(1);
    co_await NextFrame();
    // The vector is passed as a parameter and not captured. Parameters are copied into the
    // coroutine's frame, whereas captures live in the lambda object, which is gone by the time the
    // sequence resumes.
    owner->StartSequence([](std::vector<int>* o) -> Sequence {
        o->push_back(2);
        co_await NextFrame();
        o->push_back(4);
    }(order));
    // Runs once the inner sequence has reached its own wait, so 3 follows 2, and 4 comes a frame
    // later.
    order->push_back(3);
}

TEST_F(SequenceOwnership, SequenceStartedFromASequenceRunsToItsWaitInline) {
    std::vector<int> order;
    owner->StartSequence(Chain(owner, &order));
    rt.RunFrames(3, kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
