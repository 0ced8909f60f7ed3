/*
 * Turns an obstacle by script in one of three ways, chosen by obstacleType once the race status,
 * trigger and proximity effect allow it. The two swinging kinds share a pair of angles: a target
 * that advances at a set speed, and a damped current angle that follows it and is written to the
 * transform. Passing a limit reverses the direction. A pause holds the swing until its own
 * sequence ends, while nothing in these methods lifts a freeze.
 */
#include "gameplay/obstacles/RotatingObstacles.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <cmath>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

namespace Math = Engine::Math;
using Singletons::GameplayManager;

namespace {
// The one-shot sound of a gate falling shut is played this far above it, so that it comes from
// the obstacle's top rather than from under the road.
constexpr float kFallSoundLift = 15.0f;
constexpr float kFallShake = 0.3f;
// The pendulum's middle-of-swing sound plays while the angle is within this share of the range.
constexpr float kHalfSwingShare = 0.35f;
}  // namespace

void RotatingObstacles::Start() {
    initialRotation = transform().localRotation();
    // Starting with the opposite direction makes the first PendulumSounds call see a change, so
    // the first swing gets its sound too.
    tempRotDir = -rotateDirection;
    if (obstacleType == ObstacleType::SemiRotating || obstacleType == ObstacleType::ShutOpen)
        StartPause(initialDelay, false);
}

// alwaysAnimate lifts only the race status check; an obstacle that must wait for its trigger still
// waits.
bool RotatingObstacles::MayMove() const {
    if (!alwaysAnimate && ObstacleRules::IsIdleStatus(GameplayManager::raceStatus)) return false;
    return !(dontStartUnlessTriggered && ObstacleRules::IsWaitingFor(triggerToStart));
}

void RotatingObstacles::Update() {
    if (!MayMove()) return;
    if (Engine::ParticleSystem* effect = obsParticle.Get()) {
        ObstacleRules::ProximitySwitch(*effect, transform().position(), obsParticleDistance);
        // Angles and velocity keep their values while the effect is off, so a swing goes on from
        // where it stopped.
        if (!effect->isPlaying()) return;
    }
    const float dt = Engine::Time::deltaTime();
    switch (obstacleType) {
        case ObstacleType::FullyRotating:
            FullyRotate(dt);
            break;
        case ObstacleType::SemiRotating:
            SemiRotate(dt);
            break;
        case ObstacleType::ShutOpen:
            ShutOpenRotate(dt);
            break;
        default:
            break;
    }
}

void RotatingObstacles::FullyRotate(float dt) {
    // At 30 degrees per second, a 0.02 second frame turns it 0.6 degrees on top of its present
    // rotation.
    const float angle = rotateSpeed * float(rotateDirection) * dt;
    transform().SetLocalRotation(transform().localRotation() * Math::Euler(rotationAxis * angle));
    if (ObstacleRules::IsLive(obsSound)) ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
}

bool RotatingObstacles::SoundMatchesDirection(int direction) const {
    return obsSoundDir == 0.0f || obsSoundDir == float(direction);
}

// Three modes: a looping source is switched by distance alone, a one-shot is offered at each
// change of direction, and with obsSoundAtHalf it waits for the middle of the swing instead.
void RotatingObstacles::PendulumSounds() {
    ObstacleSound* sound = ObstacleRules::IsLive(obsSound) ? obsSound.Get() : nullptr;
    if (rotateDirection != tempRotDir) {
        if (sound && SoundMatchesDirection(rotateDirection) && !obsSoundAtHalf && !sound->loop)
            ObstacleRules::ProximitySwitch(*sound, obsSoundPlayDistance);
        tempRotDir = rotateDirection;
    }
    if (!sound) return;
    if (sound->loop) {
        ObstacleRules::ProximitySwitch(*sound, obsSoundPlayDistance);
        return;
    }
    if (!obsSoundAtHalf) return;
    const float d = ObstacleRules::DistanceToPlayer(sound->transform().position());
    const float range = maxAngleToRotate - minAngleToRotate;
    // With limits of -45 and 45 the range is 90, so the sound may start while the angle is within
    // 31.5 degrees of zero. Zero is taken as the middle, and the range check avoids a division by
    // zero.
    const bool nearMiddle = range != 0.0f && std::fabs(currentRotationAngle / range) <= kHalfSwingShare;
    if (d < obsSoundPlayDistance && nearMiddle && !sound->isPlaying() && shouldPlay) {
        // One play per swing: SemiRotate sets the flag again when the direction turns.
        shouldPlay = false;
        sound->Play();
    } else if (d > obsSoundPlayDistance && sound->isPlaying()) {
        sound->Stop();
    }
}

void RotatingObstacles::SemiRotate(float dt) {
    if (isFreezed || isPaused) return;
    PendulumSounds();
    targetRotationAngle += rotateSpeed * float(rotateDirection) * dt;
    currentRotationAngle = Math::Damp(currentRotationAngle, targetRotationAngle, rotationVelocity, smoothTime, dt);
    if (SwingEnded()) {
        rotateDirection = -rotateDirection;
        // The damped angle lags behind its target, so the target is already past the limit here.
        // If it has reached 54 when the angle passes 45, it goes back to 45; otherwise the return
        // swing would first have to undo those 9 degrees.
        targetRotationAngle = Math::Clamp(targetRotationAngle, minAngleToRotate, maxAngleToRotate);
        if (!shouldLoop) isFreezed = true;
        shouldPlay = true;
    }
    ApplySwingAngle();
}

void RotatingObstacles::ShutOpenRotate(float dt) {
    if (isPaused || isFreezed) return;
    // With isClockwiseFast set, direction 1 uses fastRotateSpeed and -1 slowRotateSpeed; when it
    // is clear the two swap.
    const bool fast = (rotateDirection == 1) == isClockwiseFast;
    const float speed = fast ? fastRotateSpeed : slowRotateSpeed;
    targetRotationAngle += speed * float(rotateDirection) * dt;
    currentRotationAngle = Math::Damp(currentRotationAngle, targetRotationAngle, rotationVelocity, smoothTime, dt);
    if (SwingEnded()) {
        rotationVelocity = 0.0f;
        rotateDirection = -rotateDirection;
        targetRotationAngle = Math::Clamp(targetRotationAngle, minAngleToRotate, maxAngleToRotate);
        StartPause(pauseTime, true);
        // Fall freezes the gate, so the end of the pause just started does not set it moving
        // again.
        if (!shouldLoop) Fall();
    }
    ApplySwingAngle();
}

// Only the limit ahead in the direction of travel counts. Just after a turn the angle is still
// beyond the old limit, and testing both would flip the direction again on the next frame.
bool RotatingObstacles::SwingEnded() const {
    return (rotateDirection == -1 && currentRotationAngle < minAngleToRotate) ||
           (rotateDirection == 1 && currentRotationAngle > maxAngleToRotate);
}

void RotatingObstacles::ApplySwingAngle() {
    // Built from the starting rotation rather than the present one, so rounding errors do not add
    // up over many swings.
    transform().SetLocalRotation(initialRotation * Math::Euler(rotationAxis * currentRotationAngle));
}

void RotatingObstacles::StartPause(float seconds, bool soundAfter) {
    isPaused = true;
    StartSequence(PauseSequence(seconds, soundAfter));
}

Engine::Sequence RotatingObstacles::PauseSequence(float seconds, bool soundAfter) {
    co_await Engine::WaitForSeconds(seconds);
    isPaused = false;
    if (!soundAfter || !ObstacleRules::IsLive(obsSound)) co_return;
    // The gate's sound goes with its slow swing: the creak of it opening again.
    const bool slow = (rotateDirection == 1) != isClockwiseFast;
    // The direction was reversed before the pause began, so it already names the swing about to
    // start. With isClockwiseFast set, the slow one is -1, heard when obsSoundDir is 0 or -1.
    if (slow && SoundMatchesDirection(rotateDirection))
        ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
}

void RotatingObstacles::Fall() {
    isFreezed = true;
    InteractableSounds::Play(soundType, transform().position() + transform().up() * kFallSoundLift, 0.0f);
    ObstacleRules::ShakeCamera(kFallShake);
    if (Engine::ParticleSystem* effect = onFallParticle.Get()) GameplayManager::PlayParticles(effect);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
