/*
 * Turns a trigger contact into a status change for one car. The player's status is the shared
 * GameplayManager::raceStatus, a bot's is on its own controller; each helper returns false when
 * nothing changed, and the hull is then left alone.
 */
#include "app/RaceFinishLine.h"

#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace Voltrix {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;

namespace {

bool FinishPlayer(SphereController& car) {
    if (GameplayManager::raceStatus != RaceStatus::Race) return false;
    // Set before the event is raised, so listeners already see FinishLine.
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    if (GameplayManager* session = GameplayManager::Instance()) session->playerJustFinished.Raise();
    car.StopNitro();
    return true;
}

bool FinishBot(SphereController& car) {
    // A bot turned away while crashed can finish only through a later trigger entry.
    if (car.botStatus == RaceStatus::Crashed || car.botStatus == RaceStatus::Recover ||
        car.botStatus == RaceStatus::FinishLine)
        return false;
    car.botStatus = RaceStatus::FinishLine;
    return true;
}

}  // namespace

void RaceFinishLine::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("FinishLine")) return;
    SphereController* car = GetComponent<SphereController>();
    if (!car) return;
    const bool finished = car->IsPlayer() ? FinishPlayer(*car) : FinishBot(*car);
    if (!finished) return;
    if (Engine::BoxCollider* hull = car->boxCollider.Get()) hull->SetIsTrigger(true);
}

}  // namespace Voltrix
