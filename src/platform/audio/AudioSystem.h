#pragma once
// The audio service in the frame loop. At the end of every frame it lets the output advance by
// the frame's real time, reads back where each source has got to (a one-shot that ended is
// stopped and rewound), then hands the output every change of the frame: starts, stops, pauses,
// levels (source volume × mixer group × master volume), pitch and the position relative to the
// active listener. Sources hold only a voice id; the output owns the device objects.
//
// An output that disappears (a headset unplugged) is replaced by a freshly opened one on the
// next frame, and whatever was playing carries on from where it was. When the window loses
// focus the output is held; it goes on when focus comes back.

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Runtime.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class AudioSource;

class AudioSystem final : public RuntimeSystem {
public:
    using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

    // Plays through `factory`'s output; the factory is asked again whenever the output is lost.
    explicit AudioSystem(BackendFactory factory);
    ~AudioSystem() override;

    // The sound card through OpenAL Soft, or the null output when there is none (quietly: a
    // machine without sound is normal).
    static std::unique_ptr<AudioSystem> CreateForDevice();
    static std::unique_ptr<AudioSystem> CreateNull();

    static AudioSystem* Current() { return current_; }

    AudioBackend& backend() { return *backend_; }
    // Output reopenings since creation.
    int reopenCount() const { return reopenCount_; }

    // The frame's audio work; EndOfFrame calls it with the frame's unscaled time.
    void Update(double seconds);
    void EndOfFrame() override;
    void ApplicationFocus(bool focused) override;
    void ApplicationPause(bool paused) override;

    // A source going away gives its voice back.
    void ReleaseVoice(AudioSource& source);

private:
    void Reopen();
    void ReadBack(AudioSource& s);
    void Apply(AudioSource& s, const VoiceParams& params);
    VoiceParams ParamsOf(const AudioSource& s) const;
    void UpdateListener();
    void SetOutputHeld(bool held);

    static inline AudioSystem* current_ = nullptr;
    AudioSystem* previous_ = nullptr;
    BackendFactory factory_;
    std::unique_ptr<AudioBackend> backend_;
    int reopenCount_ = 0;
    bool waitingForOutput_ = false;
    bool traceStarts_ = false;  // VX_AUDIO_TRACE: log every sound that starts
    double retryTimer_ = 0.0;
    bool focusLost_ = false;
    bool appPaused_ = false;
    bool outputHeld_ = false;
    // The active listener's placement, read once per frame.
    Vector3 listenerPosition_{0.0f};
    Quaternion listenerInverse_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
