/*
 * Records what each source should be doing; nothing here talks to the audio system except the
 * destructor, which gives the voice back. Calls change state_ and time_, and those that need
 * playback to begin at a new place also bump startSerial_, which the audio system compares with
 * the last serial it applied.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

#include <algorithm>

namespace Engine {
namespace {
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}
}  // namespace

AudioSource::AudioSource() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    if (AudioSystem* system = AudioSystem::Current()) system->ReleaseVoice(*this);
    auto& all = Registry();
    AudioSource* last = all.back();
    // The last source moves into the freed slot, so removal takes constant time but changes the
    // order. A loop over All() must not create or destroy sources.
    all[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    all.pop_back();
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    if (!clip_) return;  // nothing to play: stays stopped, as a missing sound should
    // A playing or paused source restarts from 0; only a stopped one keeps a time set earlier.
    if (state_ != State::Stopped) time_ = 0.0;
    time_ = std::clamp(time_, 0.0, double(clip_->length()));
    state_ = State::Playing;
    ++startSerial_;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    time_ = 0.0;
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::SetTime(float seconds) {
    const double length = clip_ ? double(clip_->length()) : 0.0;
    time_ = std::clamp(double(seconds), 0.0, length);
    // A stopped source just remembers the position for the next Play.
    if (state_ != State::Stopped) ++startSerial_;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
