/*
 * Answers the questions obstacles ask each frame about the player, triggers, sounds and race
 * status. Both proximity switches rest on DistanceToPlayer, which rests on PlayerPosition, so a
 * missing player is handled in one place. Nothing is cached here: the registry is read anew on
 * each call.
 */
#include "gameplay/obstacles/ObstacleRules.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "gameplay/player/ICameraEvents.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

#include <limits>

namespace TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleRules {

using Singletons::GameplayManager;
using Singletons::RaceStatus;

std::optional<Engine::Vector3> PlayerPosition() {
    const auto* registry = Singletons::ReferenceHolder::Instance();
    const Engine::Transform* sphere = registry ? registry->playerSphereTransform.Get() : nullptr;
    if (!sphere) return std::nullopt;
    return sphere->position();
}

float DistanceToPlayer(const Engine::Vector3& from) {
    const auto player = PlayerPosition();
    return player ? Engine::Math::Distance(from, *player) : std::numeric_limits<float>::infinity();
}

void ProximitySwitch(Engine::ParticleSystem& effect, const Engine::Vector3& position, float radius) {
    const float d = DistanceToPlayer(position);
    // The isPlaying tests make this fit to call every frame; without them an effect in range would
    // be restarted each time.
    if (d < radius && !effect.isPlaying()) {
        GameplayManager::PlayParticles(&effect);
    } else if (d > radius && effect.isPlaying()) {
        GameplayManager::StopParticles(&effect);
    }
}

void ProximitySwitch(ObstacleSound& sound, float radius) {
    const float d = DistanceToPlayer(sound.transform().position());
    if (d < radius && !sound.isPlaying()) {
        sound.Play();
    } else if (d > radius && sound.isPlaying()) {
        sound.Stop();
    }
}

// An unset trigger does not hold the obstacle back, so it starts at once.
bool IsWaitingFor(const Engine::Ref<Engine::GameObject>& trigger) {
    const Engine::GameObject* go = trigger.Get();
    return go && go->activeSelf();
}

bool IsLive(const Engine::Ref<ObstacleSound>& sound) {
    const ObstacleSound* s = sound.Get();
    // Looks at the whole hierarchy, so a sound under an inactive parent does not count as live.
    return s && s->gameObject().activeInHierarchy();
}

bool IsIdleStatus(RaceStatus status) {
    return status == RaceStatus::Idle || status == RaceStatus::StartLine || status == RaceStatus::FinishLine;
}

void ShakeCamera(float multiplier) {
    Player::ICameraEvents* camera = nullptr;
    if (const auto* registry = Singletons::ReferenceHolder::Instance())
        camera = registry->cameraController.Get();
    // The registry's camera comes first, and the lookup is only the fallback; with neither, the
    // shake is dropped.
    if (!camera) camera = Player::ICameraEvents::Find();
    if (camera) camera->CameraShakeOnLanding(multiplier);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleRules
