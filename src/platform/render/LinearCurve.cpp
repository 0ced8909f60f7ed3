/*
 * Evaluates a piecewise linear curve; the key constructor sorts by time because Evaluate scans
 * from the front, and times outside the keys take the nearest end value.
 */
#include "platform/render/LinearCurve.h"

#include <algorithm>

namespace Engine {

LinearCurve::LinearCurve(std::vector<Vector2> keys) : keys_(std::move(keys)) {
    // Stable, so keys that share a time keep their given order and form a step.
    std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
}

float LinearCurve::Evaluate(float t) const {
    if (keys_.empty()) return 1.0f;
    if (t <= keys_.front().x) return keys_.front().y;
    for (size_t i = 1; i < keys_.size(); ++i) {
        // Keys (0, 2) and (1, 4) at t = 0.25 give 2.5.
        if (t <= keys_[i].x) {
            const auto& a = keys_[i - 1];
            const auto& b = keys_[i];
            float span = b.x - a.x;
            return Math::LerpUnclamped(a.y, b.y, span > 0 ? (t - a.x) / span : 1.0f);
        }
    }
    return keys_.back().y;
}

}  // namespace Engine
