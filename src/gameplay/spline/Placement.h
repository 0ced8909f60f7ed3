#pragma once
// A fixed position and orientation in world space: track anchors and their handles,
// checkpoints and grid slots. Tracks are static, so these are plain values, not objects.

#include "platform/math/Math.h"

namespace TorvaneArcadeRacing::Gameplay::Spline {

struct Placement {
    Engine::Vector3 position{0.0f};
    Engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};

    Engine::Vector3 forward() const { return rotation * Engine::Math::Forward; }
    Engine::Vector3 right() const { return rotation * Engine::Math::Right; }
    Engine::Vector3 up() const { return rotation * Engine::Math::Up; }

    static Placement At(const Engine::Vector3& position) { return {position, Engine::Math::Identity()}; }
};

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
