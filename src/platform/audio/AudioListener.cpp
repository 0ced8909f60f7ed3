/*
 * Keeps a list of live listeners, filled by the constructor and emptied by the destructor, and
 * picks the first active and enabled one in construction order.
 */
#include "platform/audio/AudioListener.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

namespace Engine {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

AudioListener::AudioListener() { Registry().push_back(this); }

AudioListener::~AudioListener() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// A function-local static exists before the first listener registers, whatever the static
// initialisation order.
std::vector<AudioListener*>& AudioListener::Registry() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

AudioListener* AudioListener::Active() {
    for (AudioListener* l : Registry())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace Engine
