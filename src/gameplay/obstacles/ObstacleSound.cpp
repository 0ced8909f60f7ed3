#include "gameplay/obstacles/ObstacleSound.h"

#include "audio/SoundManager.h"
#include "platform/time/Time.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

void ObstacleSound::Play() {
    playing_ = true;
    startedAt_ = Engine::Time::timeAsDouble();
    ++playCount_;
    if (Engine::AudioSource* s = source.Get(); s && Singletons::SoundManager::IsSoundOn()) {
        s->loop = loop;
        s->Play();
    }
}

void ObstacleSound::Stop() {
    playing_ = false;
    if (Engine::AudioSource* s = source.Get()) s->Stop();
}

bool ObstacleSound::isPlaying() const {
    if (!playing_) return false;
    // A one-shot that has ended on the output has ended here too; one kept silent by the sound
    // switch still counts for its length, so the obstacle's rhythm does not change with it.
    if (const Engine::AudioSource* s = source.Get(); s && s->clip() && !loop && !s->isPlaying() &&
                                                    Singletons::SoundManager::IsSoundOn())
        return false;
    return loop || Engine::Time::timeAsDouble() - startedAt_ < double(clipLength);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
