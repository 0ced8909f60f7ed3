#include "gameplay/inputs/PlayerInputHandler.h"

#include "core/ReferenceHolder.h"
#include "gameplay/inputs/InputController.h"

#include <cmath>

namespace TorvaneArcadeRacing::Gameplay::Inputs {

namespace {
float NumberOrZero(float v) {
    return std::isnan(v) ? 0.0f : v;
}
}  // namespace

void PlayerInputHandler::SetSteerInput(float value) {
    _steerInput = NumberOrZero(value);
}
void PlayerInputHandler::SetAccelInput(float value) {
    _accelInput = NumberOrZero(value);
}

void PlayerInputHandler::Start() {
    // The car is spawned after the scene loaded, so the registry already knows the controller.
    if (auto* registry = Singletons::ReferenceHolder::Instance()) inputController = registry->inputController;
}

void PlayerInputHandler::Update() {
    InputController* controller = inputController.Get();
    if (!controller) return;
    SetSteerInput(controller->SteerInput());
    SetAccelInput(controller->AccelInput());
}

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
