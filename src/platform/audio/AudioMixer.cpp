/*
 * Turns group volumes in decibels into the linear gains that scale a sound. Groups form a tree
 * through their parent pointers, and an exposed parameter is a second name for one group's
 * volumeDb, so a SetFloat takes effect the next time EffectiveGain is read.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

namespace Engine {

float AudioMixerGroup::EffectiveGain() const {
    const float own = AudioMixer::DbToGain(volumeDb);
    // A group at −20 dB under a parent at −20 dB gives 0.1 × 0.1 = 0.01; a silent parent makes the
    // product 0.
    return parent_ ? own * parent_->EffectiveGain() : own;
}

float AudioMixer::DbToGain(float db) {
    if (!(db > kSilentDb)) return 0.0f;  // NaN reads as silent too
    // Capped at +20 dB, a gain of 10; −20 dB gives 0.1.
    return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::CreateGameMixer() {
    auto mixer = std::make_shared<AudioMixer>();
    auto master = mixer->AddGroup("Master");
    mixer->ExposeParameter("MusicVolume", mixer->AddGroup("Music", master));
    mixer->ExposeParameter("SFXVolume", mixer->AddGroup("SFX", master));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
    groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(name), std::move(parent)));
    return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

void AudioMixer::ExposeParameter(std::string name, std::shared_ptr<AudioMixerGroup> group) {
    // The group must not be null: SetFloat and GetFloat dereference it.
    parameters_.push_back({std::move(name), std::move(group)});
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    for (auto& p : parameters_)
        if (p.name == parameter) {
            p.group->volumeDb = db;
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    for (const auto& p : parameters_)
        if (p.name == parameter) {
            db = p.group->volumeDb;
            return true;
        }
    return false;
}

}  // namespace Engine
