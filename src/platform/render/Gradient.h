#pragma once
// A colour (with alpha) over t in [0, 1], linear between keys; outside the keys the end keys
// hold. No keys: opaque white.

#include "platform/math/Math.h"

#include <vector>

namespace Engine {

struct GradientKey {
    float time = 0.0f;
    Color color;
};

class Gradient {
public:
    Gradient() = default;
    Gradient(Color start, Color end) : keys_{{0.0f, start}, {1.0f, end}} {}
    // Keys are sorted by time.
    explicit Gradient(std::vector<GradientKey> keys);

    Color Evaluate(float t) const;
    const std::vector<GradientKey>& keys() const { return keys_; }

private:
    std::vector<GradientKey> keys_;
};

// A value picked per particle: constant, or uniformly between two constants.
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

// A colour picked per particle: constant, or between two colours.
struct MinMaxGradient {
    Color min;
    Color max;
    MinMaxGradient() = default;
    MinMaxGradient(Color constant) : min(constant), max(constant) {}
    MinMaxGradient(Color lo, Color hi) : min(lo), max(hi) {}
    Color Evaluate(float t) const { return Color::Lerp(min, max, t); }
};

// A float over t in [0, 1], linear between keys (time, value); no keys: 1.
class LinearCurve {
public:
    LinearCurve() = default;
    LinearCurve(float start, float end) : keys_{{0.0f, start}, {1.0f, end}} {}
    explicit LinearCurve(std::vector<Vector2> keys);
    float Evaluate(float t) const;

private:
    std::vector<Vector2> keys_;  // x time, y value
};

}  // namespace Engine
