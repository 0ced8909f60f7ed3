#pragma once
// Loudness (EBU R128 through libebur128), normalisation to a target, and the file writers.

#include "Dsp.h"

#include <filesystem>
#include <string>

namespace SoundSynth {

struct Loudness {
    double integrated = -70.0;     // LUFS over the whole clip
    double maxMomentary = -70.0;   // LUFS, loudest 400 ms
    double peak = 0.0;             // sample peak, linear
};

Loudness Measure(const float* interleaved, size_t frames, int channels, int rate);

// Scales to `targetLufs` (integrated, or the loudest 400 ms when `momentary`), then keeps the
// peaks under `ceiling` with a soft limiter. Returns the loudness after.
Loudness Normalise(std::vector<float>& interleaved, int channels, int rate, double targetLufs, bool momentary,
                   double ceiling);

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels, int rate);
bool WriteOgg(const std::filesystem::path& path, const Stereo& music, float quality);

}  // namespace SoundSynth
