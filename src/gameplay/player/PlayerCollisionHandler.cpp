/*
 * Sorts a car's physics contacts by tag and turns them into a finish, a crash or a knock on its
 * SphereController. The player's progress lives in the global raceStatus and a bot's in its own
 * botStatus, so the finish and obstacle paths each pick the status that belongs to the car. Start
 * has to find the controller first, because without it contacts are dropped. Sparks take a
 * separate path through the follower, which may turn up later than the controller.
 */
#include "gameplay/player/PlayerCollisionHandler.h"

#include "core/GameplayManager.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

using Singletons::GameplayManager;
using Singletons::RaceStatus;

namespace {

bool IsRecovering(RaceStatus s) {
    return s == RaceStatus::Crashed || s == RaceStatus::Recover;
}

// Only the box changes. As a trigger it no longer pushes other bodies, so a finished car does not
// block those still racing.
void MakeHullATrigger(SphereController& car) {
    if (Engine::BoxCollider* hull = car.boxCollider.Get()) hull->SetIsTrigger(true);
}

}  // namespace

void PlayerCollisionHandler::Start() {
    FindReferences();
}

void PlayerCollisionHandler::FindReferences() {
    sphereController = GetComponent<SphereController>();
    FindFollower();
}

SphereFollower* PlayerCollisionHandler::FindFollower() {
    // The visual car is dressed after the rig starts, so a follower missing at the start is
    // looked for again when there is something to show.
    if (!sphereFollower)
        sphereFollower = transform().root()->gameObject().GetComponentInChildren<SphereFollower>(true);
    return sphereFollower.Get();
}

void PlayerCollisionHandler::OnTriggerEnter(Engine::Collider& other) {
    SphereController* car = sphereController.Get();
    if (car && other.CompareTag("FinishLine")) OnFinishLine(*car);
}

void PlayerCollisionHandler::OnCollisionEnter(const Engine::Collision& collision) {
    SphereController* car = sphereController.Get();
    if (!car || !collision.gameObject) return;
    const Engine::GameObject& other = *collision.gameObject;
    if (other.CompareTag("Obstacle")) {
        OnObstacleHit(*car, collision);
    } else if (other.CompareTag("Player") || other.CompareTag("Bot")) {
        OnCarContact(*car, collision);
    }
}

void PlayerCollisionHandler::OnFinishLine(SphereController& car) {
    if (!car.IsPlayer()) {
        // A bot that is still being put back finishes only on a later touch of the line.
        if (IsRecovering(car.botStatus) || car.botStatus == RaceStatus::FinishLine) return;
        // Set on the first touch, so the check above turns away later ones.
        car.botStatus = RaceStatus::FinishLine;
        MakeHullATrigger(car);
        return;
    }
    // Leaving Race on the next line makes this a one-time passage: a second touch of the line
    // raises no second event.
    if (GameplayManager::raceStatus != RaceStatus::Race) return;
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    if (GameplayManager* session = GameplayManager::Instance()) session->playerJustFinished.Raise();
    MakeHullATrigger(car);
    car.StopNitro();
}

void PlayerCollisionHandler::OnObstacleHit(SphereController& car, const Engine::Collision& collision) {
    if (car.IsPlayer() ? GameplayManager::raceStatus != RaceStatus::Race : IsRecovering(car.botStatus))
        return;
    if (CarSoundsHandler* sounds = car.carSoundsHandler.Get()) sounds->PlayCrashSound();
    car.PlayerCrashed();
    if (car.IsPlayer()) PlaySpark(collision);
}

// Judged by the global status even when the car is a bot, so bots do not knock each other before
// the start or after the player has finished.
void PlayerCollisionHandler::OnCarContact(SphereController& car, const Engine::Collision& collision) {
    const RaceStatus status = GameplayManager::raceStatus;
    if (status == RaceStatus::Idle || status == RaceStatus::StartLine || status == RaceStatus::FinishLine)
        return;
    PlaySpark(collision);
    if (collision.transform) car.PlayersCollisionImpact(*collision.transform);
}

void PlayerCollisionHandler::PlaySpark(const Engine::Collision& collision) {
    SphereFollower* follower = FindFollower();
    // A collision can arrive without contact points, and then there is no place to show a spark.
    if (follower && collision.contactCount() > 0)
        follower->PlaySparkParticle(collision.GetContact(0).point, false);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
