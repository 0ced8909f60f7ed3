#pragma once
// The car's sounds as the driving model triggers them: the nitro loop, the crash hit and the
// landing thump. It sits under the car's root; the engine sound and the audio sources are
// added with the sound manager.

#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

class CarSoundsHandler : public Engine::Component {
public:
    virtual void PlayNitroSound();
    virtual void StopNitroSound();
    virtual void PlayCrashSound();
    virtual void PlayLandingSound();

    bool isNitroSoundPlaying() const { return nitroSoundPlaying_; }

private:
    bool nitroSoundPlaying_ = false;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
