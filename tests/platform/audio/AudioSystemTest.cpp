// The engine layer's audio: the null output keeps time and clip ends honest, the mixer's dB
// levels, real samples rendered through OpenAL Soft's loopback device, clips that fail to load,
// and an output that disappears mid-game.

#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "support/TestClips.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using Engine::AudioSource;
using VoltrixTests::ToneClip;

// Sources play into an output that makes no sound but keeps time, so positions and clip ends can
// be checked without audio hardware.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Engine::Runtime>(clock);
        audio = Engine::AudioSystem::CreateNull();
        rt->AddSystem(audio.get());
    }
    void TearDown() override {
        // The runtime was given a bare pointer to the audio system, so it has to go first. The
        // other order would leave it pointing at a destroyed system.
        rt.reset();
        audio.reset();
    }
    // Each source gets an object of its own, so that destroying or disabling that object affects a
    // single sound.
    AudioSource* Source(Engine::AudioClipPtr clip) {
        auto* s = Engine::GameObject::Create("Source")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
    void Seconds(double s) {
        // Rounding keeps a product that lands just below a whole number from losing a frame: 0.45
        // seconds is 27 frames.
        for (int i = 0; i < int(std::lround(s * 60.0)); ++i) rt->StepFrame(1.0 / 60.0);
    }

    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Engine::AudioSystem> audio;
};

TEST_F(AudioSystemTest, NullOutputEndsOneShotsOnTimeAtTheirPitchAndWrapsLoops) {
    struct Case {
        float pitch;
        bool loop;
        double checkAt, expectTime;
        bool expectPlaying;
    };
    // The time is the position within the clip, which moves at the pitch. At pitch 2 the half
    // second lasts 0.25, so at 0.20 the position is 0.40 and at 0.30 the sound is over and reads
    // 0. At pitch 0.5, 1.5 seconds cover 0.75 of clip, and the loop wraps that to 0.25.
    const Case cases[] = {
        {1.0f, false, 0.45, 0.45, true},  {1.0f, false, 0.55, 0.0, false},
        {2.0f, false, 0.20, 0.40, true},  {2.0f, false, 0.30, 0.0, false},
        {1.0f, true, 0.75, 0.25, true},   {0.5f, true, 1.5, 0.25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " looping" : "") << " at " << c.checkAt);
        AudioSource* s = Source(ToneClip(0.5f));
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << "playing from the call on";
        Seconds(c.checkAt);
        EXPECT_EQ(s->isPlaying(), c.expectPlaying);
        // A sound starts at the end of the frame that asked for it: one frame late at most.
        EXPECT_NEAR(s->time(), c.expectTime, 0.01 + c.pitch / 60.0);
        Engine::Destroy(&s->gameObject());
        // Destruction takes effect with a frame, so this one clears the source away before the
        // next case begins.
        rt->StepFrame(1.0 / 60.0);
    }
}

TEST_F(AudioSystemTest, PauseHoldsThePositionAndPlayStartsWhereTimeWasSet) {
    AudioSource* s = Source(ToneClip(2.0f));
    s->Play();
    Seconds(0.5);
    s->Pause();
    // The clock runs on for half a second, but the position must not. After UnPause it goes on
    // from 0.5 and reaches 1.0.
    Seconds(0.5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5, 0.02);
    s->UnPause();
    Seconds(0.5);
    EXPECT_NEAR(s->time(), 1.0, 0.02);

    s->Stop();
    EXPECT_EQ(s->time(), 0.0f);
    // A time set on a stopped source is where the next Play begins: 1.5 + 0.25 = 1.75.
    s->SetTime(1.5f);
    s->Play();
    Seconds(0.25);
    EXPECT_NEAR(s->time(), 1.75, 0.02);
    s->Play();  // a playing source restarts
    // No frame has run since the call, so the position goes back to 0 at once and not when the
    // output next advances.
    EXPECT_EQ(s->time(), 0.0f);

    // Disabling the object stops the sound, as it would silence a real one.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

// The gain is 10 to the power of dB / 20, so -20 dB gives 0.1 and -6.0206 dB gives 0.5. At -80 dB
// and below the table expects silence.
TEST(AudioMixerTest, ExposedVolumesInDecibels) {
    auto mixer = Engine::AudioMixer::CreateGameMixer();
    auto sfx = mixer->FindGroup("SFX");
    auto music = mixer->FindGroup("Music");
    ASSERT_TRUE(sfx && music);
    struct Case {
        float db, gain;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{-80.0f, 0.0f},
                         Case{-200.0f, 0.0f}}) {
        EXPECT_TRUE(mixer->SetFloat("SFXVolume", c.db));
        EXPECT_NEAR(sfx->EffectiveGain(), c.gain, 1e-4) << c.db << " dB";
        EXPECT_FLOAT_EQ(music->EffectiveGain(), 1.0f) << "the other group is untouched";
    }
    // Starting at 1 shows that GetFloat really wrote the 0 that is read next.
    float db = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_FALSE(mixer->SetFloat("Nonsense", -10.0f));
    // With the group itself at 0 dB, the 0.5 it reports can come only from its parent.
    mixer->FindGroup("Master")->volumeDb = -6.0206f;
    mixer->SetFloat("SFXVolume", 0.0f);
    EXPECT_NEAR(sfx->EffectiveGain(), 0.5f, 1e-4) << "a group follows its parent";
}

// ---- real samples through the loopback device ------------------------------------------------

struct Rendered {
    // One entry per frame in each channel. The two are filled together, so they have the same
    // length.
    std::vector<float> left, right;
    // Takes both channels together from frame `from` on, which is why the sum is divided by twice
    // the frame count. With no frames left in that range it returns 0 instead of dividing by zero.
    double Rms(size_t from = 0) const {
        double sum = 0.0;
        for (size_t i = from; i < left.size(); ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        return left.size() > from ? std::sqrt(sum / double(2 * (left.size() - from))) : 0.0;
    }
};

// Collects the samples that OpenAL Soft renders as the runtime steps, so that tests can measure
// what would have been heard.
class LoopbackTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override {
        rt = std::make_unique<Engine::Runtime>(clock);
        audio = std::make_unique<Engine::AudioSystem>([this]() -> std::unique_ptr<Engine::AudioBackend> {
            std::string error;
            auto backend = Engine::OpenALBackend::OpenLoopback(
                kRate,
                [this](const float* s, int frames) {
                    // The samples arrive interleaved, left then right, so frame i occupies entries
                    // 2i and 2i + 1.
                    for (int i = 0; i < frames; ++i) out.left.push_back(s[2 * i]), out.right.push_back(s[2 * i + 1]);
                },
                error);
            // An ASSERT would not compile here, because it returns without a value and this lambda
            // has to return a backend.
            EXPECT_TRUE(backend) << error;
            return backend;
        });
        rt->AddSystem(audio.get());
        mixer = Engine::AudioMixer::CreateGameMixer();
    }
    void TearDown() override {
        rt.reset();
        // The render callback writes into `out`, which is declared last and so destroyed first.
        // Closing the audio system here makes sure that no callback can run after that.
        audio.reset();
    }
    void Seconds(double s) {
        for (int i = 0; i < int(std::lround(s * 60.0)); ++i) rt->StepFrame(1.0 / 60.0);
    }

    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Engine::AudioSystem> audio;
    std::shared_ptr<Engine::AudioMixer> mixer;
    Rendered out;
};

TEST_F(LoopbackTest, RendersTheFrameTimeAndObeysTheMixerGroups) {
    // Checked first, since the rest of the test has nothing to measure unless this device is the
    // one in use.
    ASSERT_EQ(audio->backend().name(), "OpenAL loopback");
    auto* s = Engine::GameObject::Create("Tone")->AddComponent<AudioSource>();
    s->SetClip(ToneClip(0.5f, 440.0f, kRate));
    s->outputAudioMixerGroup = mixer->FindGroup("SFX");
    s->Play();
    Seconds(1.0);
    // A frame is 44100 / 60 = 735 samples per channel, so 60 frames make 44100.
    EXPECT_NEAR(double(out.left.size()), kRate, 2.0) << "one second of frames renders one second of audio";
    // The tone, then silence after its half second.
    Rendered tone{{out.left.begin(), out.left.begin() + kRate * 4 / 10}, {out.right.begin(), out.right.begin() + kRate * 4 / 10}};
    EXPECT_GT(tone.Rms(), 0.05);
    // The tone is measured over the first 0.4 seconds and the silence from 0.6 on. The gap on
    // either side of its end at 0.5 leaves room for a start that comes up to one frame late.
    EXPECT_LT(out.Rms(size_t(kRate) * 6 / 10), 1e-4);
    EXPECT_FALSE(s->isPlaying());

    for (const char* param : {"SFXVolume", "MusicVolume"}) {
        SCOPED_TRACE(param);
        // Both groups go back to 0 dB before one is muted, or the mute from the first round would
        // carry over into the second.
        mixer->SetFloat("SFXVolume", 0.0f);
        mixer->SetFloat("MusicVolume", 0.0f);
        mixer->SetFloat(param, -80.0f);
        // Drops what was recorded before, so the level measured below belongs to this round alone.
        // The 0.3 seconds stay within the half second clip.
        out = {};
        s->Play();
        Seconds(0.3);
        const bool muted = std::string(param) == "SFXVolume";
        if (muted)
            EXPECT_LT(out.Rms(), 1e-5) << "-80 dB is silence";
        else
            EXPECT_GT(out.Rms(), 0.05) << "the music group does not touch effects";
    }
}

TEST_F(LoopbackTest, StreamsAWavFileWithoutLoadingItAndLoopsIt) {
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("vx-stream-" + std::to_string(::getpid()) + ".wav");
    auto tone = ToneClip(1.0f, 220.0f, kRate);
    ASSERT_TRUE(Engine::WriteWavFile(path, tone->samples().data(), tone->frames(), 1, kRate));
    std::string error;
    auto clip = Engine::AudioClip::OpenStream(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->streamed());
    // A streamed clip holds no samples in memory, yet it must know its length, which the looping
    // below relies on.
    EXPECT_TRUE(clip->samples().empty());
    EXPECT_NEAR(clip->length(), 1.0f, 1e-3);

    auto* s = Engine::GameObject::Create("Music")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->loop = true;
    s->Play();
    Seconds(2.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5, 0.05) << "round the loop twice and half again";
    // Frame 66150 is 1.5 seconds in, so this part lies wholly after the first pass. A stream that
    // ran dry at its end would be silent here.
    EXPECT_GT(out.Rms(size_t(kRate) * 3 / 2), 0.05) << "still sounding on the second time round";
    // Unlooped, it ends after the pass that is queued ahead.
    s->loop = false;
    // Half a pass is left and at most one more is queued, 1.5 seconds together, so two seconds are
    // enough for it to end.
    Seconds(2.0);
    EXPECT_FALSE(s->isPlaying());
    std::filesystem::remove(path);
}

// A clip from a file holds no samples at rest: OpenAL takes its own copy when the clip first
// plays, and a later reader (a second output, a test) gets the file's samples again.
TEST_F(LoopbackTest, AFileClipLendsItsSamplesToTheOutputAndReadsThemAgainOnDemand) {
    const auto path = std::filesystem::temp_directory_path() / ("vx-lent-" + std::to_string(::getpid()) + ".wav");
    auto tone = ToneClip(0.5f, 330.0f, kRate);
    // A copy, taken before any samples are released, so the comparisons below do not depend on
    // what the clips still hold.
    const std::vector<int16_t> expected = tone->samples();
    ASSERT_TRUE(Engine::WriteWavFile(path, expected.data(), tone->frames(), 1, kRate));
    std::string error;
    auto clip = Engine::AudioClip::Load(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3);

    auto* s = Engine::GameObject::Create("Tone")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();
    Seconds(0.3);
    EXPECT_GT(out.Rms(), 0.05) << "the clip sounds from OpenAL's copy";
    // Asking for the samples loads them back into the clip. That is why they are released again
    // before the second play, which must do without them.
    EXPECT_EQ(clip->samples(), expected) << "read again from the file";
    clip->ReleaseSamples();
    out = {};
    s->Play();
    Seconds(0.3);
    EXPECT_GT(out.Rms(), 0.05) << "and plays again from the buffer OpenAL keeps";

    // A clip made from samples has no file to go back to: it keeps them.
    tone->ReleaseSamples();
    // Releasing has no effect on this clip. Dropping the samples would lose them for good.
    EXPECT_EQ(tone->samples(), expected);
    // A file that has gone leaves the clip silent, the length as it was.
    clip->ReleaseSamples();
    std::filesystem::remove(path);
    // The result has as many zeros as there were samples, so a reader that goes by the clip's
    // length stays within bounds. The release has to come before the file is removed, or the
    // samples would still be held.
    EXPECT_EQ(clip->samples(), std::vector<int16_t>(expected.size(), 0));
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3);
}

// ---- bad clips and lost outputs ---------------------------------------------------------------

TEST(AudioClipTest, UnreadableFilesAreReportedAndGiveNoClip) {
    const auto dir = std::filesystem::temp_directory_path() / ("vx-badclips-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Both garbage files begin with the right marker for their format, so a check of the first
    // bytes alone would let them through. Each temporary stream closes at the end of its
    // statement, so the files are complete before they are loaded.
    std::ofstream(dir / "garbage.wav") << "RIFF....WAVEnot really";
    std::ofstream(dir / "garbage.ogg") << "OggS but nothing more";
    std::ofstream(dir / "empty.wav");
    for (const char* name : {"missing.wav", "garbage.wav", "garbage.ogg", "empty.wav", "missing.ogg"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(Engine::AudioClip::Load(dir / name, error), nullptr);
        EXPECT_FALSE(error.empty());
        // Without this the message left by Load would satisfy the check on OpenStream.
        error.clear();
        EXPECT_EQ(Engine::AudioClip::OpenStream(dir / name, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(AudioClipTest, WavRoundTripKeepsTheSamples) {
    const auto path = std::filesystem::temp_directory_path() / ("vx-roundtrip-" + std::to_string(::getpid()) + ".wav");
    // Four frames of two channels. The values include both ends of the 16-bit range, where a
    // conversion that scales or clips would show.
    const std::vector<int16_t> stereo = {0, 1, -1, 32767, -32768, 1234, 5, -6};
    ASSERT_TRUE(Engine::WriteWavFile(path, stereo.data(), 4, 2, 32000));
    std::string error;
    auto clip = Engine::AudioClip::Load(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    // A rate other than the 44100 used in the loopback tests shows that it is read from the file.
    EXPECT_EQ(clip->frequency(), 32000);
    EXPECT_EQ(clip->samples(), stereo);
    std::filesystem::remove(path);
}

TEST(AudioSourceTest, WithoutAClipPlayStaysSilentAndStopped) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    auto* s = Engine::GameObject::Create("Source")->AddComponent<AudioSource>();
    // With nothing to play the source must not enter the playing state, as no clip end would ever
    // take it out again.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

// An output we can unplug.
class UnpluggableBackend final : public Engine::AudioBackend {
public:
    // The flag belongs to the test and is shared through the pointer, so every backend made by the
    // factory sees the same plug. It must outlive them all.
    explicit UnpluggableBackend(bool* plugged) : plugged_(plugged) {}
    std::string_view name() const override { return "unpluggable"; }
    bool Connected() const override { return *plugged_; }
    uint32_t CreateVoice() override { return inner_.CreateVoice(); }
    void DestroyVoice(uint32_t v) override { inner_.DestroyVoice(v); }
    void Start(uint32_t v, const Engine::AudioClipPtr& c, double o, const Engine::VoiceParams& p) override {
        // Counted before the call is passed on, so a test can see how often a voice was started on
        // this output and from which position.
        ++starts;
        lastStartOffset = o;
        inner_.Start(v, c, o, p);
    }
    void Stop(uint32_t v) override { inner_.Stop(v); }
    void Pause(uint32_t v) override { inner_.Pause(v); }
    void Resume(uint32_t v) override { inner_.Resume(v); }
    void SetParams(uint32_t v, const Engine::VoiceParams& p) override { inner_.SetParams(v, p); }
    // While unplugged it reports the voice as not playing, whatever the inner backend says. The
    // audio system has to tell this apart from a clip that has ended.
    bool Query(uint32_t v, double& o) override { return *plugged_ && inner_.Query(v, o); }
    void Advance(double s) override { inner_.Advance(s); }
    void SetPaused(bool p) override { inner_.SetPaused(p); }
    int starts = 0;
    double lastStartOffset = -1.0;

private:
    bool* plugged_;
    Engine::NullAudioBackend inner_;
};

TEST(AudioOutputTest, ALostOutputIsReopenedAndPlaybackCarriesOn) {
    Engine::VirtualClock clock;
    auto rt = std::make_unique<Engine::Runtime>(clock);
    bool plugged = true;
    // The audio system owns the backends. This pointer follows the newest one, as an earlier one
    // may be gone once it is replaced.
    UnpluggableBackend* latest = nullptr;
    int opened = 0;
    Engine::AudioSystem audio([&] {
        auto b = std::make_unique<UnpluggableBackend>(&plugged);
        latest = b.get();
        ++opened;
        return b;
    });
    rt->AddSystem(&audio);
    auto* music = Engine::GameObject::Create("Music")->AddComponent<AudioSource>();
    music->SetClip(ToneClip(10.0f));
    music->Play();
    // A second of playing puts the position near 1.0, far enough from 0 to tell carrying on from
    // starting over.
    rt->RunFrames(60);
    plugged = false;  // the headset is pulled out: the output reports nothing playing
    rt->RunFrames(2);
    plugged = true;   // a new default output is there to open
    rt->RunFrames(60);
    EXPECT_GE(audio.reopenCount(), 1);
    // The factory runs once for the first output and once for each reopening.
    EXPECT_EQ(opened, 1 + audio.reopenCount());
    EXPECT_TRUE(music->isPlaying()) << "the music goes on on the new output";
    // The counter belongs to the newest backend alone, so the single start is the one that moved
    // the music over.
    EXPECT_EQ(latest->starts, 1);
    EXPECT_GT(latest->lastStartOffset, 0.9) << "from where it was, not from the top";
    // Locals are destroyed in reverse order, which would take the audio system away before the
    // runtime that points to it, so the runtime is ended here.
    rt.reset();
}

TEST(AudioOutputTest, LosingFocusHoldsTheOutput) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    // No factory function is supplied, and the system still has an output that keeps time, which
    // is all that this test needs.
    Engine::AudioSystem audio(Engine::AudioSystem::BackendFactory{});
    rt.AddSystem(&audio);
    auto* s = Engine::GameObject::Create("Tone")->AddComponent<AudioSource>();
    s->SetClip(ToneClip(5.0f));
    s->Play();
    rt.RunFrames(30);
    rt.BroadcastApplicationFocus(false);
    // These 60 frames would add a full second if the output ran on, and the position would read
    // 1.5 instead of 0.5.
    rt.RunFrames(60);
    EXPECT_NEAR(s->time(), 0.5, 0.02) << "held while in the background";
    rt.BroadcastApplicationFocus(true);
    rt.RunFrames(30);
    // The 30 frames before the loss of focus and the 30 after its return add up to one second. The
    // held time is neither counted nor caught up.
    EXPECT_NEAR(s->time(), 1.0, 0.02);
}

}  // namespace
