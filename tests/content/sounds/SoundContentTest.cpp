// The synthesised sounds as the build made them: every clip the game asks for is there, the
// loudness targets hold, nothing clips, loops have no seam and music starts and ends in silence.

#include <gtest/gtest.h>

#include "content/sounds/GameSounds.h"
#include "content/sounds/SoundLibrary.h"

#include <ebur128.h>

#include <cmath>
#include <map>

namespace {

// Checks the built sounds against the list of required names, where each entry pairs a name with a
// flag for music. Effects are loaded whole and run through libebur128 by Measure, whose results
// are loudness in LUFS and peak in dB relative to full scale; the looping ones also have their
// wrap-around step compared with their inner steps. Music is opened through a reader instead, and
// only its two ends are read and passed to Rms. The trace scope names the sound in a failure
// message.
struct Measured {
    double integrated, maxMomentary, peakDb;
};

// Feeds the clip in 100 ms pieces and asks for the momentary loudness, which looks back over 400
// ms, after each one. The highest answer is kept, so a short hit is judged by its loudest moment
// rather than its average.
Measured Measure(const std::vector<int16_t>& samples, int channels, int rate) {
    ebur128_state* st = ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_SAMPLE_PEAK);
    std::vector<float> f(samples.size());
    for (size_t i = 0; i < f.size(); ++i) f[i] = samples[i] / 32768.0f;
    const size_t frames = f.size() / size_t(channels), chunk = size_t(rate / 10);
    double maxM = -100;
    for (size_t at = 0; at < frames; at += chunk) {
        ebur128_add_frames_float(st, f.data() + at * size_t(channels), std::min(chunk, frames - at));
        double m;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && m > maxM) maxM = m;
    }
    std::vector<float> pad(size_t(rate) * 4 / 10 * size_t(channels), 0.0f);
    // A clip shorter than 400 ms is topped up with silence to fill one momentary window. At 44100
    // Hz that window is 17640 frames, so a clip of 13230 frames gets 4410 more.
    if (frames < pad.size() / size_t(channels)) {
        ebur128_add_frames_float(st, pad.data(), pad.size() / size_t(channels) - frames);
        double m;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && m > maxM) maxM = m;
    }
    double gi = -100, peak = 0;
    ebur128_loudness_global(st, &gi);
    for (int c = 0; c < channels; ++c) {
        double p;
        ebur128_sample_peak(st, unsigned(c), &p);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&st);
    // The floor avoids the logarithm of zero; a silent clip reads -180 dB.
    return {gi, maxM, 20 * std::log10(std::max(peak, 1e-9))};
}

// Here n counts samples across all channels, not frames. The result is a fraction of full scale,
// and an empty range gives 0.
double Rms(const int16_t* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<size_t>(n, 1))) / 32768.0;
}

TEST(SoundContent, EveryClipTheGameAsksForIsThereAtItsLoudness) {
    struct Target {
        const char* prefix;
        bool integrated;
        double lufs, tolerance;
    };
    // The flag picks the measure: integrated loudness for the engine and drift sounds, the loudest
    // moment for hits, clicks and clangs. A name belongs to a row when it starts with the row's
    // prefix, so "engine/" accepts its clips from -17 to -15 LUFS. Clips outside the table still
    // get the length and peak checks.
    const Target targets[] = {{"engine/", true, -16, 1.0}, {"car/drift", true, -18, 1.0}, {"car/crash", false, -12, 1.5},
                              {"hit/", false, -12, 1.5},  {"ui/button", false, -18, 1.5}, {"obstacle/clang", false, -12, 1.5}};
    int checked = 0;
    for (const auto& [name, music] : Content::Sounds::RequiredSoundNames()) {
        SCOPED_TRACE(name);
        if (music) continue;
        Engine::AudioClipPtr clip = Content::SoundLibrary::Clip(name);
        ASSERT_TRUE(clip) << "missing from " << Content::SoundLibrary::SoundsDir();
        ASSERT_GT(clip->length(), 0.05f);
        const Measured m = Measure(clip->samples(), clip->channels(), clip->frequency());
        EXPECT_LE(m.peakDb, -0.9) << "no clipping: peaks stay under -1 dBFS";
        for (const Target& t : targets)
            if (name.rfind(t.prefix, 0) == 0) {
                EXPECT_NEAR(t.integrated ? m.integrated : m.maxMomentary, t.lufs, t.tolerance);
                ++checked;
            }
    }
    // Without this count, renamed clips could match no prefix and the loudness checks would pass
    // by not running.
    EXPECT_GT(checked, 30);
}

TEST(SoundContent, LoopsRunOnWithoutASeam) {
    for (const auto& [name, music] : Content::Sounds::RequiredSoundNames()) {
        if (music || !(name.rfind("engine/", 0) == 0 || name.rfind("car/drift", 0) == 0 || name == "car/nitro" ||
                       name == "car/burnout" || name == "obstacle/roll" || name == "obstacle/whirr"))
            continue;
        SCOPED_TRACE(name);
        Engine::AudioClipPtr clip = Content::SoundLibrary::Clip(name);
        ASSERT_TRUE(clip);
        const auto& s = clip->samples();
        // The step from the last sample to the first is no bigger than the steps inside.
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Takes the 99.9th percentile rather than the maximum, so a few sharp jumps inside the
        // clip don't loosen the limit. Of 44100 steps, the one at index 44055 is used and 44 come
        // after it.
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
        const int usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), usual) << "a click where the loop wraps";
    }
}

TEST(SoundContent, MusicIsStreamedLongAndStartsAndEndsInSilence) {
    std::map<std::string, int> perTheme;
    for (const auto& [name, music] : Content::Sounds::RequiredSoundNames()) {
        if (!music) continue;
        SCOPED_TRACE(name);
        Engine::AudioClipPtr clip = Content::SoundLibrary::Music(name);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->streamed());
        EXPECT_GE(clip->length(), 90.0f) << "long enough not to repeat within a race";
        auto reader = clip->OpenReader();
        ASSERT_TRUE(reader);
        // The first millisecond rises from silence; the last ten are silence.
        const int edge = clip->frequency() / 100;  // 10 ms
        // The reader counts in frames, while the buffers hold two samples per frame: at 44100 Hz,
        // 441 frames need 882 values.
        std::vector<int16_t> head(size_t(edge) * 2), tail(size_t(edge) * 2);
        ASSERT_EQ(reader->Read(head.data(), edge), edge);
        ASSERT_TRUE(reader->Seek(clip->frames() - edge));
        ASSERT_EQ(reader->Read(tail.data(), edge), edge);
        // Only the first millisecond is tested, 44 frames at 44100 Hz, because the music may
        // already be rising later in the head.
        EXPECT_LT(Rms(head.data(), size_t(clip->frequency() / 1000) * 2), 0.01);
        EXPECT_LT(Rms(tail.data(), tail.size()), 0.003);
        // Dropping the last underscore and what follows groups the numbered pieces of one theme,
        // so "music/name_1" and "music/name_2" count as two for "music/name".
        ++perTheme[name.substr(0, name.rfind('_'))];
    }
    EXPECT_EQ(perTheme.size(), 7u);
    for (const auto& [theme, n] : perTheme) EXPECT_GE(n, 2) << theme;
}

}  // namespace
