#include "core/GameplayManager.h"

#include "platform/render/ParticleSystem.h"

namespace TorvaneArcadeRacing::Singletons {

void GameplayManager::PlayParticles(Engine::ParticleSystem* effect) {
    if (!effect) return;
    // A restart from empty: old sparks must not linger into the new burst.
    effect->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    effect->Clear(true);
    effect->Simulate(0.0f, true, true);
    effect->Play(true);
}

void GameplayManager::StopParticles(Engine::ParticleSystem* effect) {
    if (!effect) return;
    effect->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    effect->Clear(true);
}

}  // namespace TorvaneArcadeRacing::Singletons
