#include "gameplay/ai/PlayerAIDriver.h"

#include "gameplay/player/SphereController.h"

namespace TorvaneArcadeRacing::Gameplay::AI {

float PlayerAIDriver::SteerInput() const {
    const Player::SphereController* car = sphereController.Get();
    return car ? _steerInput - car->currentBaseSteer : _steerInput;
}

}  // namespace TorvaneArcadeRacing::Gameplay::AI
