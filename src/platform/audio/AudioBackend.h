#pragma once
// What the audio system asks of an output: voices that play clips, and a clock. One backend per
// kind of output: OpenAL Soft (a sound card, or its loopback rendered on demand) and the null
// output, which plays nothing but keeps positions and clip ends true to the frame time.

#include "platform/audio/AudioClip.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <string_view>

namespace Engine {

struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // In listener space, metres, x right, y up, z forward; (0, 0, 0) for flat sounds.
    Vector3 position{0.0f};
    float minDistance = 5.0f;
    float maxDistance = 300.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // False once the output has gone (a headset unplugged); the system then opens a new one.
    virtual bool Connected() const { return true; }

    virtual uint32_t CreateVoice() = 0;
    virtual void DestroyVoice(uint32_t voice) = 0;
    virtual void Start(uint32_t voice, const AudioClipPtr& clip, double offset, const VoiceParams& params) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void Pause(uint32_t voice) = 0;
    virtual void Resume(uint32_t voice) = 0;
    virtual void SetParams(uint32_t voice, const VoiceParams& params) = 0;
    // True while the voice plays (or is paused); `offset` is its position in seconds.
    virtual bool Query(uint32_t voice, double& offset) = 0;

    // Once per frame, before the queries: `seconds` of real time have passed.
    virtual void Advance(double seconds) = 0;
    // After the frame's changes: apply them together.
    virtual void Commit() {}
    // Holds all output (window in the background) or lets it go on.
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace Engine
