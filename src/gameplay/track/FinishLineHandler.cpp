/*
 * Parks finishers on the road surface and starts the celebration. Start registers the handler,
 * settles the slots and subscribes to the session's playerJustFinished; that event then plays the
 * particles and, with sound on, the cheering. OnDestroy drops the subscription and stops the
 * cheering. The slots are rewritten in place, so stopPosTarget holds ground positions once Start
 * has run.
 */
#include "gameplay/track/FinishLineHandler.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "audio/SoundManager.h"
#include "gameplay/track/CelebrationSound.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/Prefs.h"

#include <fmt/format.h>

namespace TorvaneArcadeRacing::Gameplay {

using Singletons::GameplayManager;

void FinishLineHandler::Start() {
    // A wrong count is only reported; FindPositions settles however many slots there are.
    if (stopPosTarget.size() != kSlotCount)
        Engine::Log::Warning(fmt::format("finish line '{}' has {} parking slots; the grid needs {}", name(),
                                         stopPosTarget.size(), kSlotCount));
    if (auto* registry = Singletons::ReferenceHolder::Instance()) registry->finishLineHandler = this;
    FindPositions();
    if (GameplayManager* session = GameplayManager::Instance())
        finishedSubscription_ = session->playerJustFinished.Subscribe([this] { PlayerFinished(); });
}

void FinishLineHandler::OnDestroy() {
    // The session may be gone by now, or was absent at Start, in which case the id is still 0.
    if (GameplayManager* session = GameplayManager::Instance(); session && finishedSubscription_)
        session->playerJustFinished.Unsubscribe(finishedSubscription_);
    finishedSubscription_ = 0;
    StopCelebration();
}

void FinishLineHandler::FindPositions() {
    for (Spline::Placement& slot : stopPosTarget) {
        Engine::RaycastHit hit;
        // The ray follows the slot's own down rather than the world's, so a tilted slot is settled
        // along its tilt.
        const Engine::Vector3 down = -slot.up();
        if (!Engine::Physics::Raycast(slot.position, down, hit, kSettleRayLength, groundLayer,
                                      Engine::QueryTriggerInteraction::Ignore))
            continue;
        // Up on the ground's normal, forward kept as near the authored forward as the slope allows.
        Engine::Vector3 forward = Engine::Math::ProjectOnPlane(slot.forward(), hit.normal);
        // A forward almost parallel to the normal leaves a projection too short to give a
        // direction.
        if (Engine::Math::SqrMagnitude(forward) < 1e-10f) forward = slot.forward();
        slot.position = hit.point;
        slot.rotation = Engine::Math::LookRotation(forward, hit.normal);
    }
}

void FinishLineHandler::PlayerFinished() {
    GameplayManager::PlayParticles(celebrationParticles.Get());
    if (CelebrationSound* cheering = celebrationSound.Get(); cheering && IsSoundOn()) cheering->Play();
}

void FinishLineHandler::StopCelebration() {
    if (CelebrationSound* cheering = celebrationSound.Get(); cheering && cheering->isPlaying())
        cheering->Stop();
}

bool FinishLineHandler::IsSoundOn() {
    return Singletons::SoundManager::IsSoundOn();
}

}  // namespace TorvaneArcadeRacing::Gameplay
