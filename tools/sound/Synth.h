#pragma once
// The sound synthesiser of the build: recipes (JSON in assets/sounds) in, clips out.
//   effects: layers of tones, noise, partials, plucks, crackle, crowd, notes and engines;
//   engines: one seamless loop per car body from a handful of character values;
//   music: a small composer that turns a style, a key, a progression and a form into a track.

#include "Dsp.h"

#include <nlohmann/json.hpp>

#include <string>

namespace SoundSynth {

using Json = nlohmann::json;

inline constexpr int kEffectRate = 44100;
inline constexpr int kMusicRate = 32000;

// One note of an instrument, added into a mono buffer at `start` (seconds).
void RenderNote(const std::string& instrument, std::vector<float>& out, int rate, double start, double freq,
                double duration, double velocity, Rng& rng);
// How long a note of `instrument` rings past its written length, seconds.
double NoteTail(const std::string& instrument);

// An engine's sound; `rpm` maps time (s) to the firing-rate factor (1 = the recipe's freq).
Mono RenderEngine(const Json& engine, int rate, double seconds, const Json* rpm, uint64_t seed);
Mono RenderEngineLoop(const Json& engine, int rate, uint64_t seed);

Mono RenderEffect(const Json& recipe, int rate, uint64_t seed);

Stereo RenderMusic(const Json& track, int rate);

}  // namespace SoundSynth
