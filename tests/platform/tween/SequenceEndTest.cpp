#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"
#include "platform/time/Clock.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace {

// Sixtieths of a second summed in float fall a hair short of 0.75 s and the like; the
// sequence's closing callback must fire all the same, exactly once, whatever its length.
TEST(TweenSequenceEnd, TheClosingCallbackFiresForEveryLength) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    Engine::TweenManager tweens;
    rt.AddSystem(&tweens);
    for (int n = 1; n <= 8; ++n) {
        float values[8] = {};
        int fired = 0;
        auto seq = Engine::Tweens::CreateSequence();
        for (int i = 0; i < n; ++i)
            seq.Append(Engine::Tweens::To([&values, i] { return values[i]; },
                                          [&values, i](float x) { values[i] = x; }, 1.0f, 0.25f));
        seq.AppendCallback([&] { ++fired; });
        int frames = 0;
        while (seq.IsActive() && frames < 200) {
            rt.StepFrame(1.0 / 60.0);
            ++frames;
        }
        EXPECT_EQ(fired, 1) << n << " steps";
        EXPECT_EQ(values[n - 1], 1.0f) << n << " steps";
        EXPECT_NEAR(frames, 15 * n, 1) << n << " steps";
    }
}

}  // namespace
