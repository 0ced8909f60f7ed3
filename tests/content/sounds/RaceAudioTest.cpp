// A headless race heard through OpenAL Soft's loopback output: the mix is real sound, and the
// player's engine climbs in pitch as the car picks up speed (measured from the samples).

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/SphereController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
using TorvaneArcadeRacing::Singletons::SoundManager;

// Races run on simulated time while the mixer hands its output to a callback, and the samples are
// then judged by arithmetic. In the first test the callback folds the stereo mix into one growing
// buffer; after each frame the buffer's length is stored with the player's speed, which ties a
// place in the audio to a speed. PitchOf turns short windows into frequencies, and Ranks with
// Correlation compare their order with that of the speeds. The second test keeps only running
// totals. In both, the audio system is declared before the run that points to it, so it outlives
// the run.
constexpr int kRate = 44100;

// The strongest period between 1/maxHz and 1/minHz by normalised autocorrelation, as a pitch.
double PitchOf(const float* x, size_t n, double minHz, double maxHz) {
    // Lags are periods in samples, so the highest pitch gives the shortest lag: 240 Hz starts the
    // search at 183 samples and 90 Hz ends it at 490.
    const size_t lo = size_t(kRate / maxHz), hi = size_t(kRate / minHz);
    double best = 0.0;
    size_t bestLag = 0;
    for (size_t lag = lo; lag <= hi; ++lag) {
        double num = 0, e1 = 0, e2 = 0;
        for (size_t i = 0; i + lag < n; ++i) {
            // Both energies cover just the overlapping samples, so a long lag with less overlap is
            // not marked down for it.
            num += double(x[i]) * x[i + lag];
            e1 += double(x[i]) * x[i];
            e2 += double(x[i + lag]) * x[i + lag];
        }
        // The tiny term keeps silence from dividing by zero; its score is then 0, no lag is chosen
        // and the result is 0 Hz.
        const double r = num / std::sqrt(e1 * e2 + 1e-12);
        if (r > best) best = r, bestLag = lag;
    }
    return bestLag ? double(kRate) / double(bestLag) : 0.0;
}

// Gives each value its place in ascending order, from 0: {0.3, 0.1, 0.2} becomes {2, 0, 1}. Equal
// values still get different ranks.
std::vector<double> Ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size(); ++i) r[order[i]] = double(i);
    return r;
}

// Pearson's coefficient, from -1 to 1. Fed with ranks it becomes Spearman's, which asks only that
// pitch and speed rise together, not in a straight line. Both inputs must be non-empty and of
// equal length.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / a.size(), mb = std::accumulate(b.begin(), b.end(), 0.0) / b.size();
    double num = 0, da = 0, db = 0;
    for (size_t i = 0; i < a.size(); ++i) num += (a[i] - ma) * (b[i] - mb), da += (a[i] - ma) * (a[i] - ma), db += (b[i] - mb) * (b[i] - mb);
    return num / std::sqrt(da * db + 1e-12);
}

TEST(RaceAudio, TheEngineClimbsInPitchAsThePlayerPicksUpSpeed) {
    std::vector<float> mono;
    Engine::AudioSystem audio([&]() -> std::unique_ptr<Engine::AudioBackend> {
        std::string error;
        auto b = Engine::OpenALBackend::OpenLoopback(
            kRate, [&](const float* s, int frames) {
                for (int i = 0; i < frames; ++i) mono.push_back(0.5f * (s[2 * i] + s[2 * i + 1]));
            },
            error);
        EXPECT_TRUE(b) << error;
        return b;
    });
    Content::Visuals::RaceRunOptions options;
    options.audioSystem = &audio;
    options.startAt = 1.0;
    Content::Visuals::RaceRun run(options, nullptr);
    while (run.time() < 0.5) run.StepFrame();
    ASSERT_TRUE(run.HasTrack());
    // Only the player's engine: the music and the bots' engines would blur the measurement.
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    sound->ToggleMusic(false, false);
    SphereController* player = ReferenceHolder::Instance()->playerSphereController.Get();
    ASSERT_NE(player, nullptr);
    for (auto& ref : GameplayManager::Instance()->playersSphereControllers)
        if (SphereController* car = ref.Get(); car && car != player) car->carSoundsHandler->engineMaxVolume = 0.0f;

    struct Sample {
        size_t at;
        double speed;
    };
    std::vector<Sample> speeds;
    while (run.time() < 7.0) {
        run.StepFrame();
        speeds.push_back({mono.size(), double(player->SpeedBasedMultiplier)});
    }
    ASSERT_GT(mono.size(), size_t(kRate) * 6);
    double energy = 0;
    for (float v : mono) energy += double(v) * v;
    EXPECT_GT(std::sqrt(energy / mono.size()), 0.005) << "the race is heard";

    // From just after the start, in 0.1 s windows: the engine's pitch against the car's speed.
    std::vector<double> pitch, speed;
    const size_t window = kRate / 10;
    for (const Sample& s : speeds) {
        // Skips the first 1.6 s and windows that would run past the end, then keeps only marks at
        // most 735 samples after a 0.1 s boundary. With 4410-sample windows, a mark at 88700 is
        // 500 past and stays, while one at 89500 is 1300 past and goes.
        if (s.at < size_t(1.6 * kRate) || s.at + window > mono.size() || s.at % window > kRate / 60) continue;
        pitch.push_back(PitchOf(mono.data() + s.at, window, 90.0, 240.0));
        speed.push_back(s.speed);
    }
    // Also guards the indexing from both ends further down.
    ASSERT_GT(pitch.size(), 30u);
    EXPECT_GT(speed.back(), speed.front() + 0.3) << "the car did pick up speed";
    const double rankCorrelation = Correlation(Ranks(pitch), Ranks(speed));
    if (std::getenv("VX_PRINT_PITCH"))
        for (size_t i = 0; i < pitch.size(); ++i) std::printf("%.2f %.1f\n", speed[i], pitch[i]);
    EXPECT_GT(rankCorrelation, 0.6);
    // The second window from each end stands for early and late; a start at 100 Hz has to end
    // above 125 Hz.
    const double early = pitch[1], late = pitch[pitch.size() - 2];
    EXPECT_GT(late, early * 1.25) << "from " << early << " Hz to " << late << " Hz";
}

}  // namespace

namespace {

// A whole race on a level full of props and obstacles, crashes and all: the mix never clips.
TEST(RaceAudio, AWholeRaceNeverClips) {
    float peak = 0.0f;
    double energy = 0.0;
    size_t frames = 0;
    Engine::AudioSystem audio([&]() -> std::unique_ptr<Engine::AudioBackend> {
        std::string error;
        return Engine::OpenALBackend::OpenLoopback(
            kRate, [&](const float* s, int n) {
                // Walks the interleaved samples of both channels without averaging them, since an
                // average could hide a peak that is in one channel only.
                for (int i = 0; i < 2 * n; ++i) peak = std::max(peak, std::abs(s[i])), energy += double(s[i]) * s[i];
                frames += size_t(n);
            },
            error);
    });
    Content::Visuals::RaceRunOptions options;
    options.audioSystem = &audio;
    options.level = 2;
    Content::Visuals::RaceRun run(options, nullptr);
    while (run.time() < 95.0) run.StepFrame();
    ASSERT_GT(frames, size_t(kRate) * 90);
    EXPECT_LT(peak, 1.0f);
    // A frame holds two samples, hence the doubled count in the mean.
    EXPECT_GT(std::sqrt(energy / double(2 * frames)), 0.02) << "a race is heard";
}

}  // namespace
