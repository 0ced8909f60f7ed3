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

}  // namespace Engine
