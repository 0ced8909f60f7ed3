#pragma once
// A sound emitter on a game object. Play, Stop and Pause take effect at once for isPlaying and
// time; the audio system hands them to the output device at the end of the frame and reads back
// where playback has got to. Without an audio system a source keeps its state but never
// advances.
//
// Play starts from `time` (0 unless set since the last stop) and restarts a playing source from
// the beginning; a non-looping source stops by itself at the end of its clip and rewinds to 0.
// Disabling the source or its object stops it.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {

class AudioMixerGroup;
class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // 0: flat, heard the same wherever it is; 1: fully positional, panned and attenuated.
    float spatialBlend = 0.0f;
    // Positional sources are at full level within minDistance and fade as minDistance / distance
    // beyond it, down to the level at maxDistance.
    float minDistance = 5.0f;
    float maxDistance = 300.0f;
    bool playOnAwake = false;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    const AudioClipPtr& clip() const { return clip_; }
    // A new clip stops the source.
    void SetClip(AudioClipPtr clip);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Playback position in seconds; setting it on a playing source seeks.
    float time() const { return float(time_); }
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // Every live source, in creation order of their slots (the audio system walks it).
    static const std::vector<AudioSource*>& All();

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    State state_ = State::Stopped;
    AudioClipPtr clip_;
    double time_ = 0.0;
    // Bumped whenever playback must (re)start at time_: Play, a seek, a new clip.
    uint32_t startSerial_ = 0;

    // Owned by the audio system: what the device was last told.
    uint32_t voice_ = 0;
    uint32_t appliedSerial_ = 0;
    State appliedState_ = State::Stopped;
    size_t registryIndex_ = 0;
};

}  // namespace Engine
