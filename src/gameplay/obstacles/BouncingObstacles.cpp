/*
 * Moves an obstacle up and down between its starting position and a point bounceHeight along its
 * own up axis. Start launches the delay that sets isBouncing, and Update then steps towards the
 * current end and flips isRising on arrival, with a thud at the bottom if the player is near.
 */
#include "gameplay/obstacles/BouncingObstacles.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

namespace Math = Engine::Math;
using Singletons::GameplayManager;
using Singletons::RaceStatus;

namespace {
constexpr float kArrivalSqrDistance = 1e-10f;
}

void BouncingObstacles::Start() {
    initialPosition = transform().position();
    if (obstacleType == ObstacleType::Bouncing) StartSequence(DelaySequence());
}

// The delay runs from Start, not from the trigger, which Update checks separately.
Engine::Sequence BouncingObstacles::DelaySequence() {
    co_await Engine::WaitForSeconds(delay);
    isBouncing = true;
}

void BouncingObstacles::Update() {
    if (GameplayManager::raceStatus == RaceStatus::FinishLine && !alwaysAnimate) return;
    if (dontStartUnlessTriggered && ObstacleRules::IsWaitingFor(triggerToStart)) return;
    if (!isBouncing) return;
    const Engine::Vector3 top = initialPosition + transform().up() * bounceHeight;
    const Engine::Vector3 target = isRising ? top : initialPosition;
    // t is 1 at the bottom and 0 at the top; a height of zero skips the division.
    const float t = bounceHeight > 0.0f ? Math::Clamp01(Math::Distance(transform().position(), top) / bounceHeight)
                                        : 1.0f;
    // With a speedMultiplier of 0.2 the speed is the full bounceSpeed at the bottom, 0.6 of it
    // halfway and 0.2 at the top.
    const float speed = bounceSpeed * (speedMultiplier + (1.0f - speedMultiplier) * t);
    transform().SetPosition(Math::StepTowards(transform().position(), target, speed * Engine::Time::deltaTime()));
    if (Math::SqrMagnitude(transform().position() - target) >= kArrivalSqrDistance) return;
    if (!isRising && ObstacleRules::IsLive(obsSound)) {
        ObstacleSound& thud = *obsSound.Get();
        if (ObstacleRules::DistanceToPlayer(transform().position()) < obsSoundPlayDistance) thud.Play();
    }
    isRising = !isRising;
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
