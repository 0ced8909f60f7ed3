/*
 * Switches its own object off when a collider tagged Player enters; other colliders change
 * nothing.
 */
#include "gameplay/track/ObstaclesStartTrigger.h"

#include "platform/physics/Collider.h"

namespace TorvaneArcadeRacing::Gameplay {

void ObstaclesStartTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (other.CompareTag("Player")) gameObject().SetActive(false);
}

}  // namespace TorvaneArcadeRacing::Gameplay
