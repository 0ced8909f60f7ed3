#pragma once
// The human driver of the player's car: copies the scene's input controller every frame.

#include "gameplay/inputs/IInputProvider.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Inputs {

class InputController;

class PlayerInputHandler : public Engine::Component, public Interfaces::IInputProvider {
public:
    Engine::Ref<InputController> inputController;

    float SteerInput() const override { return _steerInput; }
    float AccelInput() const override { return _accelInput; }
    // A value that is not a number becomes 0, so it can never reach the physics.
    void SetSteerInput(float value);
    void SetAccelInput(float value);

    void Start() override;
    void Update() override;

private:
    float _steerInput = 0.0f;
    float _accelInput = 0.0f;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
