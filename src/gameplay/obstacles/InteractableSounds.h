#pragma once
// The impact sounds of obstacles and props: a shared pool of positional sources owned by the
// sound manager. Obstacles call Play, which goes to the sound manager; a test may register a
// sink of its own instead. With neither the call is silent.

#include "audio/SoundEnums.h"
#include "platform/math/Math.h"

#include <cstdint>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

// Index into the sound manager's impact clips; a prop's `bodyType` is this value + 1.
using InteractableSoundType = Singletons::InteractableSoundType;

class IInteractableSoundSink {
public:
    virtual ~IInteractableSoundSink() = default;
    // `spatialBlend` 0 is flat (heard the same everywhere), 1 fully positional.
    virtual void PlayInteractableSound(InteractableSoundType soundType, const Engine::Vector3& position,
                                       float spatialBlend) = 0;
};

class InteractableSounds {
public:
    // The sink stays registered until it unregisters itself (pass null).
    static void SetSink(IInteractableSoundSink* sink) { sink_ = sink; }
    static IInteractableSoundSink* sink() { return sink_; }
    static void Play(InteractableSoundType soundType, const Engine::Vector3& position, float spatialBlend);

private:
    static inline IInteractableSoundSink* sink_ = nullptr;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
