#pragma once
// Easing curves for tweens: f(0) = 0 and f(1) = 1 exactly for every curve (the usual
// closed forms of Expo leave 2^-10 at the ends; ours are pinned). Back and Elastic overshoot
// on purpose.

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for t in [0, 1]; t outside is clamped.
float EaseValue(Ease ease, float t);

}  // namespace Engine
