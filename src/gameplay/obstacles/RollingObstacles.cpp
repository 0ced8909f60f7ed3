/*
 * Adds a constant pull to a pooled body on each physics step and switches its sound by the
 * player's distance. Awake works out the pull once and hides the body. ResetObstacle makes it
 * kinematic, which also stops the pull until a release clears that flag.
 */
#include "gameplay/obstacles/RollingObstacles.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

namespace Math = Engine::Math;
using Singletons::GameplayManager;
using Singletons::RaceStatus;

void RollingObstacles::Awake() {
    myRigidbody = GetComponent<Engine::Rigidbody>();
    const float mass = myRigidbody ? myRigidbody->mass() : 1.0f;
    // Down is read once, before the body rolls, so the pull keeps its direction however the body
    // turns. A mass of 2 under gravity of 9.81 gives a vector 19.62 long.
    gravity = -transform().up() * mass * Math::Magnitude(Engine::Physics::gravity());
    gameObject().SetActive(false);
}

void RollingObstacles::FixedUpdate() {
    if (dontStartUnlessTriggered && ObstacleRules::IsWaitingFor(triggerToStart)) return;
    Engine::Rigidbody* body = myRigidbody.Get();
    if (!body || body->isKinematic()) return;
    body->AddForce(gravity, Engine::ForceMode::Acceleration);
}

void RollingObstacles::Update() {
    if (GameplayManager::raceStatus == RaceStatus::FinishLine && !alwaysAnimate) return;
    if (ObstacleRules::IsLive(obsSound)) ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
}

void RollingObstacles::ResetObstacle() {
    if (Engine::Rigidbody* body = myRigidbody.Get()) {
        // Motion is cleared here because a release sets only position and scale.
        body->SetVelocity(Engine::Vector3(0.0f));
        body->SetAngularVelocity(Engine::Vector3(0.0f));
        body->SetIsKinematic(true);
    }
    transform().SetPosition(Engine::Vector3(0.0f));
    gameObject().SetActive(false);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
