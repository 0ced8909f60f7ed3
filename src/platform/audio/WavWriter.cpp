/*
 * Streams float stereo into a 16-bit PCM WAV file. The constructor writes a 44-byte header with
 * placeholder sizes, each write appends samples and updates the peak and counters, and closing
 * seeks back to patch the sizes from the frame count.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {
// Shifting puts the low byte first on any host, as WAV requires.
void Put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}
}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int frequency)
    : out_(path, std::ios::binary | std::ios::trunc), frequency_(frequency) {
    if (!out_) return;
    out_.write("RIFF", 4);
    Put32(out_, 36);
    out_.write("WAVEfmt ", 8);
    Put32(out_, 16);
    Put16(out_, 1);
    Put16(out_, 2);
    Put32(out_, uint32_t(frequency));
    // Bytes per second: two channels of two bytes make 4 per frame, so 48000 Hz gives 192000.
    Put32(out_, uint32_t(frequency * 4));
    Put16(out_, 4);
    Put16(out_, 16);
    out_.write("data", 4);
    Put32(out_, 0);
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::WriteStereo(const float* x, int frames) {
    if (!out_ || closed_) return;
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const float a = std::abs(x[i]);
        peak_ = std::max(peak_, a);
        // Counts single samples, not frames; exactly 1.0 is not clipped.
        if (a > 1.0f) ++clipped_;
        // 0.5 becomes 16383.5 and rounds to 16384.
        pcm[i] = int16_t(std::lround(std::clamp(x[i], -1.0f, 1.0f) * 32767.0f));
    }
    out_.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
    frames_ += frames;
}

bool WavWriter::Close() {
    // Lets the destructor follow an explicit close harmlessly.
    if (closed_) return bool(out_);
    closed_ = true;
    if (!out_) return false;
    const uint32_t bytes = uint32_t(frames_ * 4);
    out_.seekp(4);
    Put32(out_, 36 + bytes);
    out_.seekp(40);
    Put32(out_, bytes);
    out_.close();
    return !out_.fail();
}

}  // namespace Engine
