#pragma once
// A body that rises `bounceHeight` above where it rests and drops again: slow at the top, fast at
// the bottom, with a thud on every landing the player is near enough to hear.

#include "gameplay/obstacles/ObstacleType.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

class BouncingObstacles : public Engine::Component {
public:
    static constexpr float speedMultiplier = 0.1f;  // share of bounceSpeed at the top

    ObstacleType obstacleType = ObstacleType::Bouncing;
    bool alwaysAnimate = false;
    bool dontStartUnlessTriggered = false;
    Engine::Ref<Engine::GameObject> triggerToStart;
    float bounceHeight = 5.0f;
    float bounceSpeed = 10.0f;
    float delay = 1.0f;
    Engine::Ref<ObstacleSound> obsSound;
    float obsSoundPlayDistance = 100.0f;
    Engine::Vector3 initialPosition{0.0f};
    bool isBouncing = false;
    bool isRising = true;

    void Start() override;
    void Update() override;

private:
    Engine::Sequence DelaySequence();
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
