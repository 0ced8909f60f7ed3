#pragma once
// A trigger volume that wakes a stretch of obstacles as the player approaches: the player's
// car entering it switches its object off, once, and the obstacles linked to it start moving.
// Bots pass through without effect.

#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay {

class ObstaclesStartTrigger : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace TorvaneArcadeRacing::Gameplay
