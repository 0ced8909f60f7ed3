/*
 * Hands an impact sound to the registered sink if there is one and otherwise to the sound manager,
 * so one call never reaches both.
 */
#include "gameplay/obstacles/InteractableSounds.h"

#include "audio/SoundManager.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

void InteractableSounds::Play(InteractableSoundType soundType, const Engine::Vector3& position, float spatialBlend) {
    if (sink_) {
        sink_->PlayInteractableSound(soundType, position, spatialBlend);
        return;
    }
    if (Singletons::SoundManager* sound = Singletons::SoundManager::Instance())
        sound->PlayInteractableSound(soundType, position, spatialBlend);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
