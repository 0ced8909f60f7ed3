#pragma once
// The finish line's fireworks, confetti and cheering. The finish line drives it; the particle
// effects and the audio source are bound to it when the track's scenery is built.

#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay {

class FinishCelebration : public Engine::Component {
public:
    virtual void PlayParticles() { particlesPlaying_ = true; }
    virtual void PlayCheering() { cheering_ = true; }
    virtual void StopCheering() { cheering_ = false; }

    bool areParticlesPlaying() const { return particlesPlaying_; }
    bool isCheering() const { return cheering_; }

private:
    bool particlesPlaying_ = false;
    bool cheering_ = false;
};

}  // namespace TorvaneArcadeRacing::Gameplay
