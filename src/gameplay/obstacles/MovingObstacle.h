#pragma once
// A body that slides back and forth between two points (or round and round with `shouldWrap`),
// fastest half-way and slow near the ends, optionally stopping at each end, or falling into
// place once. It runs on the grid too, and freezes after the player finishes.

#include "gameplay/obstacles/InteractableSounds.h"
#include "gameplay/obstacles/ObstacleType.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

class MovingObstacle : public Engine::Component {
public:
    ObstacleType obstacleType = ObstacleType::StraightMoving;
    bool alwaysAnimate = false;
    Engine::Ref<Engine::GameObject> triggerToStart;
    Engine::Ref<Engine::GameObject> meshGO;  // hidden until the obstacle starts
    float maxMoveSpeed = 10.0f;
    float minMoveSpeed = 1.0f;
    bool isForward = true;
    bool shouldWrap = false;
    bool shouldLoop = true;
    bool shouldStopAtEnd = true;
    float stopTime = 1.0f;
    Engine::Ref<Engine::Transform> obstacleTransform;
    Engine::Ref<Engine::Transform> forwardPoint;
    Engine::Ref<Engine::Transform> backwardPoint;
    Engine::Ref<Engine::ParticleSystem> obsParticle;
    float obsParticleDistance = 60.0f;
    Engine::Ref<Engine::ParticleSystem> onFallParticle;
    InteractableSoundType soundType = InteractableSoundType::Metal;
    Engine::Ref<ObstacleSound> obsSound;
    float obsSoundPlayDistance = 100.0f;
    bool obsSoundOnShiftOnly = false;
    float obsSoundDir = 0.0f;  // 0: both; +1: only heading forward; -1: only heading backward
    bool obsSoundAtEnd = false;
    bool shouldWait = false;
    bool tempIsFrwd = false;

    // A tent from 0 through 1 at the middle back to 0, over `value` clamped to [0, 1].
    static float MapValue(float value);

    void Start() override;
    void Update() override;

private:
    void Move();
    bool SoundMatchesHeading() const;
    void Arrive(bool targetWasForward);
    Engine::Sequence StopSequence();
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
