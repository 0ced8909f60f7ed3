/*
 * Checks EaseValue, which maps progress to eased progress, without a runtime or a clock. One test
 * covers the end points and clamping of the listed curves, one compares single points with known
 * values, and one samples curves across the range for overshoot, bounds and falling values.
 * Failure messages print the enum as its integer.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace Engine;

namespace {

// The end-point test covers just the curves in this list, so a new Ease value has to be added by
// hand.
const Ease kAll[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAll) {
        int id = static_cast<int>(e);
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-6f) << "ease " << id;
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f) << "ease " << id;
        EXPECT_NEAR(EaseValue(e, -0.5f), 0.0f, 1e-6f) << "clamped below, ease " << id;
        EXPECT_NEAR(EaseValue(e, 1.5f), 1.0f, 1e-6f) << "clamped above, ease " << id;
    }
}

TEST(Ease, KnownPointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, InExpo at 0.5
    // is 2^-5 = 0.03125, and InBounce at 0.5 is one minus OutBounce, 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},      {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},    {Ease::InSine, 0.5f, 0.292893f},
        {Ease::OutSine, 0.5f, 0.707107f},   {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, BackAndElasticOvershootOthersStayInRange) {
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.15f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InElastic, 0.85f), 0.0f);
    for (Ease e : {Ease::InQuad, Ease::OutCubic, Ease::InOutQuart, Ease::OutSine, Ease::OutExpo,
                   Ease::OutBounce, Ease::InOutCirc}) {
        float last = 0.0f;
        for (int i = 0; i <= 100; ++i) {
            float v = EaseValue(e, i / 100.0f);
            EXPECT_GE(v, -1e-6f);
            EXPECT_LE(v, 1.0f + 1e-6f);
            // A bounce falls back after each hit: OutBounce first reaches 1 near t = 0.36, yet is
            // 0.765625 at 0.5.
            if (e != Ease::OutBounce) {
                EXPECT_GE(v, last - 1e-6f) << "monotonic, ease " << static_cast<int>(e);
            }
            last = v;
        }
    }
}

}  // namespace
