#pragma once
// A rolling body from a spawner's pool: inactive until released, then free under the physics
// with extra weight along its initial down, taken back at the end of its life.

#include "gameplay/obstacles/ObstacleType.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Engine {
class Rigidbody;
}

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

class RollingObstacles : public Engine::Component {
public:
    ObstacleType obstacleType = ObstacleType::Interactable;
    bool alwaysAnimate = false;
    bool dontStartUnlessTriggered = false;
    Engine::Ref<Engine::GameObject> triggerToStart;
    Engine::Ref<Engine::Rigidbody> myRigidbody;
    Engine::Vector3 gravity{0.0f};
    Engine::Ref<ObstacleSound> obsSound;
    float obsSoundPlayDistance = 100.0f;

    // Takes the body back: no velocity or spin, kinematic, at the world origin, inactive.
    void ResetObstacle();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
