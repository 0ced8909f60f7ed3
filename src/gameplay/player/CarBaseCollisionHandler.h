#pragma once
// Sits on the underbody trigger of a car body: when the floor scrapes the road or a ramp, a
// hard landing or a nose-down touch, the car throws sparks from under its floor and scrapes.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace Engine {
class Collider;
}

namespace TorvaneArcadeRacing::Gameplay::Player {

class CarSoundsHandler;
class SphereFollower;

class CarBaseCollisionHandler : public Engine::Component {
public:
    Engine::Ref<SphereFollower> sphereFollower;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    Engine::Ref<CarSoundsHandler> sounds_;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
