/*
 * Simulates playback with arithmetic alone: Start copies what it needs from the clip and
 * parameters, Advance moves the offsets by frame time, and Query reports them until a one-shot
 * ends. Destroyed ids are recycled through free_.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace Engine {

uint32_t NullAudioBackend::CreateVoice() {
    if (!free_.empty()) {
        const uint32_t id = free_.back();
        free_.pop_back();
        voices_[id - 1] = Voice{};
        voices_[id - 1].used = true;
        return id;
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return uint32_t(voices_.size());
}

NullAudioBackend::Voice* NullAudioBackend::Find(uint32_t voice) {
    // Ids are index + 1, so 0 is never a voice; a destroyed id fails the used test.
    if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].used) return nullptr;
    return &voices_[voice - 1];
}

void NullAudioBackend::DestroyVoice(uint32_t voice) {
    if (Voice* v = Find(voice)) {
        *v = Voice{};
        free_.push_back(voice);
    }
}

void NullAudioBackend::Start(uint32_t voice, const AudioClipPtr& clip, double offset, const VoiceParams& params) {
    Voice* v = Find(voice);
    if (!v || !clip) return;
    // A clip without frames never counts as playing, so the next Query reports it as ended.
    v->playing = clip->frames() > 0;
    v->paused = false;
    v->length = clip->length();
    v->offset = std::clamp(offset, 0.0, v->length);
    v->loop = params.loop;
    v->pitch = params.pitch;
}

void NullAudioBackend::Stop(uint32_t voice) {
    if (Voice* v = Find(voice)) v->playing = v->paused = false, v->offset = 0.0;
}
void NullAudioBackend::Pause(uint32_t voice) {
    if (Voice* v = Find(voice); v && v->playing) v->paused = true;
}
void NullAudioBackend::Resume(uint32_t voice) {
    if (Voice* v = Find(voice)) v->paused = false;
}
void NullAudioBackend::SetParams(uint32_t voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->loop = params.loop, v->pitch = params.pitch;
}

bool NullAudioBackend::Query(uint32_t voice, double& offset) {
    Voice* v = Find(voice);
    // A paused voice still has playing set, so its position is reported and the source is not
    // taken for finished.
    if (!v || !v->playing) return false;
    offset = v->offset;
    return true;
}

void NullAudioBackend::Advance(double seconds) {
    if (paused_ || seconds <= 0.0) return;
    for (Voice& v : voices_) {
        if (!v.used || !v.playing || v.paused) continue;
        // OpenAL Soft accepts pitches up to 10 and none below zero; so do we.
        v.offset += seconds * std::clamp(double(v.pitch), 0.0, 10.0);
        if (v.offset < v.length) continue;
        if (v.loop && v.length > 0.0) {
            // With length 2.0, an offset that reaches 2.4 wraps to 0.4; fmod also covers a step
            // longer than the whole clip.
            v.offset = std::fmod(v.offset, v.length);
        } else {
            v.playing = false;
            v.offset = 0.0;
        }
    }
}

// Paused voices are counted too, since pausing leaves playing set.
int NullAudioBackend::playingCount() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used && v.playing; }));
}

}  // namespace Engine
