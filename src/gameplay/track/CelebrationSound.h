#pragma once
// The finish line's cheering: the audio source with the cheering clip on the same object. The
// finish line starts and stops it.

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay {

class CelebrationSound : public Engine::Component {
public:
    Engine::Ref<Engine::AudioSource> source;  // found on the object when not set

    void Awake() override {
        if (!source) source = GetComponent<Engine::AudioSource>();
    }
    void Play() {
        if (Engine::AudioSource* s = source.Get()) s->Play();
    }
    void Stop() {
        if (Engine::AudioSource* s = source.Get()) s->Stop();
    }
    bool isPlaying() const {
        const Engine::AudioSource* s = source.Get();
        return s && s->isPlaying();
    }
};

}  // namespace TorvaneArcadeRacing::Gameplay
