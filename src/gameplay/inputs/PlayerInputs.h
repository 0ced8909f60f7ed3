#pragma once
// The "Gameplay" action map of keyboards and gamepads: "Nitro", "Restart", "Steer", "Accel".
// Only "Nitro" and "Restart" reach the game; the car is driven by the touch path, to which
// keyboard and gamepad contribute through the virtual finger instead.

#include "platform/input/InputActionMap.h"

namespace TorvaneArcadeRacing::Gameplay::Inputs {

class PlayerInputs {
public:
    PlayerInputs();

    Engine::InputActionMap& Gameplay() { return gameplay_; }
    Engine::InputAction& Nitro() { return *nitro_; }
    Engine::InputAction& Restart() { return *restart_; }
    Engine::InputAction& Steer() { return *steer_; }
    Engine::InputAction& Accel() { return *accel_; }
    Engine::InputAction* FindAction(std::string_view name) const { return gameplay_.FindAction(name); }

    void Enable() { gameplay_.Enable(); }
    void Disable() { gameplay_.Disable(); }
    void Update() { gameplay_.Update(); }

private:
    Engine::InputActionMap gameplay_{"Gameplay"};
    Engine::InputAction* nitro_ = nullptr;
    Engine::InputAction* restart_ = nullptr;
    Engine::InputAction* steer_ = nullptr;
    Engine::InputAction* accel_ = nullptr;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
