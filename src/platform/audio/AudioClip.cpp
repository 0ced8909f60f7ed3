/*
 * Turns WAV and OGG Vorbis files into interleaved 16-bit samples, either whole in memory or piece
 * by piece through a reader. Load decodes a file once to check it and then drops the samples,
 * which samples() decodes again on demand; OpenStream takes just the format and length, and
 * OpenReader opens the file anew for reading. An .ogg extension selects stb_vorbis, and other
 * names are read as WAV. samples() and ReleaseSamples share one mutex, and the channel and frame
 * counts fixed at load bind later decodes.
 */
#include "platform/audio/AudioClip.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace Engine {
namespace {

// ---- WAV ----------------------------------------------------------------------------------

struct WavLayout {
    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    // Position of the first sample byte, counted from the start of the file.
    int64_t dataOffset = 0;
    // Size of the samples, cut to what the file really holds.
    int64_t dataBytes = 0;
    // One sample per channel: 16-bit stereo gives 2 * 16 / 8 = 4. It is nonzero once ReadWavLayout
    // has succeeded, which the divisions by it rely on.
    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
};

// The top byte is made unsigned before its shift: promoted to int, a value of 128 or more would
// run into the sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Walks the RIFF chunks up to the samples and leaves `in` at their first byte. The format chunk
// must come before the data chunk; chunks of other kinds are skipped.
bool ReadWavLayout(std::ifstream& in, WavLayout& w, std::string& error) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const uint32_t size = Le32(chunk + 4);
        const int64_t start = in.tellg();
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            // The first 16 bytes are enough. The seek at the foot of the loop counts from the
            // chunk's start, so a longer format chunk is still passed over whole.
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            const uint16_t tag = Le16(fmt);
            w.channels = Le16(fmt + 2);
            w.frequency = int(Le32(fmt + 4));
            w.bitsPerSample = Le16(fmt + 14);
            w.isFloat = tag == 3;
            // Tag 1 is integer PCM, 3 is float, and 0xFFFE is the extensible form, whose samples
            // are taken as integers.
            haveFormat = tag == 1 || tag == 3 || tag == 0xFFFE;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) break;
            w.dataOffset = start;
            w.dataBytes = size;
            in.seekg(0, std::ios::end);
            // A header written by a stream that never finished may claim more than there is.
            w.dataBytes = std::min<int64_t>(w.dataBytes, int64_t(in.tellg()) - start);
            // Measuring the file moved the stream to its end, and callers read the samples from
            // here without seeking.
            in.seekg(start);
            const bool supported = (w.bitsPerSample == 16 || w.bitsPerSample == 8 ||
                                    (w.isFloat && w.bitsPerSample == 32)) &&
                                   (w.channels == 1 || w.channels == 2) && w.frequency > 0 &&
                                   w.frequency <= 192000;
            if (!supported) {
                error = "unsupported WAV format (" + std::to_string(w.channels) + " channels, " +
                        std::to_string(w.bitsPerSample) + " bits)";
                return false;
            }
            return true;
        }
        // Chunks are padded to an even length, and the size leaves out the pad byte: after a
        // 7-byte chunk starting at 100, the next header is at 108.
        in.seekg(start + size + (size & 1));
    }
    error = haveFormat ? "WAV file without data" : "WAV file without a readable format chunk";
    return false;
}

// Opens `path` and reads its header; `in` is left at the start of the samples.
bool OpenWav(const std::filesystem::path& path, std::ifstream& in, WavLayout& w, std::string& error) {
    in.open(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    return ReadWavLayout(in, w, error);
}

// Converts raw WAV sample bytes to 16-bit samples.
void ConvertWav(const WavLayout& w, const unsigned char* bytes, int64_t samples, int16_t* out) {
    for (int64_t i = 0; i < samples; ++i) {
        if (w.bitsPerSample == 16) {
            out[i] = int16_t(Le16(bytes + 2 * i));
        } else if (w.bitsPerSample == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes
            // -32768 and 255 becomes 32512.
            out[i] = int16_t((int(bytes[i]) - 128) << 8);
        } else {
            float f;
            std::memcpy(&f, bytes + 4 * i, 4);
            // Float samples may exceed full scale. Clamped first, 1.5 becomes 32767; cast
            // directly, it would not fit in int16_t.
            out[i] = int16_t(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
        }
    }
}

// Reads a WAV file in pieces. The stream must arrive at the first sample, as OpenWav leaves it,
// because the first Read does not seek; after that frame_ keeps step with the stream's position.
class WavReader final : public AudioStreamReader {
public:
    WavReader(std::ifstream in, WavLayout layout) : in_(std::move(in)), w_(layout) {}
    int Read(int16_t* out, int frames) override {
        const int64_t totalFrames = w_.dataBytes / w_.bytesPerFrame();
        // Near the end fewer frames are given: with 1000 in all and 900 read, a request for 256
        // yields 100, and the next call returns 0.
        const int64_t n = std::min<int64_t>(frames, totalFrames - frame_);
        if (n <= 0) return 0;
        buffer_.resize(size_t(n * w_.bytesPerFrame()));
        if (!in_.read(reinterpret_cast<char*>(buffer_.data()), std::streamsize(buffer_.size()))) return 0;
        ConvertWav(w_, buffer_.data(), n * w_.channels, out);
        frame_ += n;
        return int(n);
    }
    bool Seek(int64_t frame) override {
        const int64_t totalFrames = w_.dataBytes / w_.bytesPerFrame();
        frame_ = std::clamp<int64_t>(frame, 0, totalFrames);
        // A failed read leaves the stream's fail flag set, and seekg would do nothing until it is
        // cleared.
        in_.clear();
        in_.seekg(w_.dataOffset + frame_ * w_.bytesPerFrame());
        return bool(in_);
    }

private:
    std::ifstream in_;
    WavLayout w_;
    int64_t frame_ = 0;
    std::vector<unsigned char> buffer_;
};

// ---- OGG Vorbis ---------------------------------------------------------------------------

class VorbisReader final : public AudioStreamReader {
public:
    // Takes over the decoder, which the destructor closes.
    VorbisReader(stb_vorbis* v, int channels) : v_(v), channels_(channels) {}
    ~VorbisReader() override { stb_vorbis_close(v_); }
    int Read(int16_t* out, int frames) override {
        // The decoder takes the room in 16-bit values but returns frames, so only the request is
        // multiplied by the channels.
        return stb_vorbis_get_samples_short_interleaved(v_, channels_, out, frames * channels_);
    }
    // Negative frames go to the start; cast to unsigned as they are, they would become huge
    // positions.
    bool Seek(int64_t frame) override { return stb_vorbis_seek(v_, unsigned(std::max<int64_t>(frame, 0))) != 0; }

private:
    stb_vorbis* v_;
    int channels_;
};

// `ext` must be lower case and include the dot, since only the file's own extension is lowered:
// "A.OGG" matches ".ogg".
bool HasExtension(const std::filesystem::path& path, const char* ext) {
    std::string e = path.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e == ext;
}

// The caller must close the decoder it gets; on failure the result is null and `error` is set.
stb_vorbis* OpenVorbis(const std::filesystem::path& path, std::string& error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (!v) error = "not a readable OGG Vorbis file (decoder error " + std::to_string(code) + ")";
    return v;
}

// The whole of a WAV or OGG file as interleaved 16-bit samples (at most two channels).
bool Decode(const std::filesystem::path& path, std::vector<int16_t>& samples, int& channels, int& frequency,
            std::string& error) {
    if (HasExtension(path, ".ogg")) {
        stb_vorbis* v = OpenVorbis(path, error);
        if (!v) return false;
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        channels = std::min(info.channels, 2);
        frequency = int(info.sample_rate);
        samples.assign(size_t(stb_vorbis_stream_length_in_samples(v)) * channels, 0);
        const int got = stb_vorbis_get_samples_short_interleaved(v, channels, samples.data(), int(samples.size()));
        stb_vorbis_close(v);
        // The decoder may deliver fewer frames than the stream's stated length, so the unused
        // zeros are cut off.
        samples.resize(size_t(got) * channels);
        return true;
    }
    std::ifstream in;
    WavLayout w;
    if (!OpenWav(path, in, w, error)) return false;
    // A partial last frame is left out: with 4-byte frames, 1002 bytes of data are read as 1000.
    std::vector<unsigned char> bytes(size_t(w.dataBytes - w.dataBytes % w.bytesPerFrame()));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = "the WAV data is cut short";
        return false;
    }
    // Counts single samples over all channels, not frames, as ConvertWav expects.
    const int64_t count = int64_t(bytes.size()) / (w.bitsPerSample / 8);
    samples.assign(static_cast<size_t>(count), 0);
    ConvertWav(w, bytes.data(), count, samples.data());
    channels = w.channels;
    frequency = w.frequency;
    return true;
}

}  // namespace

// Holds the channels to one or two and the frequency to at least 1, then drops a partial last
// frame: 7 stereo samples make 3 frames.
AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels, int frequency) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = std::clamp(channels, 1, 2);
    clip->frequency_ = std::max(frequency, 1);
    clip->frames_ = int64_t(samples.size()) / clip->channels_;
    samples.resize(size_t(clip->frames_ * clip->channels_));
    clip->samples_ = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path, std::string& error) {
    std::vector<int16_t> samples;
    int channels = 1, frequency = 44100;
    if (!Decode(path, samples, channels, frequency, error)) return nullptr;
    auto clip = std::const_pointer_cast<AudioClip>(
        FromSamples(path.stem().string(), std::move(samples), channels, frequency));
    // Decoded once to check the file and count its frames; read again when it first plays.
    clip->path_ = path;
    // The path has to be set before this call, because ReleaseSamples leaves a clip without one
    // untouched.
    clip->ReleaseSamples();
    return clip;
}

// Decodes the file at the first call after a load or release, under the lock, so a second thread
// waits instead of decoding too. The reference is to the clip's own buffer, which ReleaseSamples
// empties, so it must not be read past a release.
const std::vector<int16_t>& AudioClip::samples() const {
    std::lock_guard<std::mutex> lock(samplesMutex_);
    if (samplesHeld_ || streamed_) return samples_;
    // Set before decoding, so a file that fails is not tried and reported again on each call until
    // the next release.
    samplesHeld_ = true;
    std::string error;
    int channels = 0, frequency = 0;
    if (!Decode(path_, samples_, channels, frequency, error) || channels != channels_) {
        Log::Warning("Sound '" + path_.string() + "' can no longer be read (" +
                     (error.empty() ? "its format changed" : error) + "); it stays silent");
        // A failed decode may leave samples behind. With them cleared, the resize below fills the
        // clip's full length with zeros, so its duration stays the same.
        samples_.clear();
    }
    // Frames as counted at load, whatever the file holds now.
    samples_.resize(size_t(frames_ * channels_));
    return samples_;
}

void AudioClip::ReleaseSamples() const {
    std::lock_guard<std::mutex> lock(samplesMutex_);
    // Only samples that can be decoded again are dropped; a clip made straight from samples has no
    // path and keeps them.
    if (path_.empty() || streamed_) return;
    std::vector<int16_t>().swap(samples_);  // "= {}" would keep the capacity
    samplesHeld_ = false;
}

// Opens the file just long enough to check it and take its format and length; no samples are kept.
// Returns null with `error` set if that fails.
AudioClipPtr AudioClip::OpenStream(const std::filesystem::path& path, std::string& error) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = path.stem().string();
    clip->path_ = path;
    clip->streamed_ = true;
    if (HasExtension(path, ".ogg")) {
        stb_vorbis* v = OpenVorbis(path, error);
        if (!v) return nullptr;
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        clip->channels_ = std::min(info.channels, 2);
        clip->frequency_ = int(info.sample_rate);
        clip->frames_ = stb_vorbis_stream_length_in_samples(v);
        stb_vorbis_close(v);
        return clip;
    }
    std::ifstream in;
    WavLayout w;
    if (!OpenWav(path, in, w, error)) return nullptr;
    clip->channels_ = w.channels;
    clip->frequency_ = w.frequency;
    clip->frames_ = w.dataBytes / w.bytesPerFrame();
    return clip;
}

// Each reader has its own file handle and position, so several can read one clip independently.
// Null for a clip that is not streamed, or when the file no longer opens.
std::unique_ptr<AudioStreamReader> AudioClip::OpenReader() const {
    if (!streamed_) return nullptr;
    std::string error;
    if (HasExtension(path_, ".ogg")) {
        stb_vorbis* v = OpenVorbis(path_, error);
        return v ? std::make_unique<VorbisReader>(v, channels_) : nullptr;
    }
    std::ifstream in;
    WavLayout w;
    if (!OpenWav(path_, in, w, error)) return nullptr;
    return std::make_unique<WavReader>(std::move(in), w);
}

// Writes a 44-byte header and then the samples, of which there must be frames * channels. The
// sizes in the header are 32-bit, so the data has to stay under 4 GiB.
bool WriteWavFile(const std::filesystem::path& path, const int16_t* samples, int64_t frames, int channels,
                  int frequency) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    auto put32 = [&](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(b, 4);
    };
    auto put16 = [&](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        out.write(b, 2);
    };
    out.write("RIFF", 4);
    // This size counts what follows it: the header less its first 8 bytes, plus the data, so 1000
    // data bytes give 1036.
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(frequency));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(uint32_t(frequency * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    // Little-endian hosts only, like every target of the game.
    out.write(reinterpret_cast<const char*>(samples), std::streamsize(dataBytes));
    return bool(out);
}

}  // namespace Engine
