#pragma once
// An obstacle that stands still but wakes its effect and sound when the player comes near.

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

class StaticObstacles : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> obsParticle;
    float obsParticleDistance = 60.0f;
    Engine::Ref<ObstacleSound> obsSound;
    float obsSoundPlayDistance = 100.0f;

    void Update() override;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
