/*
 * Builds the action map's four actions and their keyboard and gamepad bindings, keeping a pointer
 * to each one.
 */
#include "gameplay/inputs/PlayerInputs.h"

namespace TorvaneArcadeRacing::Gameplay::Inputs {

using Engine::InputAction;

// The header's accessors dereference these pointers without a check, so each action must be
// created here, before anything can ask for it.
PlayerInputs::PlayerInputs() {
    nitro_ = &gameplay_.AddAction("Nitro", InputAction::Type::Button);
    nitro_->AddBinding("<Keyboard>/e");
    nitro_->AddBinding("<Gamepad>/buttonSouth");

    restart_ = &gameplay_.AddAction("Restart", InputAction::Type::Button);
    restart_->AddBinding("<Keyboard>/r");
    restart_->AddBinding("<Gamepad>/start");

    steer_ = &gameplay_.AddAction("Steer", InputAction::Type::Value);
    steer_->AddAxisComposite("Keyboard", "<Keyboard>/a", "<Keyboard>/d");
    steer_->AddAxisComposite("Gamepad", "<Gamepad>/leftStick/left", "<Gamepad>/leftStick/right");

    accel_ = &gameplay_.AddAction("Accel", InputAction::Type::Value);
    accel_->AddBinding("<Keyboard>/w");
    accel_->AddBinding("<Gamepad>/buttonEast");
}

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
