#pragma once
// The ears of the scene, usually on the camera. The first active listener places the mix;
// positional sources are heard relative to it. The master volume and pause are global, as
// players expect of one output.

#include "platform/scene/Component.h"

#include <vector>

namespace Engine {

class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;

    // Master volume, 0..1, applied to everything.
    static float volume;
    // Silences and holds every source (the game's own pause does not need it).
    static bool pause;

    static AudioListener* Active();

private:
    static std::vector<AudioListener*>& Registry();
};

}  // namespace Engine
