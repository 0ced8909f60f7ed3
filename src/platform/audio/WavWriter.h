#pragma once
// Writes 16-bit stereo PCM to a WAV file as it comes (a recording of the mix); the header's
// sizes are filled in when it closes. Float input is clipped to [-1, 1] and the clipped
// samples are counted, so a recording says whether the mix ever went over.

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace Engine {

class WavWriter {
public:
    WavWriter(const std::filesystem::path& path, int frequency);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool ok() const { return bool(out_); }
    void WriteStereo(const float* interleaved, int frames);
    bool Close();

    int64_t frames() const { return frames_; }
    int64_t clippedSamples() const { return clipped_; }
    float peak() const { return peak_; }

private:
    std::ofstream out_;
    int frequency_;
    int64_t frames_ = 0;
    int64_t clipped_ = 0;
    float peak_ = 0.0f;
    bool closed_ = false;
};

}  // namespace Engine
