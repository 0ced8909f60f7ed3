#pragma once
// A float over t in [0, 1], linear between keys (time, value); no keys: 1.

#include "platform/math/Math.h"

#include <vector>

namespace Engine {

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
