#pragma once
// Rules every obstacle kind shares: the proximity switch of effects and sounds, start gating by
// a start trigger, when the race status lets an obstacle move, and the camera shake of an
// obstacle coming to rest.

#include "core/RaceEnums.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

#include <optional>

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

namespace ObstacleRules {

// The player's sphere, when the race has one.
std::optional<Engine::Vector3> PlayerPosition();
// Distance from `from` to the player's sphere; infinite without a player, so everything that
// depends on the player's nearness switches off.
float DistanceToPlayer(const Engine::Vector3& from);

// With d the distance from the thing to the player's sphere and r its radius: start it when
// d < r and it is not playing (effects restart from empty), stop it when d > r and it is playing
// (effects stop and clear at once); at d = r nothing changes. An effect is measured from
// `position` (the obstacle), a sound from its own object.
void ProximitySwitch(Engine::ParticleSystem& effect, const Engine::Vector3& position, float radius);
void ProximitySwitch(ObstacleSound& sound, float radius);

// Set and active: the obstacle still waits for the player to drive through it.
bool IsWaitingFor(const Engine::Ref<Engine::GameObject>& trigger);
// The sound is there and its object active.
bool IsLive(const Engine::Ref<ObstacleSound>& sound);
bool IsIdleStatus(Singletons::RaceStatus status);

void ShakeCamera(float multiplier);

}  // namespace ObstacleRules
}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
