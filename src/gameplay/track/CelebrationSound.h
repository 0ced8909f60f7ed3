#pragma once
// The finish line's cheering. The finish line starts and stops it; the audio source with the
// cheering clip is bound to it when the sound manager exists.

#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay {

class CelebrationSound : public Engine::Component {
public:
    virtual void Play() { playing_ = true; }
    virtual void Stop() { playing_ = false; }
    virtual bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

}  // namespace TorvaneArcadeRacing::Gameplay
