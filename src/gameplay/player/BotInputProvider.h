#pragma once
// A stand-in driver for the bots until the AI driver exists: full throttle, and the lane the
// bot stood in on the grid, taken from its controller while the race waits at the start line.
// It never dodges anything.

#include "gameplay/inputs/IInputProvider.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

class BotInputProvider : public Engine::Component, public Interfaces::IInputProvider {
public:
    // Lateral lane position held, -1 (left edge) to +1 (right edge).
    float heldLane = 0.0f;

    float SteerInput() const override { return heldLane; }
    float AccelInput() const override { return 1.0f; }

    void Update() override;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
