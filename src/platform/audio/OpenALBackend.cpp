/*
 * Plays voices through OpenAL Soft, either on the sound card or on a loopback device whose mixed
 * frames go to a sink as Advance renders them. Voices are ids into one table; a decoded clip plays
 * from an AL buffer shared by its voices, a streamed one from a few small blocks that FillStream
 * keeps refilling. On the sound card a streamer thread does the refilling, on loopback Advance
 * does, and one mutex guards the voice table for both. Impl owns the device, context, sources and
 * buffers, and its destructor joins the thread before freeing them.
 */
#include "platform/audio/OpenALBackend.h"

#include "platform/log/Log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine {
namespace {

constexpr int kStreamBuffers = 4;
constexpr int kStreamBufferFrames = 8192;  // four of them hold about 0.75 s at 44.1 kHz
constexpr int kRenderChunkFrames = 1024;
constexpr auto kStreamPeriod = std::chrono::milliseconds(25);

ALenum FormatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

struct StreamBlock {
    ALuint buffer = 0;
    int frames = 0;
};

// One voice's slot. Holding clip here also keeps its entry in clipBuffers from expiring, so
// BufferFor does not try to delete a buffer that this source still has attached.
struct Voice {
    bool used = false;
    ALuint source = 0;
    AudioClipPtr clip;
    VoiceParams params;
    bool paused = false;
    // Streamed clips only.
    std::unique_ptr<AudioStreamReader> reader;
    StreamBlock blocks[kStreamBuffers];
    std::vector<int> queued;        // indexes into blocks, oldest first
    int64_t playedFrames = 0;       // frames of blocks already played and unqueued (plus the start)
    int64_t readFrame = 0;          // the reader's position, frames
    bool streamEnded = false;       // no more data will be queued
    bool streamActive = false;
};

}  // namespace

// Except for StreamLoop, the helpers below take no lock: callers hold mutex, which is not
// recursive, and the destructor calls ReleaseVoiceObjects only after the streamer has been joined.
struct OpenALBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool canCheckConnection = false;
    int frequency = 44100;
    ALint resampler = -1;  // the one we pick for every source, if the extension is there
    Sink sink;
    double renderCarry = 0.0;
    std::vector<float> renderBuffer;
    std::vector<int16_t> decodeBuffer;

    std::mutex mutex;  // voices_, and every AL call on a streamed voice
    std::vector<Voice> voices;
    std::vector<uint32_t> freeIds;
    // One AL buffer per decoded clip, shared by its voices. The key is only an address; the weak
    // pointer tells whether it still means the same clip, without keeping the clip alive.
    std::map<const AudioClip*, std::pair<std::weak_ptr<const AudioClip>, ALuint>> clipBuffers;

    std::thread streamer;
    std::atomic<bool> stopStreamer{false};
    std::condition_variable wake;

    ~Impl() {
        if (streamer.joinable()) {
            stopStreamer = true;
            wake.notify_all();
            streamer.join();
        }
        if (context) {
            alcMakeContextCurrent(context);
            for (Voice& v : voices) ReleaseVoiceObjects(v);
            for (auto& [clip, entry] : clipBuffers) alDeleteBuffers(1, &entry.second);
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Turns an id (index + 1) into its slot, or null for 0, unknown and destroyed ids. The pointer
    // holds only until CreateVoice grows the vector.
    Voice* Find(uint32_t id) {
        if (id == 0 || id > voices.size() || !voices[id - 1].used) return nullptr;
        return &voices[id - 1];
    }

    void ReleaseVoiceObjects(Voice& v) {
        if (!v.source) return;
        alSourceStop(v.source);
        // OpenAL refuses to delete a buffer that a source still uses, so the source lets go and is
        // deleted before its blocks.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        for (StreamBlock& b : v.blocks)
            if (b.buffer) alDeleteBuffers(1, &b.buffer);
        v = Voice{};
    }

    // Returns the clip's buffer, uploading the samples on first use. Ten voices playing one clip
    // share one upload; the buffer of an expired clip is deleted on a later miss.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = clipBuffers.find(clip.get());
        if (it != clipBuffers.end()) {
            if (!it->second.first.expired()) return it->second.second;
            alDeleteBuffers(1, &it->second.second);  // a gone clip whose address came back
            clipBuffers.erase(it);
        }
        // Forget buffers of clips nobody holds any more, now and then.
        for (auto i = clipBuffers.begin(); i != clipBuffers.end();) {
            if (i->second.first.expired()) {
                alDeleteBuffers(1, &i->second.second);
                i = clipBuffers.erase(i);
            } else {
                ++i;
            }
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const std::vector<int16_t>& samples = clip->samples();
        alBufferData(buffer, FormatOf(clip->channels()), samples.data(), ALsizei(samples.size() * sizeof(int16_t)),
                     clip->frequency());
        // OpenAL keeps its own copy; ours would only double it (a reopened device reads the file again).
        clip->ReleaseSamples();
        clipBuffers[clip.get()] = {clip, buffer};
        return buffer;
    }

    void ApplyParams(Voice& v, const VoiceParams& p) {
        alSourcef(v.source, AL_GAIN, std::max(p.gain, 0.0f));
        alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.01f, 10.0f));
        // OpenAL's z points backwards from the listener.
        alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.01f));
        alSourcef(v.source, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
        // AL_LOOPING on a queue would repeat the queued blocks, not the track. Streams loop in
        // FillStream instead, which reads params.loop.
        if (!v.clip || !v.clip->streamed()) alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        v.params = p;
    }

    // Streamed voices: fill free blocks and queue them; true if anything was queued.
    bool FillStream(Voice& v) {
        if (!v.streamActive || v.streamEnded) return false;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && !v.queued.empty()) {
            StreamBlock& b = v.blocks[v.queued.front()];
            alSourceUnqueueBuffers(v.source, 1, &b.buffer);
            // Counts the real length of the block, which can be short at the end of a track, so
            // that Query has an exact base to add the source's offset to.
            v.playedFrames += b.frames;
            v.queued.erase(v.queued.begin());
        }
        bool queuedAny = false;
        const int channels = v.clip->channels();
        // One scratch buffer serves all streams in turn under the mutex. The reader also runs with
        // the lock held, so calls on other voices wait meanwhile.
        decodeBuffer.resize(size_t(kStreamBufferFrames) * channels);
        for (int i = 0; i < kStreamBuffers && !v.streamEnded; ++i) {
            if (std::find(v.queued.begin(), v.queued.end(), i) != v.queued.end()) continue;
            int got = 0;
            // Read may return less than asked, so a block is filled by repeated reads, across the
            // loop point if need be. With 3000 frames left in a long looping track, the block
            // takes those and then 5192 from the start.
            while (got < kStreamBufferFrames) {
                const int n = v.reader->Read(decodeBuffer.data() + got * channels, kStreamBufferFrames - got);
                if (n > 0) {
                    got += n;
                    v.readFrame += n;
                    continue;
                }
                // The end: a looping track goes round without a gap, the rest simply ends.
                if (v.params.loop && v.readFrame > 0 && v.reader->Seek(0)) {
                    // At 0 again, so if the next read gives nothing either, the test above fails
                    // and the stream ends instead of rewinding for ever.
                    v.readFrame = 0;
                    continue;
                }
                v.streamEnded = true;
                break;
            }
            if (got == 0) break;
            StreamBlock& b = v.blocks[i];
            alBufferData(b.buffer, FormatOf(channels), decodeBuffer.data(), ALsizei(got * channels * 2),
                         v.clip->frequency());
            b.frames = got;
            alSourceQueueBuffers(v.source, 1, &b.buffer);
            v.queued.push_back(i);
            queuedAny = true;
        }
        // Starved (a stall longer than the queue): play on from what is queued now.
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (queuedAny && state == AL_STOPPED && !v.paused) alSourcePlay(v.source);
        return queuedAny;
    }

    void RefillStreams() {
        for (Voice& v : voices)
            if (v.used && v.streamActive) FillStream(v);
    }

    // The wait gives up the mutex between refills, so the game's calls can get in. The timeout
    // sets the pace, and the destructor's notify cuts it short.
    void StreamLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopStreamer) {
            wake.wait_for(lock, kStreamPeriod);
            if (stopStreamer) break;
            RefillStreams();
        }
    }
};

namespace {

// Takes ownership so that a failure destroys impl, which closes the device and any context already
// made; on success ownership goes back to the caller.
std::unique_ptr<OpenALBackend::Impl> MakeContext(std::unique_ptr<OpenALBackend::Impl> impl, const ALCint* attrs,
                                                 std::string& error) {
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        error = "cannot create an OpenAL context";
        return nullptr;
    }
    // With a rolloff of 1 the level is reference / distance, the distance being held between
    // reference and maximum. With 5 and 300, a source 50 away gets 0.1 and one beyond 300 about
    // 0.017.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    // Music is made at 32 kHz and effects at 44.1 kHz; OpenAL Soft's default linear resampler
    // leaves images of their highs above the original band. Cubic is clean enough and cheap.
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        for (ALint i = 0; i < count; ++i)
            if (std::string_view(alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i)).find("Cubic") != std::string_view::npos)
                impl->resampler = i;
    }
    ALCint frequency = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &frequency);
    if (frequency > 0) impl->frequency = frequency;
    impl->canCheckConnection = alcIsExtensionPresent(impl->device, "ALC_EXT_disconnect");
    return impl;
}

}  // namespace

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "no sound device";
        return nullptr;
    }
    // OpenAL Soft's limiter keeps a pile-up of loud sounds (a crash into a wall of props) from
    // clipping the output.
    const ALCint attrs[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    impl = MakeContext(std::move(impl), attrs, error);
    if (!impl) return nullptr;
    Impl* raw = impl.get();
    // The raw pointer stays good because moving the unique_ptr does not move Impl, and ~Impl joins
    // the thread.
    raw->streamer = std::thread([raw] { raw->StreamLoop(); });
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int frequency, Sink sink, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL without ALC_SOFT_loopback";
        return nullptr;
    }
    // No streamer is started for loopback: Advance refills the streams itself, so the output
    // follows the steps it is given and not thread timing.
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->sink = std::move(sink);
    impl->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!impl->device) {
        error = "cannot open the OpenAL loopback device";
        return nullptr;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    if (!alcIsRenderFormatSupportedSOFT(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot render " + std::to_string(frequency) + " Hz float stereo";
        return nullptr;
    }
    impl = MakeContext(std::move(impl), attrs, error);
    if (!impl) return nullptr;
    impl->frequency = frequency;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::string_view OpenALBackend::name() const { return impl_->loopback ? "OpenAL loopback" : "OpenAL"; }
int OpenALBackend::frequency() const { return impl_->frequency; }

bool OpenALBackend::Connected() const {
    // Without the extension a loss cannot be noticed, so the output counts as connected.
    if (!impl_->canCheckConnection) return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(impl_->device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

uint32_t OpenALBackend::CreateVoice() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    alcMakeContextCurrent(impl_->context);
    ALuint source = 0;
    // Clears an older error, which the check below would otherwise blame on alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of voices: that sound stays silent
    // Positions arrive already relative to the listener, so AL's own listener is never moved.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    if (impl_->resampler >= 0) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, impl_->resampler);
    uint32_t id;
    if (!impl_->freeIds.empty()) {
        id = impl_->freeIds.back();
        impl_->freeIds.pop_back();
    } else {
        impl_->voices.emplace_back();
        id = uint32_t(impl_->voices.size());
    }
    Voice& v = impl_->voices[id - 1];
    v = Voice{};
    v.used = true;
    v.source = source;
    return id;
}

void OpenALBackend::DestroyVoice(uint32_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (Voice* v = impl_->Find(id)) {
        impl_->ReleaseVoiceObjects(*v);
        impl_->freeIds.push_back(id);
    }
}

void OpenALBackend::Start(uint32_t id, const AudioClipPtr& clip, double offset, const VoiceParams& params) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Voice* v = impl_->Find(id);
    if (!v || !clip || clip->frames() == 0) return;
    // The old buffer or queue must come off first: OpenAL rejects a new buffer on a source that is
    // playing or paused, and detaching also unqueues the stream blocks for reuse.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->queued.clear();
    v->clip = clip;
    v->paused = false;
    v->streamActive = false;
    impl_->ApplyParams(*v, params);
    // Kept at or below the last frame, since the end itself is not a valid sample position. One
    // second into a 44100 Hz clip of 44100 frames gives 44099.
    const int64_t startFrame = std::clamp<int64_t>(int64_t(offset * clip->frequency()), 0, clip->frames() - 1);
    if (!clip->streamed()) {
        alSourcei(v->source, AL_BUFFER, ALint(impl_->BufferFor(clip)));
        alSourcei(v->source, AL_SAMPLE_OFFSET, ALint(startFrame));
        alSourcePlay(v->source);
        return;
    }
    v->reader = clip->OpenReader();
    // On failure streamActive stays false, so Query answers false and the audio system marks the
    // source stopped.
    if (!v->reader || !v->reader->Seek(startFrame)) return;
    if (!v->blocks[0].buffer)
        for (StreamBlock& b : v->blocks) alGenBuffers(1, &b.buffer);
    // An earlier decoded clip may have left looping on for this source.
    alSourcei(v->source, AL_LOOPING, AL_FALSE);
    v->readFrame = startFrame;
    v->playedFrames = startFrame;
    v->streamEnded = false;
    v->streamActive = true;
    impl_->FillStream(*v);
    // FillStream starts only a stopped source; one that has never played is still AL_INITIAL and
    // needs this call.
    alSourcePlay(v->source);
}

void OpenALBackend::Stop(uint32_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (Voice* v = impl_->Find(id)) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->queued.clear();
        v->streamActive = false;
        v->reader.reset();
        v->clip.reset();
    }
}

void OpenALBackend::Pause(uint32_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (Voice* v = impl_->Find(id)) alSourcePause(v->source), v->paused = true;
}

void OpenALBackend::Resume(uint32_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // alSourcePlay on a source that is already playing would restart it, hence the test of paused.
    if (Voice* v = impl_->Find(id); v && v->paused) alSourcePlay(v->source), v->paused = false;
}

void OpenALBackend::SetParams(uint32_t id, const VoiceParams& p) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Voice* v = impl_->Find(id);
    if (!v) return;
    const VoiceParams& q = v->params;
    // Most sources change nothing from one frame to the next; say only what changed.
    if (q.gain != p.gain || q.pitch != p.pitch || q.loop != p.loop || q.position != p.position ||
        q.minDistance != p.minDistance || q.maxDistance != p.maxDistance)
        impl_->ApplyParams(*v, p);
}

bool OpenALBackend::Query(uint32_t id, double& offset) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Voice* v = impl_->Find(id);
    if (!v || !v->clip) return false;
    ALint state = 0, sampleOffset = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &sampleOffset);
    const AudioClip& clip = *v->clip;
    if (clip.streamed()) {
        // A stopped source whose stream has more to give is only starved, and FillStream will
        // start it again; it has ended when streamEnded is set too.
        if (state == AL_STOPPED && v->streamEnded) return false;
        if (!v->streamActive) return false;
        // The source's offset counts from the oldest queued block. For a looping clip of 100000
        // frames started at 90000, two full blocks played and 616 frames into the third make 90000
        // + 16384 + 616 = 107000, which wraps to 7000.
        int64_t frame = v->playedFrames + sampleOffset;
        if (clip.frames() > 0) frame %= clip.frames();
        offset = double(frame) / clip.frequency();
        return true;
    }
    if (state == AL_STOPPED || state == AL_INITIAL) return false;
    offset = double(sampleOffset) / clip.frequency();
    return true;
}

void OpenALBackend::Advance(double seconds) {
    Impl& m = *impl_;
    if (!m.loopback) return;  // the device's thread mixes in real time
    // The fraction of a frame is carried over so that rounding never adds up. At 44100 Hz a step
    // of 1/64 s is 689.0625 frames: 689 are rendered and 0.0625 kept, and the sixteenth such step
    // renders 690.
    m.renderCarry += seconds * m.frequency;
    int frames = int(m.renderCarry);
    m.renderCarry -= frames;
    std::lock_guard<std::mutex> lock(m.mutex);
    m.renderBuffer.resize(size_t(kRenderChunkFrames) * 2);
    while (frames > 0) {
        const int n = std::min(frames, kRenderChunkFrames);
        m.RefillStreams();
        alcRenderSamplesSOFT(m.device, m.renderBuffer.data(), n);
        if (m.sink) m.sink(m.renderBuffer.data(), n);
        frames -= n;
    }
    m.RefillStreams();
}

void OpenALBackend::SetPaused(bool paused) {
    // Loopback moves only when Advance renders, so there is no device thread to pause.
    if (impl_->loopback) return;
    if (!alcIsExtensionPresent(impl_->device, "ALC_SOFT_pause_device")) return;
    if (paused)
        alcDevicePauseSOFT(impl_->device);
    else
        alcDeviceResumeSOFT(impl_->device);
}

}  // namespace Engine
