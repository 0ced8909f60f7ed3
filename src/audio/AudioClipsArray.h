#pragma once
// The music tracks of one theme.

#include "platform/audio/AudioClip.h"

#include <vector>

struct AudioClipsArray {
    std::vector<Engine::AudioClipPtr> audioClips;
};
