#pragma once
// The finish line's celebration: coloured firework shells bursting in the sky beyond the line,
// where the finish shot looks as the car glides into its parking slot, and confetti drifting
// down over the parking. Everything is placed and kept far from the camera's points, so no
// particle ever floats in front of the lens.

#include "gameplay/spline/Placement.h"
#include "platform/math/Math.h"

#include <vector>

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace Content::Visuals {

class Fireworks {
public:
    static constexpr int kShellCount = 5;

    // Builds the celebration under `parent` for a finish line at `finishLine` (forward along the
    // driving direction) and returns its root system, which plays and stops all of it. Idle
    // until played. Default festive colours; a theme repaints them.
    static Engine::ParticleSystem* Build(Engine::GameObject& parent,
                                         const TorvaneArcadeRacing::Gameplay::Spline::Placement& finishLine);
    // Gives the shells the colours of `palette`, in turn (at least one colour).
    static void Paint(Engine::ParticleSystem& root, const std::vector<Engine::Color>& palette);
};

}  // namespace Content::Visuals
