/*
 * Carries the state of every AudioSource to one output backend and brings playback positions back,
 * once per frame. Update first replaces a lost output and lets the backend advance, then takes
 * each source through ReadBack and Apply, and commits at the end. A source holds the state the
 * game wants next to the state and serial last applied, and the difference decides which backend
 * calls are made. Reading back comes before applying, so that a sound that has ended is marked
 * stopped before anything is sent for it.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/log/Log.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cstdlib>

namespace Engine {
namespace {
// After the output is lost with nothing to replace it, how often to look for one again.
constexpr double kRetryInterval = 2.0;
}  // namespace

// Systems nest: the one current before is remembered and put back by the destructor, so they must
// be destroyed in reverse order of creation.
AudioSystem::AudioSystem(BackendFactory factory) : previous_(current_), factory_(std::move(factory)) {
    traceStarts_ = std::getenv("VX_AUDIO_TRACE") != nullptr;
    backend_ = factory_ ? factory_() : nullptr;
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    current_ = this;
}

AudioSystem::~AudioSystem() {
    // Sources can outlive the system; a stale voice id would otherwise reach the next one.
    for (AudioSource* s : AudioSource::All()) ReleaseVoice(*s);
    backend_.reset();
    current_ = previous_;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateForDevice() {
    // The flag lives in the factory itself, so repeated failed attempts log only once.
    return std::make_unique<AudioSystem>([reported = false]() mutable -> std::unique_ptr<AudioBackend> {
        std::string error;
        if (auto device = OpenALBackend::OpenDevice(error)) return device;
        if (!reported) Log::Info("No sound output (" + error + "); the game plays silently");
        reported = true;
        return nullptr;
    });
}

std::unique_ptr<AudioSystem> AudioSystem::CreateNull() {
    return std::make_unique<AudioSystem>([] { return std::make_unique<NullAudioBackend>(); });
}

void AudioSystem::ReleaseVoice(AudioSource& s) {
    if (s.voice_ != 0 && backend_) backend_->DestroyVoice(s.voice_);
    s.voice_ = 0;
    s.appliedState_ = AudioSource::State::Stopped;
    s.appliedSerial_ = s.startSerial_ - 1;  // a playing source starts afresh at its time
}

void AudioSystem::Reopen() {
    if (!waitingForOutput_)
        Log::Warning("The sound output '" + std::string(backend_->name()) + "' was lost; opening it again");
    // Voice ids mean nothing to the new output. With them cleared, Apply starts each playing
    // source again at its last time_.
    for (AudioSource* s : AudioSource::All()) ReleaseVoice(*s);
    backend_.reset();  // the old device goes before the new one opens
    backend_ = factory_ ? factory_() : nullptr;
    // Nothing to open yet (the only output was unplugged): play on silently and try again later.
    waitingForOutput_ = !backend_;
    retryTimer_ = 0.0;
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    ++reopenCount_;
    // A new output starts unheld; without this reset SetOutputHeld would see no change and leave
    // it running while focus is lost.
    outputHeld_ = false;
    SetOutputHeld(focusLost_ || appPaused_);
}

void AudioSystem::EndOfFrame() { Update(Time::unscaledDeltaTime()); }

void AudioSystem::Update(double seconds) {
    // Before anything is read back: a lost output reports every voice as stopped.
    if (!backend_->Connected()) Reopen();
    if (waitingForOutput_ && (retryTimer_ += seconds) >= kRetryInterval) Reopen();
    backend_->Advance(seconds);
    UpdateListener();
    for (AudioSource* s : AudioSource::All()) {
        ReadBack(*s);
        if (s->state_ == AudioSource::State::Stopped && s->appliedState_ == AudioSource::State::Stopped) continue;
        Apply(*s, ParamsOf(*s));
    }
    backend_->Commit();
}

void AudioSystem::ReadBack(AudioSource& s) {
    if (s.appliedState_ == AudioSource::State::Stopped || s.voice_ == 0) return;
    // A change made this frame wins over what the output reports.
    if (s.startSerial_ != s.appliedSerial_ || s.state_ == AudioSource::State::Stopped) return;
    double offset = 0.0;
    if (backend_->Query(s.voice_, offset)) {
        s.time_ = offset;
        return;
    }
    // The output has finished the voice. Setting both states makes Update skip the source instead
    // of sending a Stop.
    s.appliedState_ = AudioSource::State::Stopped;
    s.state_ = AudioSource::State::Stopped;
    s.time_ = 0.0;
}

void AudioSystem::Apply(AudioSource& s, const VoiceParams& params) {
    using State = AudioSource::State;
    if (s.state_ == State::Stopped) {
        // The voice is kept for the next Play; giving it back is left to ReleaseVoice.
        if (s.voice_ != 0) backend_->Stop(s.voice_);
        s.appliedState_ = State::Stopped;
        return;
    }
    if (s.voice_ == 0) s.voice_ = backend_->CreateVoice();
    if (s.startSerial_ != s.appliedSerial_) {
        if (traceStarts_) Log::Info("audio: start '" + s.clip_->name() + "' on " + s.gameObject().name() + " at " + std::to_string(Time::unscaledTime()));
        backend_->Start(s.voice_, s.clip_, s.time_, params);
        s.appliedSerial_ = s.startSerial_;
        s.appliedState_ = State::Playing;
    } else {
        backend_->SetParams(s.voice_, params);
    }
    // A source played and paused, or sought while paused, within one frame is started above and
    // paused here in the same call.
    if (s.state_ == State::Paused && s.appliedState_ == State::Playing) {
        backend_->Pause(s.voice_);
        s.appliedState_ = State::Paused;
    } else if (s.state_ == State::Playing && s.appliedState_ == State::Paused) {
        backend_->Resume(s.voice_);
        s.appliedState_ = State::Playing;
    }
}

VoiceParams AudioSystem::ParamsOf(const AudioSource& s) const {
    VoiceParams p;
    const float group = s.outputAudioMixerGroup ? s.outputAudioMixerGroup->EffectiveGain() : 1.0f;
    // Volume 0.8 in a group at −20 dB, with the master volume at 0.5, gives 0.8 × 0.1 × 0.5 =
    // 0.04.
    p.gain = std::max(s.volume, 0.0f) * group * std::clamp(AudioListener::volume, 0.0f, 1.0f);
    if (AudioListener::pause) p.gain = 0.0f;
    p.pitch = std::clamp(s.pitch, 0.01f, 10.0f);
    p.loop = s.loop;
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f) {
        // Between flat and positional the sound is drawn towards the listener's head: cheap,
        // and it keeps the direction while it softens the distance.
        const Vector3 relative = listenerInverse_ * (s.transform().position() - listenerPosition_);
        // At blend 0.5 a source 100 units away is placed at 50, so with minDistance 5 its level is
        // 5 / 50 = 0.1 instead of 0.05.
        p.position = relative * blend;
    }
    return p;
}

void AudioSystem::UpdateListener() {
    // Without an active listener the last placement stays in use.
    if (AudioListener* l = AudioListener::Active()) {
        listenerPosition_ = l->transform().position();
        listenerInverse_ = Math::Inverse(l->transform().rotation());
    }
}

// Focus loss and application pause both hold the output; callers pass the two combined, so
// regaining focus while still paused does not release it.
void AudioSystem::SetOutputHeld(bool held) {
    if (held == outputHeld_) return;
    outputHeld_ = held;
    backend_->SetPaused(held);
}

void AudioSystem::ApplicationFocus(bool focused) {
    focusLost_ = !focused;
    SetOutputHeld(focusLost_ || appPaused_);
}

void AudioSystem::ApplicationPause(bool paused) {
    appPaused_ = paused;
    SetOutputHeld(focusLost_ || appPaused_);
}

}  // namespace Engine
