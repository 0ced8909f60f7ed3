/*
 * Measures the loudness of audio clips, brings them to a target level and writes them to disk.
 * Normalise works in place and calls Measure before the first gain change and after each one, so
 * the figures it returns describe the samples as it leaves them. The writers stand apart from
 * this: WriteWav stores interleaved samples as 16-bit PCM, and WriteOgg encodes two separate
 * channels as Vorbis. Both report failure through their return value.
 */
#include "Output.h"

#include <ebur128.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

namespace SoundSynth {

// `x` holds frames * channels interleaved samples. If the meter cannot be created, the defaults
// come back, which read as silence.
Loudness Measure(const float* x, size_t frames, int channels, int rate) {
    Loudness l;
    ebur128_state* st = ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_SAMPLE_PEAK);
    if (!st) return l;
    // Reading the meter every 100 ms lets the 400 ms window slide along the clip, so the maximum
    // catches its loudest stretch. The rate must be at least 10, or the loop would not advance.
    const size_t chunk = size_t(rate / 10);
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t n = std::min(chunk, frames - at);
        ebur128_add_frames_float(st, x + at * size_t(channels), n);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && m > l.maxMomentary) l.maxMomentary = m;
    }
    // Short clips: the 400 ms window is filled out with silence, as a listener would hear it.
    std::vector<float> pad(size_t(rate) * 4 / 10 * size_t(channels), 0.0f);
    // At 44100 the window is 17640 frames, so a clip of 10000 gets 7640 frames of silence. This
    // also gives the integrated measurement one full block to work with.
    if (frames < size_t(rate) * 4 / 10) {
        ebur128_add_frames_float(st, pad.data(), size_t(rate) * 4 / 10 - frames);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && m > l.maxMomentary) l.maxMomentary = m;
    }
    double gi = -HUGE_VAL;
    // A silent clip yields minus infinity; the check keeps the default of -70 instead.
    if (ebur128_loudness_global(st, &gi) == EBUR128_SUCCESS && std::isfinite(gi)) l.integrated = gi;
    for (int c = 0; c < channels; ++c) {
        double p = 0;
        if (ebur128_sample_peak(st, unsigned(c), &p) == EBUR128_SUCCESS) l.peak = std::max(l.peak, p);
    }
    ebur128_destroy(&st);
    return l;
}

Loudness Normalise(std::vector<float>& x, int channels, int rate, double target, bool momentary, double ceiling) {
    const size_t frames = x.size() / size_t(channels);
    // Soft knee from 70 % of the ceiling: peaks are rounded off rather than clipped. Rounding
    // them off takes a little loudness away, so measure again and make it up, a few times.
    const double knee = ceiling * 0.7, room = ceiling - knee;
    Loudness now = Measure(x.data(), frames, channels, rate);
    for (int pass = 0; pass < 4; ++pass) {
        const double current = momentary ? now.maxMomentary : now.integrated;
        // Near-silence is left alone, since lifting it to the target would take an enormous gain.
        // Otherwise 0.2 is close enough, and after four passes the result stands even if it still
        // misses.
        if (current <= -69.0 || std::abs(current - target) < 0.2) break;
        const double gain = DbToGain(target - current);
        for (float& v : x) {
            v = float(v * gain);
            const double a = std::abs(v);
            // The curve meets the straight part at the knee without a jump and does not pass the
            // ceiling. With a ceiling of 1.0 the knee is 0.7, and a sample of 1.0 becomes 0.7 +
            // 0.3 * tanh(1), about 0.93.
            if (a > knee) v = float((v < 0 ? -1.0 : 1.0) * (knee + room * std::tanh((a - knee) / room)));
        }
        now = Measure(x.data(), frames, channels, rate);
    }
    return now;
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& x, int channels, int rate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t bytes = uint32_t(x.size() * 2);
    // Header numbers go out byte by byte, lowest first, as the format requires.
    auto u32 = [&](uint32_t v) { out.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { out.put(char(v)).put(char(v >> 8)); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(uint16_t(channels)), u32(uint32_t(rate)), u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2)), u16(16);
    out.write("data", 4);
    u32(bytes);
    std::vector<int16_t> pcm(x.size());
    // Clamping first keeps the result within -32767 to 32767, so the conversion to 16 bits cannot
    // wrap.
    for (size_t i = 0; i < x.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(x[i], -1.0f, 1.0f) * 32767.0f));
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
    return bool(out);
}

bool WriteOgg(const std::filesystem::path& path, const Stereo& m, float quality) {
    // The deleter closes the file on every way out of the function.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, m.rate, quality) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "voltrix soundsynth");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // a fixed serial keeps the file the same from one build to the next
    ogg_packet header, comments, codebooks;
    // A decoder needs these three packets first and in this order. They are flushed to pages of
    // their own, so that audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    bool ok = true;
    // Once a write fails, `ok` stays false and later pages are skipped, while encoding runs on to
    // the cleanup.
    auto writePage = [&] { ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), file.get()) == size_t(page.header_len) &&
                                std::fwrite(page.body, 1, size_t(page.body_len), file.get()) == size_t(page.body_len); };
    while (ogg_stream_flush(&os, &page)) writePage();
    const size_t block = 4096;
    for (size_t at = 0;; at += block) {
        // The loop needs one extra pass with n = 0, which tells the encoder that the input has
        // ended. 10000 frames go in as 4096, 4096, 1808 and 0; the last pass drains what is left
        // and then breaks.
        const size_t n = at < m.l.size() ? std::min(block, m.l.size() - at) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::copy(m.l.begin() + long(at), m.l.begin() + long(at + n), buf[0]);
            std::copy(m.r.begin() + long(at), m.r.begin() + long(at + n), buf[1]);
        }
        vorbis_analysis_wrote(&vd, int(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) writePage();
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &page)) writePage();
    // Torn down in reverse order of dependence: the block uses the encoder state, which in turn
    // uses `vi`.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return ok;
}

}  // namespace SoundSynth
