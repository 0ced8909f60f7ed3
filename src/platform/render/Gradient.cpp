/*
 * Sorts colour keys once at construction so that Evaluate can scan them in order.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace Engine {

Gradient::Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and form a hard step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color();
    if (t <= keys_.front().time) return keys_.front().color;
    for (size_t i = 1; i < keys_.size(); ++i) {
        if (t <= keys_[i].time) {
            const auto& a = keys_[i - 1];
            const auto& b = keys_[i];
            float span = b.time - a.time;
            // Keys at 0.2 and 0.6 with t = 0.3 blend by 0.25.
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys_.back().color;
}

}  // namespace Engine
