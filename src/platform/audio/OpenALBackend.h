#pragma once
// The OpenAL Soft output. Two ways to open it:
// - the sound card (the default device), mixed in real time by OpenAL's own thread; streamed
//   clips are refilled by a small thread of ours, so a slow frame never starves the music;
// - the loopback device, which mixes only when asked: each Advance renders exactly the frame's
//   time as 32-bit float stereo and hands it to a sink (tests, and recording a race to WAV).
//   Streams are refilled between renders, so the result does not depend on timing.

#include "platform/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class OpenALBackend final : public AudioBackend {
public:
    using Sink = std::function<void(const float* interleavedStereo, int frames)>;

    static std::unique_ptr<OpenALBackend> OpenDevice(std::string& error);
    static std::unique_ptr<OpenALBackend> OpenLoopback(int frequency, Sink sink, std::string& error);
    ~OpenALBackend() override;

    std::string_view name() const override;
    bool Connected() const override;
    uint32_t CreateVoice() override;
    void DestroyVoice(uint32_t voice) override;
    void Start(uint32_t voice, const AudioClipPtr& clip, double offset, const VoiceParams& params) override;
    void Stop(uint32_t voice) override;
    void Pause(uint32_t voice) override;
    void Resume(uint32_t voice) override;
    void SetParams(uint32_t voice, const VoiceParams& params) override;
    bool Query(uint32_t voice, double& offset) override;
    void Advance(double seconds) override;
    void SetPaused(bool paused) override;

    int frequency() const;

    struct Impl;

private:
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
