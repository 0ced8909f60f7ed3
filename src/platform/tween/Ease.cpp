/*
 * Maps linear progress to eased progress: EaseValue clamps t to [0, 1] and picks the curve. The
 * polynomial, sine and circular In curves are written out, and most of their Out and InOut forms
 * are derived by turning the In curve around through Out and InOut. Expo, Elastic and the in-out
 * form of Back have closed forms of their own, with explicit end checks where the formula would
 * miss 0 or 1.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot
// About 2.595. InOutBack halves the height of each half, so it needs a larger constant to keep a
// visible overshoot.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// Four parabolas that meet at height 1. At t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the
// second starts with 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In/Out/InOut from the In curve, for the polynomial families.
float Out(float (*in)(float), float t) {
    // Turns the In curve half a turn about (0.5, 0.5): Out(InQuad, 0.25) = 1 - 0.75 * 0.75 =
    // 0.4375.
    return 1.0f - in(1.0f - t);
}
float InOut(float (*in)(float), float t) {
    // Both halves give 0.5 at the middle. For InQuad at t = 0.75 the second half gives 1 - 0.25 *
    // 0.5 = 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return t * t * t * t;
}
float InQuint(float t) {
    return t * t * t * t * t;
}
float InSine(float t) {
    return 1.0f - std::cos(t * kPi * 0.5f);
}
float InCirc(float t) {
    return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
}
float InExpo(float t) {
    // Only the start needs pinning; at t = 1 the exponent is 0 and the result is exactly 1.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
}
float InBack(float t) {
    // Negative until t = 1.70158 / 2.70158, about 0.63: this is the pull back before the move.
    return t * t * ((kBack + 1.0f) * t - kBack);
}

float InElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // A sine with a period of 0.3 in t, inside an envelope that doubles every 0.1.
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElasticPeriod);
}

float OutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticPeriod) + 1.0f;
}

float InOutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // At t = 0.5 the sine is -1, so both branches below give 0.5 and join without a jump.
    float s = std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
    return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) * 0.5f
                    : (std::pow(2.0f, -20.0f * t + 10.0f) * s) * 0.5f + 1.0f;
}

float InOutBack(float t) {
    float c = kBackInOut;
    if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) * 0.5f;
    }
    // Runs from -1 to 0 over the second half, so the curve starts it at 0.5 and ends at 1.
    float u = 2.0f * t - 2.0f;
    return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
}

float InOutExpo(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                    : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
}

float OutExpo(float t) {
    // Only the end needs pinning; t = 0 already gives 1 - 1 = 0.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

}  // namespace

float EaseValue(Ease ease, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return Out(InQuad, t);
        case Ease::InOutQuad:
            return InOut(InQuad, t);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return Out(InCubic, t);
        case Ease::InOutCubic:
            return InOut(InCubic, t);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return Out(InQuart, t);
        case Ease::InOutQuart:
            return InOut(InQuart, t);
        case Ease::InQuint:
            return InQuint(t);
        case Ease::OutQuint:
            return Out(InQuint, t);
        case Ease::InOutQuint:
            return InOut(InQuint, t);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return OutExpo(t);
        case Ease::InOutExpo:
            return InOutExpo(t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return Out(InCirc, t);
        case Ease::InOutCirc:
            return InOut(InCirc, t);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return Out(InBack, t);
        case Ease::InOutBack:
            return InOutBack(t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBounce:
            // Bounce is written as its Out curve, so In is the one derived by the half turn.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enum, which then plays linearly.
    return t;
}

}  // namespace Engine
