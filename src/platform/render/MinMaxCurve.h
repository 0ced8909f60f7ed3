#pragma once
// Values picked per particle at birth: a constant, or uniformly between two constants
// (MinMaxCurve for floats, MinMaxGradient for colours).

#include "platform/math/Math.h"

namespace Engine {

struct MinMaxCurve {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : min(constant), max(constant) {}
    MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
    // Picks at `t` in [0, 1].
    float Evaluate(float t) const { return min + (max - min) * t; }
    // The constant (or the lower bound); setting it makes the value constant.
    float constant() const { return min; }
};

struct MinMaxGradient {
    Color min;
    Color max;
    MinMaxGradient() = default;
    MinMaxGradient(Color constant) : min(constant), max(constant) {}
    MinMaxGradient(Color lo, Color hi) : min(lo), max(hi) {}
    Color Evaluate(float t) const { return Color::Lerp(min, max, t); }
};

}  // namespace Engine
