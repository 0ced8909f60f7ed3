#pragma once
// Turns the sphere's contacts into race events: the finish-line trigger finishes the car, a
// solid hit on an obstacle crashes it, and a touch with another car knocks it.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

class SphereController;
class SphereFollower;

class PlayerCollisionHandler : public Engine::Component {
public:
    Engine::Ref<SphereController> sphereController;
    Engine::Ref<SphereFollower> sphereFollower;

    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void FindReferences();
    SphereFollower* FindFollower();
    void OnFinishLine(SphereController& car);
    void OnObstacleHit(SphereController& car, const Engine::Collision& collision);
    void OnCarContact(SphereController& car, const Engine::Collision& collision);
    void PlaySpark(const Engine::Collision& collision);
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
