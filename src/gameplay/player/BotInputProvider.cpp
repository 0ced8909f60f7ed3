#include "gameplay/player/BotInputProvider.h"

#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"

#include <algorithm>

namespace TorvaneArcadeRacing::Gameplay::Player {

void BotInputProvider::Update() {
    using Singletons::GameplayManager;
    using Singletons::RaceStatus;
    // The start-line placement sets the controller's lane to the one the car stands in.
    if (GameplayManager::raceStatus != RaceStatus::StartLine) return;
    if (const SphereController* controller = GetComponent<SphereController>())
        heldLane = std::clamp(controller->SteerInput, -1.0f, 1.0f);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
