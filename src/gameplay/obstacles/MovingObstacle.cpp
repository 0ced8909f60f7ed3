/*
 * Update checks the race status and the start trigger, then Move steps the body towards the point
 * that isForward selects and calls Arrive once it is there. Arrive turns the body round or puts it
 * back at the other end. It may also set shouldWait, which halts Move until StopSequence clears
 * it.
 */
#include "gameplay/obstacles/MovingObstacle.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

namespace Math = Engine::Math;
using Singletons::GameplayManager;
using Singletons::RaceStatus;

namespace {
constexpr float kArrivalSqrDistance = 1e-10f;
constexpr float kFallShake = 0.3f;
}  // namespace

float MovingObstacle::MapValue(float value) {
    value = Math::Clamp01(value);
    return value <= 0.5f ? 2.0f * value : 2.0f * (1.0f - value);
}

void MovingObstacle::Start() {
    if (Engine::GameObject* mesh = meshGO.Get()) mesh->SetActive(false);
    // Starting out opposite to isForward makes the first Move count as a change of heading, so the
    // shift sound can play on the first leg too.
    tempIsFrwd = !isForward;
}

void MovingObstacle::Update() {
    if (GameplayManager::raceStatus == RaceStatus::FinishLine && !alwaysAnimate) return;
    if (triggerToStart) {
        if (ObstacleRules::IsWaitingFor(triggerToStart)) return;
        if (Engine::GameObject* mesh = meshGO.Get(); mesh && !mesh->activeSelf()) mesh->SetActive(true);
    }
    if (ObstacleRules::IsLive(obsSound) && !obsSoundOnShiftOnly)
        ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
    if (Engine::ParticleSystem* effect = obsParticle.Get())
        ObstacleRules::ProximitySwitch(*effect, transform().position(), obsParticleDistance);
    if (obstacleType == ObstacleType::StraightMoving) Move();
}

// The comparison is exact, so a direction such as 0.5 matches neither heading.
bool MovingObstacle::SoundMatchesHeading() const {
    return obsSoundDir == 0.0f || obsSoundDir == (isForward ? 1.0f : -1.0f);
}

void MovingObstacle::Move() {
    if (shouldWait) return;
    Engine::Transform* body = obstacleTransform.Get();
    Engine::Transform* front = forwardPoint.Get();
    Engine::Transform* back = backwardPoint.Get();
    if (!body || !front || !back) return;
    const Engine::Vector3 target = isForward ? front->position() : back->position();

    if (ObstacleRules::IsLive(obsSound) && obsSoundOnShiftOnly && isForward != tempIsFrwd && !obsSoundAtEnd &&
        SoundMatchesHeading())
        ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
    // Updated after the sound check, which therefore passes only on the first Move of a new
    // heading.
    tempIsFrwd = isForward;

    const float run = Math::Distance(front->position(), back->position());
    // The share of the run still ahead. With a run of 20 and 5 left, f is 0.25 and MapValue gives
    // 0.5, so the default speeds yield 1 + 0.5 * 9 = 5.5. At either end MapValue is 0, so
    // minMoveSpeed must be above zero or the body would never leave.
    const float f = run > 0.0f ? std::min(Math::Distance(body->position(), target) / run, 1.0f) : 0.0f;
    const float speed = minMoveSpeed + MapValue(f) * (maxMoveSpeed - minMoveSpeed);
    body->SetPosition(Math::StepTowards(body->position(), target, speed * Engine::Time::deltaTime()));

    // The limit is a squared distance: 1e-10 means within 0.00001 units of the target.
    if (Math::SqrMagnitude(body->position() - target) < kArrivalSqrDistance) Arrive(isForward);
}

void MovingObstacle::Arrive(bool targetWasForward) {
    if (shouldWrap) {
        Engine::Transform* restart = targetWasForward ? backwardPoint.Get() : forwardPoint.Get();
        obstacleTransform->SetPosition(restart->position());
    } else {
        isForward = !isForward;
    }
    if (!shouldLoop) {
        // No sequence is started here to clear the flag, so the body stays at rest after this one
        // run.
        shouldWait = true;
        InteractableSounds::Play(soundType, obstacleTransform->position(), 0.0f);
        ObstacleRules::ShakeCamera(kFallShake);
        if (Engine::ParticleSystem* effect = onFallParticle.Get()) GameplayManager::PlayParticles(effect);
        return;
    }
    if (shouldStopAtEnd) {
        shouldWait = true;
        StartSequence(StopSequence());
    }
    // isForward has already been flipped unless the body wraps, so the sound is matched to the
    // heading about to start: with obsSoundDir 1 it plays on arrival at the backward point.
    if (ObstacleRules::IsLive(obsSound) && obsSoundOnShiftOnly && obsSoundAtEnd && SoundMatchesHeading()) {
        ObstacleSound& sound = *obsSound.Get();
        if (ObstacleRules::DistanceToPlayer(sound.transform().position()) < obsSoundPlayDistance &&
            !sound.isPlaying())
            sound.Play();
    }
}

Engine::Sequence MovingObstacle::StopSequence() {
    co_await Engine::WaitForSeconds(stopTime);
    shouldWait = false;
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
