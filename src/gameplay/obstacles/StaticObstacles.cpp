/*
 * Until the player finishes, passes the obstacle's effect and sound to the shared proximity switch
 * on each frame, each with its own distance.
 */
#include "gameplay/obstacles/StaticObstacles.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "platform/render/ParticleSystem.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

using Singletons::GameplayManager;
using Singletons::RaceStatus;

void StaticObstacles::Update() {
    if (GameplayManager::raceStatus == RaceStatus::FinishLine) return;
    if (Engine::ParticleSystem* effect = obsParticle.Get())
        ObstacleRules::ProximitySwitch(*effect, transform().position(), obsParticleDistance);
    // The effect is given this obstacle's position to measure from, whereas the sound is passed
    // with its distance alone.
    if (ObstacleRules::IsLive(obsSound)) ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
