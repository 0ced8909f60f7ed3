#pragma once
// Small clips made in memory for tests: a sine tone, mono 16-bit.

#include "platform/audio/AudioClip.h"

#include <cmath>
#include <string>
#include <vector>

namespace VoltrixTests {

inline Engine::AudioClipPtr ToneClip(float seconds, float frequency = 440.0f, int rate = 22050,
                                     std::string name = "tone") {
    std::vector<int16_t> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(12000.0 * std::sin(2.0 * M_PI * frequency * double(i) / rate));
    return Engine::AudioClip::FromSamples(std::move(name), std::move(samples), 1, rate);
}

}  // namespace VoltrixTests
