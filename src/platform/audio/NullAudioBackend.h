#pragma once
// The output for machines without sound and for the headless game: nothing is heard, but every
// voice advances with the frame time at its pitch, loops wrap and one-shots end on time.

#include "platform/audio/AudioBackend.h"

#include <vector>

namespace Engine {

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    uint32_t CreateVoice() override;
    void DestroyVoice(uint32_t voice) override;
    void Start(uint32_t voice, const AudioClipPtr& clip, double offset, const VoiceParams& params) override;
    void Stop(uint32_t voice) override;
    void Pause(uint32_t voice) override;
    void Resume(uint32_t voice) override;
    void SetParams(uint32_t voice, const VoiceParams& params) override;
    bool Query(uint32_t voice, double& offset) override;
    void Advance(double seconds) override;
    void SetPaused(bool paused) override { paused_ = paused; }

    // Voices playing now (tests).
    int playingCount() const;

private:
    struct Voice {
        bool used = false;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        float pitch = 1.0f;
        double offset = 0.0;
        double length = 0.0;
    };
    Voice* Find(uint32_t voice);
    std::vector<Voice> voices_;  // voice id = index + 1
    std::vector<uint32_t> free_;
    bool paused_ = false;
};

}  // namespace Engine
