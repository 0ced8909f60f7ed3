#include "gameplay/ai/PlayerAIDriver.h"

#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"

namespace TorvaneArcadeRacing::Gameplay::AI {

float PlayerAIDriver::SteerInput() const {
    const Player::SphereController* car = sphereController.Get();
    return car ? _steerInput - car->currentBaseSteer : _steerInput;
}

void PlayerAIDriver::Update() {
    if (Singletons::GameplayManager::raceStatus == Singletons::RaceStatus::FinishLine) return;
    AIInputHandler::Update();
}

}  // namespace TorvaneArcadeRacing::Gameplay::AI
