#pragma once
// Output groups with volumes in decibels, and named exposed parameters that address a group's
// volume ("MusicVolume", "SFXVolume"). A group's level is its own times its parent's; at
// −80 dB or below a group is silent.
//
//   auto mixer = AudioMixer::CreateGameMixer();      // Master ← Music, SFX
//   source->outputAudioMixerGroup = mixer->FindGroup("SFX");
//   mixer->SetFloat("SFXVolume", -80.0f);            // effects muted

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}
    const std::string& name() const { return name_; }
    float volumeDb = 0.0f;
    // Linear gain of this group and all its parents.
    float EffectiveGain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
};

class AudioMixer {
public:
    static constexpr float kSilentDb = -80.0f;
    // The game's mixer: "Master" with "Music" and "SFX" under it, exposing "MusicVolume" and
    // "SFXVolume".
    static std::shared_ptr<AudioMixer> CreateGameMixer();

    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    void ExposeParameter(std::string name, std::shared_ptr<AudioMixerGroup> group);

    // False (and nothing changes) for a parameter that is not exposed.
    bool SetFloat(std::string_view parameter, float db);
    bool GetFloat(std::string_view parameter, float& db) const;

    static float DbToGain(float db);

private:
    struct Parameter {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
    };
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace Engine
