/*
 * Plays tweens and sequences through a Runtime that has a TweenManager added as a system, so each
 * frame run on the virtual clock moves them on. Tests create tweens with the static Tweens calls,
 * run a known number of frames, then compare what the setter lambdas wrote, how often callbacks
 * ran and whether the handles are still active. The lambdas mostly hold references to test locals,
 * so a tween must end, or stop being stepped, before those locals go. Two tests at the end stand
 * outside the fixture: one has no manager, the other uses a single very long frame.
 */
#include <gtest/gtest.h>

#include "platform/core/AllocationCounter.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tweens.h"

#include <vector>

using namespace Engine;

namespace {

// Sums of it stay exact too, so a 1 s tween ends on frame 8 and not on frame 9 through rounding.
constexpr double kFrame = 0.125;  // eight frames to a second, exact in binary

class TweenTest : public ::testing::Test {
protected:
    // Declared before rt, which is built from it.
    VirtualClock clock;
    Runtime rt{clock};
    TweenManager tweens;
    // Without this the manager would not be stepped by RunFrames, and the tweens would stand
    // still.
    void SetUp() override { rt.AddSystem(&tweens); }
    void Frames(int n) { rt.RunFrames(n, kFrame); }
};

TEST_F(TweenTest, FloatTweenRunsLinearlyToItsEndAndCompletesOnce) {
    float value = -1;
    int completed = 0;
    Tween t =
        Tweens::FromTo(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).OnComplete([&] {
            ++completed;
        });
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        seen.push_back(value);
    }
    // 10 units over 8 frames is 1.25 a frame. The two extra frames show that the end value stays
    // put.
    EXPECT_EQ(seen, (std::vector<float>{1.25f, 2.5f, 3.75f, 5, 6.25f, 7.5f, 8.75f, 10, 10, 10}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0;
    Tweens::FromTo(0.0f, 10.0f, 1.0f, [&](float v) { value = v; });
    Frames(4);
    // Half way, OutQuad gives 1 - 0.5^2 = 0.75 of the range.
    EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsReadWhenItEnds) {
    float value = 3;
    // The getter form has no fixed start value, so it matters when the getter is called.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 3) << "untouched during the delay";
    value = 5;  // someone else moves it before the tween starts
    Frames(4);  // 0.25 s into the tween: the start value was read at 0.5 s
    EXPECT_FLOAT_EQ(value, 5 + 5 * 0.25f);
    // 12 frames in all make 1.5 s, which is the delay plus the duration.
    Frames(6);
    EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
    struct Case {
        int loops;
        LoopType type;
        int frames;
        float expected;
        int steps;
        bool active;
    };
    // With 8 frames to a loop, 10 frames of Yoyo are one full loop and a quarter of the way back,
    // 10 - 2.5 = 7.5. An odd number of Yoyo loops ends at the far value, an even number at the
    // start. A count of -1 never finishes, so those cases stay active after 84 frames with 10
    // steps done.
    const Case cases[] = {
        {2, LoopType::Restart, 12, 5, 1, true},  // halfway through the second loop
        {2, LoopType::Restart, 16, 10, 2, false},
        {2, LoopType::Yoyo, 10, 7.5f, 1, true},  // coming back
        {2, LoopType::Yoyo, 16, 0, 2, false},    // back where it started
        {3, LoopType::Yoyo, 24, 10, 3, false},
        {-1, LoopType::Restart, 84, 5, 10, true},  // 10.5 s of a 1 s loop
        {-1, LoopType::Yoyo, 84, 5, 10, true},
    };
    for (const Case& c : cases) {
        float value = -1;
        int steps = 0;
        Tween t = Tweens::FromTo(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; });
        Frames(c.frames);
        EXPECT_FLOAT_EQ(value, c.expected) << c.loops << " loops, " << c.frames << " frames";
        EXPECT_EQ(steps, c.steps) << c.loops << " loops, " << c.frames << " frames";
        EXPECT_EQ(t.IsActive(), c.active) << c.loops << " loops, " << c.frames << " frames";
        // The endless cases are still running and refer to value and steps, which die with this
        // iteration; the next case's frames would write through them.
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, UnscaledTweensMoveWhileTheGameIsFrozen) {
    float scaled = 0, unscaled = 0;
    Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
    Time::SetTimeScale(0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // Four frames are 0.5 s of real time but 0.25 s of game time at this scale. The scaled tween
    // starts from 0, as it gained nothing while frozen.
    Time::SetTimeScale(0.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    float a = 0, b = 0;
    int aDone = 0, bDone = 0, bKilled = 0;
    Tween ta = Tweens::FromTo(0.0f, 10.0f, 1.0f, [&](float v) { a = v; }).OnComplete([&] { ++aDone; });
    Tween tb =
        Tweens::FromTo(0.0f, 10.0f, 1.0f, [&](float v) { b = v; }).OnComplete([&] { ++bDone; }).OnKill([&] {
            ++bKilled;
        });
    Frames(2);
    // 0.25 s in with the default OutQuad, b is 10 * (1 - 0.75^2) = 4.375.
    float bBefore = b;
    ta.Kill(true);
    tb.Kill(false);
    EXPECT_FLOAT_EQ(a, 10) << "completing jumps to the end";
    EXPECT_EQ(aDone, 1);
    EXPECT_FLOAT_EQ(b, bBefore) << "killing leaves it where it is";
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(bKilled, 1);
    ta.Kill(true);  // already gone: nothing
    EXPECT_EQ(aDone, 1);
    // Enough frames to have finished b had it still been running.
    Frames(8);
    EXPECT_FLOAT_EQ(b, bBefore);
}

TEST_F(TweenTest, KillAllByTargetAndById) {
    GameObject* panel = GameObject::Create("Panel");
    GameObject* other = GameObject::Create("Other");
    float x = 0;
    // The returned handle may be dropped: the tween goes on running in the manager, and the calls
    // below find it by target or id.
    auto make = [&] { return Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { x = v; }); };
    make().SetTarget(panel);
    make().SetTarget(panel);
    make().SetTarget(other);
    make().SetId(7);
    make().SetId(8);
    EXPECT_TRUE(Tweens::IsTweening(panel));
    EXPECT_EQ(Tweens::Kill(panel), 2);
    EXPECT_FALSE(Tweens::IsTweening(panel));
    EXPECT_EQ(Tweens::KillById(7), 1);
    // Five were made, two went with panel and one with id 7; the tween on other and the one with
    // id 8 remain.
    EXPECT_EQ(tweens.ActiveCount(), 2u);
    int completed = 0;
    make().OnComplete([&] { ++completed; });
    // The two left over and the new one. All three are completed, but just the new one has an
    // OnComplete to count.
    EXPECT_EQ(Tweens::KillAll(true), 3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
    GameObject* icon = GameObject::Create("Icon");
    int calls = 0, completed = 0;
    // No SetTarget is needed here, as Move ties the tween to the transform it is given. The plain
    // FromTo below has to name its target.
    Tween t = Tweens::Move(icon->transform(), {0, 5, 0}, 1.0f).OnComplete([&] { ++completed; });
    Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float) { ++calls; }).SetTarget(icon);
    Frames(2);
    int callsBefore = calls;
    Destroy(icon);
    Frames(1);  // destroyed at the end of this frame
    // That makes 7 frames, 0.875 s, so neither tween could have ended by reaching its full second.
    Frames(4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(calls, callsBefore + 1) << "one more update in the frame of the destroy, none after";
    EXPECT_EQ(completed, 0);
    // A count of 0 shows that both tweens are gone, not just silent.
    EXPECT_EQ(Tweens::KillAll(true), 0);
}

TEST_F(TweenTest, IntColourAndVectorTweens) {
    std::vector<int> ints;
    Tweens::FromTo(0, 5, 1.0f, [&](int v) { ints.push_back(v); }).SetEase(Ease::Linear);
    Color colour;
    Tweens::FromTo(Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), 1.0f, [&](Color c) {
        colour = c;
    }).SetEase(Ease::Linear);
    Transform& t = GameObject::Create("Box")->transform();
    Tweens::Move(t, {8, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tweens::Scale(t, 3.0f, 0.5f).SetEase(Ease::Linear);
    // At 0.5 s the colour and the move are half way, while the scale, which lasts 0.5 s, is
    // already at its end.
    Frames(4);
    EXPECT_EQ(colour, Color(0.5f, 0.25f, 0, 0.5f));
    EXPECT_FLOAT_EQ(t.position().x, 4);
    EXPECT_FLOAT_EQ(t.localScale().y, 3);
    Frames(4);
    // 0.625, 1.25, 1.875, 2.5, 3.125, 3.75, 4.375, 5 rounded half to even
    EXPECT_EQ(ints, (std::vector<int>{1, 1, 2, 2, 3, 4, 4, 5}));
}

TEST_F(TweenTest, RotationTakesTheShortWayOrSpinsByEulerAngles) {
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B")->transform();
    Tweens::Rotate(a, {0, 90, 0}, 1.0f).SetEase(Ease::Linear);
    // A turn of 360 degrees ends in the same orientation it began with, so the short way would not
    // move at all. This mode interpolates the angles instead.
    Tweens::LocalRotate(b, {0, 360, 0}, 1.0f, Tweens::RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // 0.25 s: a quarter of 90 is 22.5, a quarter of 360 is 90.
    Frames(2);
    EXPECT_NEAR(a.eulerAngles().y, 22.5f, 1e-3f);
    EXPECT_NEAR(b.localEulerAngles().y, 90.0f, 1e-3f);
    Frames(6);
    EXPECT_NEAR(a.eulerAngles().y, 90.0f, 1e-3f);
    // Compared as an angle between rotations, since a full turn may read back as either 0 or 360
    // degrees.
    EXPECT_NEAR(Math::Angle(b.localRotation(), Math::Identity()), 0.0f, 1e-2f) << "a full turn";
}

TEST_F(TweenTest, SequenceAppendJoinIntervalCallbackAndInsert) {
    float x = -1, y = -1, z = -1;
    std::vector<double> callbackTimes;
    int completed = 0;
    auto lin = [](Tween t) { return t.SetEase(Ease::Linear); };
    TweenSequence seq = Tweens::CreateSequence();
    // Timeline in seconds: x runs 0 to 1, y is joined at x's start and runs 0 to 0.5, the interval
    // lasts to 1.5, the callback sits at 1.5, and z runs 1.5 to 2.5. Join adds no length here
    // because y is shorter than x.
    seq.Append(lin(Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { x = v; })))
        .Join(lin(Tweens::FromTo(0.0f, 2.0f, 0.5f, [&](float v) { y = v; })))
        .AppendInterval(0.5f)
        .AppendCallback([&] { callbackTimes.push_back(Time::timeAsDouble()); })
        .Append(lin(Tweens::FromTo(0.0f, 3.0f, 1.0f, [&](float v) { z = v; })))
        .OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    EXPECT_EQ(tweens.ActiveCount(), 1u) << "the children play inside the sequence";
    Frames(2);
    EXPECT_FLOAT_EQ(x, 0.25f);
    // y lasts 0.5 s, so at 0.25 s it is half way to 2.
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(z, -1) << "not reached: untouched";
    Frames(8);  // 1.25 s
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_TRUE(callbackTimes.empty());
    Frames(2);  // 1.5 s: the callback's time
    EXPECT_EQ(callbackTimes, (std::vector<double>{1.5}));
    // z has just been reached and has written its start value over the -1.
    EXPECT_FLOAT_EQ(z, 0);
    Frames(4);
    EXPECT_FLOAT_EQ(z, 1.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(z, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(callbackTimes.size(), 1u);
}

TEST_F(TweenTest, SequenceLoopsRewindOrPlayBackwards) {
    struct Case {
        LoopType type;
        int frames;
        float expected;
        size_t callbacks;
        bool active;
    };
    // The callback sits at time 0, ahead of the tween. Restart passes it again on the second pass,
    // giving 2; the backward pass of Yoyo does not fire it, so the count stays at 1 even when the
    // sequence arrives back at 0.
    const Case cases[] = {
        {LoopType::Restart, 10, 0.25f, 2, true},  // second pass, rewound to the start
        {LoopType::Restart, 16, 1.0f, 2, false},
        {LoopType::Yoyo, 10, 0.75f, 1, true},  // second pass runs backwards
        {LoopType::Yoyo, 16, 0.0f, 1, false},
    };
    for (const Case& c : cases) {
        float x = -1;
        size_t callbacks = 0;
        TweenSequence seq = Tweens::CreateSequence();
        seq.AppendCallback([&] { ++callbacks; })
            .Append(Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear))
            .SetLoops(2, c.type);
        Frames(c.frames);
        EXPECT_FLOAT_EQ(x, c.expected) << static_cast<int>(c.type) << " after " << c.frames;
        EXPECT_EQ(callbacks, c.callbacks) << static_cast<int>(c.type) << " after " << c.frames;
        EXPECT_EQ(seq.IsActive(), c.active);
        // Ends the cases that stopped part way, before x and callbacks go out of scope.
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, LaterTweenOfTheSamePropertyWinsWhateverTheInsertOrder) {
    float v = 0;
    TweenSequence seq = Tweens::CreateSequence();
    // Both children write v and the later one is inserted first. Applied in insert order, the
    // frame that crosses 1.0 s would leave v at 1, the end value of the earlier tween.
    seq.Insert(1.0f, Tweens::FromTo(5.0f, 6.0f, 1.0f, [&](float f) { v = f; }).SetEase(Ease::Linear))
        .Insert(0.0f, Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float f) { v = f; }).SetEase(Ease::Linear));
    Frames(7);
    EXPECT_FLOAT_EQ(v, 0.875f);
    // Nine frames are 1.125 s, so the second tween is 0.125 s in: 5 + 0.125.
    Frames(2);  // crosses 1.0 s in one frame: the first ends, the second takes over
    EXPECT_FLOAT_EQ(v, 5.125f);
    Frames(4);
    EXPECT_FLOAT_EQ(v, 5.625f);
}

TEST_F(TweenTest, CompletingASequenceAppliesEveryEndAndPassedCallback) {
    float x = 0, y = 0;
    int calls = 0, completed = 0;
    TweenSequence seq = Tweens::CreateSequence();
    seq.Append(Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { x = v; }))
        .AppendCallback([&] { ++calls; })
        .Append(Tweens::FromTo(0.0f, 2.0f, 1.0f, [&](float v) { y = v; }))
        .OnComplete([&] { ++completed; });
    Frames(1);
    // Called at 0.125 s, before the callback and before the second tween has begun. Both still
    // take effect, in one call and with no further frame.
    seq.Complete();
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SequenceOnUnscaledTimeAndMisuseIsRefused) {
    float x = 0;
    Tween child = Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    TweenSequence seq = Tweens::CreateSequence();
    // Only the sequence is set to unscaled time; the child follows it, as the last check shows
    // with the time scale at 0.
    seq.Append(child).SetUnscaled();
    std::string captured;
    Log::SetCapture(&captured);
    child.Kill();  // belongs to the sequence now
    TweenSequence other = Tweens::CreateSequence();
    other.Append(child);  // already in one
    // Capture ends before the checks, so later log output no longer goes to the local string.
    Log::SetCapture(nullptr);
    // The refused Kill left the child running in its sequence.
    EXPECT_TRUE(child.IsActive());
    EXPECT_NE(captured.find("kill the sequence"), std::string::npos) << captured;
    EXPECT_NE(captured.find("one sequence only"), std::string::npos) << captured;
    Time::SetTimeScale(0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenTest, ShakeRotationSwingsAroundTheStartAndPutsItBack) {
    Transform& t = GameObject::Create("Button")->transform();
    // A start other than identity, so that a shake which ended at zero rotation would fail the
    // last comparison.
    Quaternion base = Math::Euler(0, 30, 0);
    t.SetLocalRotation(base);
    Tweens::ShakeRotation(t, 1.0f, Vector3(0, 0, 20), 10, 90, true);
    float largest = 0;
    for (int i = 0; i < 7; ++i) {
        rt.StepFrame(1.0 / 7.9);  // off the swing grid, so the samples are not all at rest points
        largest = std::max(largest, Math::Angle(t.localRotation(), base));
    }
    EXPECT_GT(largest, 1.0f) << "it shook";
    EXPECT_LT(largest, 20.01f) << "within the strength";
    // The seven steps above cover about 0.886 s; two frames of 0.125 s carry it past its 1 s end.
    Frames(2);
    EXPECT_LT(Math::Angle(t.localRotation(), base), 1e-3f) << "back where it was";
    EXPECT_FALSE(Tweens::IsTweening(&t));
}

TEST_F(TweenTest, DelayedCallAndTweensMadeFromCallbacks) {
    std::vector<std::string> order;
    Tweens::DelayedCall(0.25f, [&] {
        order.push_back("first");
        // Created while the manager is running a callback. Its delay counts from here, so it is
        // due at 0.5 s. The lambda refers to the order vector of the test body, which outlives
        // both calls.
        Tweens::DelayedCall(0.25f, [&] { order.push_back("second"); });
    });
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTest, SteadyFramesAllocateNothingAndThePoolIsReused) {
    float sink = 0;
    for (int i = 0; i < 40; ++i)
        Tweens::FromTo(0.0f, 1.0f, 0.5f, [&sink](float v) { sink += v; }).SetLoops(-1, LoopType::Yoyo);
    TweenSequence seq = Tweens::CreateSequence();
    seq.Append(Tweens::FromTo(0.0f, 1.0f, 0.25f, [&sink](float v) { sink += v; }))
        .AppendCallback([&sink] { sink += 1; })
        .Join(Tweens::FromTo(Vector3(0.0f), Vector3(1.0f), 0.25f, [&sink](Vector3 v) { sink += v.x; }))
        .SetLoops(-1, LoopType::Restart);
    Frames(3);  // warm up
    // Lives outside the block so that the check runs after the scope has closed and its own
    // allocations are not counted.
    size_t allocations;
    {
        EngineTest::AllocationScope scope;
        // 12.5 s, long enough for the yoyo tweens and the sequence to loop many times, so turning
        // round and rewinding are covered too.
        Frames(100);
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    {
        EngineTest::AllocationScope scope;  // the counter itself sees a capture too big to inline
        std::string label(64, 'x');
        Tweens::FromTo(0.0f, 1.0f, 1.0f, [label, &sink](float v) { sink += v + label.size(); });
        EXPECT_GT(scope.count(), 0u);
    }
    Tweens::KillAll();
    size_t pool = tweens.PoolSize();
    for (int i = 0; i < 500; ++i) {
        // 0.1 s is shorter than a frame, so each tween ends in the frame that follows. Without
        // reuse the pool would have to grow over the 500 rounds.
        Tweens::FromTo(0.0f, 1.0f, 0.1f, [&sink](float v) { sink = v; });
        Frames(1);
    }
    EXPECT_EQ(tweens.PoolSize(), pool) << "ended tweens hand their records back";
}

TEST(TweensWithoutManager, CallsAreInertHandles) {
    // This test uses no fixture, and it stops here if a manager from another test is still
    // current.
    ASSERT_EQ(TweenManager::Current(), nullptr);
    float v = 0;
    Tween t = Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float f) { v = f; });
    EXPECT_FALSE(t.IsActive());
    // Settings chain on an inert handle without effect. Kill(true) would put a live tween at its
    // end value, but v stays 0.
    t.SetEase(Ease::InBack).Kill(true);
    EXPECT_EQ(Tweens::KillAll(), 0);
    EXPECT_FLOAT_EQ(v, 0);
}

}  // namespace

namespace {

TEST(TweenLoops, ATinyEndlessLoopOverALongFrameStaysBounded) {
    VirtualClock clock;
    Runtime rt(clock);
    TweenManager tweens;
    rt.AddSystem(&tweens);
    int steps = 0;
    float v = 0;
    Tween t = Tweens::FromTo(0.0f, 1.0f, 1e-5f, [&](float f) { v = f; }).SetLoops(-1).OnStepComplete([&] {
        ++steps;
    });
    // 0.3 s is below the cap of a third of a second on frame time, so the tween gets the whole of
    // it.
    rt.StepFrame(0.3);  // ~30,000 loops in one frame
    EXPECT_TRUE(t.IsActive());
    EXPECT_GT(steps, 0);
    // The step callbacks in one frame are limited, so a tiny loop cannot hold up the frame with
    // 30,000 calls.
    EXPECT_LE(steps, 64);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
}

}  // namespace
