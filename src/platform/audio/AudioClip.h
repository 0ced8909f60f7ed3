#pragma once
// Sound data. A clip is either decoded PCM held in memory (effects, engine loops) or a file that
// is streamed from disk in small blocks while it plays (music), so that a long track is never
// decoded whole. Clips are shared, immutable and compared by identity.
//
// A clip loaded from a file holds its PCM only while an output needs it: the output reads
// samples() once, when it first plays the clip, keeps its own copy and calls ReleaseSamples();
// samples() after that decodes the file again. So the sixty-odd effects of a race cost memory
// once, in the output that plays them, and not at all until they first play.
//
//   std::string error;
//   AudioClipPtr crash = AudioClip::Load("sounds/crash.wav", error);   // null + error on failure
//   AudioClipPtr track = AudioClip::OpenStream("music/toy_1.ogg", error);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Reads a streamed clip block by block; one reader per playing source.
class AudioStreamReader {
public:
    virtual ~AudioStreamReader() = default;
    // Interleaved 16-bit frames into `out` (room for frames × channels); returns frames read,
    // 0 at the end of the data or on a read error.
    virtual int Read(int16_t* out, int frames) = 0;
    virtual bool Seek(int64_t frame) = 0;
};

class AudioClip {
public:
    // In-memory PCM: interleaved 16-bit samples, 1 or 2 channels.
    static AudioClipPtr FromSamples(std::string name, std::vector<int16_t> samples, int channels, int frequency);
    // Decodes a whole WAV (PCM 16-bit or 8-bit, float 32-bit) or OGG Vorbis file.
    static AudioClipPtr Load(const std::filesystem::path& path, std::string& error);
    // Opens a WAV or OGG Vorbis file for streaming: reads only its header now.
    static AudioClipPtr OpenStream(const std::filesystem::path& path, std::string& error);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t frames() const { return frames_; }
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.0f; }
    bool streamed() const { return streamed_; }
    // Decoded clips only: the interleaved samples (from the file again if they were released;
    // empty, with a log line, if it has gone). Valid until the next ReleaseSamples().
    const std::vector<int16_t>& samples() const;
    // Frees the samples of a clip loaded from a file; a clip made from samples keeps them.
    void ReleaseSamples() const;
    // Streamed clips only: a fresh reader at the start, or null if the file has gone.
    std::unique_ptr<AudioStreamReader> OpenReader() const;

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    int64_t frames_ = 0;
    bool streamed_ = false;
    std::filesystem::path path_;  // streamed, or decoded again on demand
    mutable std::mutex samplesMutex_;
    mutable std::vector<int16_t> samples_;
    mutable bool samplesHeld_ = true;
};

// Writes 16-bit PCM as a WAV file (tools and tests). Returns false on an I/O error.
bool WriteWavFile(const std::filesystem::path& path, const int16_t* samples, int64_t frames, int channels,
                  int frequency);

}  // namespace Engine
