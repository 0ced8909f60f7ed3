#pragma once
// A windmill that turns without end (FullyRotating), a pendulum that swings between two angles
// (SemiRotating), or a gate or hammer that swings fast one way and slowly back with a pause at
// each end, or falls shut once (ShutOpen). The obstacle itself does nothing to cars: its
// colliders are tagged "Obstacle" and a car that touches one crashes.

#include "gameplay/obstacles/InteractableSounds.h"
#include "gameplay/obstacles/ObstacleType.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

class RotatingObstacles : public Engine::Component {
public:
    ObstacleType obstacleType = ObstacleType::FullyRotating;
    bool alwaysAnimate = false;
    bool dontStartUnlessTriggered = false;
    Engine::Ref<Engine::GameObject> triggerToStart;
    // Euler-angle weights: a swing angle a turns the obstacle by (a·x, a·y, a·z) degrees.
    Engine::Vector3 rotationAxis{0.0f, 1.0f, 0.0f};
    float rotateSpeed = 30.0f;
    int rotateDirection = 1;
    float smoothTime = 0.3f;
    float maxAngleToRotate = 45.0f;
    float minAngleToRotate = -45.0f;
    bool shouldLoop = true;
    float initialDelay = 1.0f;
    float fastRotateSpeed = 50.0f;
    float slowRotateSpeed = 10.0f;
    bool isClockwiseFast = true;
    float pauseTime = 1.0f;
    // When set, the obstacle only moves while this effect plays, i.e. while the player is near.
    Engine::Ref<Engine::ParticleSystem> obsParticle;
    float obsParticleDistance = 60.0f;
    Engine::Ref<Engine::ParticleSystem> onFallParticle;
    InteractableSoundType soundType = InteractableSoundType::Metal;
    Engine::Ref<ObstacleSound> obsSound;
    float obsSoundPlayDistance = 100.0f;
    float obsSoundDir = 0.0f;  // 0: both directions; +1 or -1: only swings in that direction
    bool obsSoundAtHalf = false;
    bool isPaused = false;
    bool isFreezed = false;
    float rotationVelocity = 0.0f;
    float targetRotationAngle = 0.0f;
    float currentRotationAngle = 0.0f;
    Engine::Quaternion initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int tempRotDir = -1;
    bool shouldPlay = true;

    void Start() override;
    void Update() override;

private:
    bool MayMove() const;
    void FullyRotate(float dt);
    void SemiRotate(float dt);
    void PendulumSounds();
    void ShutOpenRotate(float dt);
    bool SwingEnded() const;
    void ApplySwingAngle();
    bool SoundMatchesDirection(int direction) const;
    void StartPause(float seconds, bool soundAfter);
    Engine::Sequence PauseSequence(float seconds, bool soundAfter);
    void Fall();
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
