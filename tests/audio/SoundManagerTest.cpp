// The sound manager on the virtual clock with the null output: switches and their saved
// settings, the per-theme playlist, the repeat loop, the pools, suspend and resume.

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/Prefs.h"
#include "support/TestClips.h"

#include <filesystem>
#include <unistd.h>

namespace {

using Engine::AudioSource;
using TorvaneArcadeRacing::Singletons::InteractableSoundType;
using TorvaneArcadeRacing::Singletons::SoundManager;
using TorvaneArcadeRacing::Singletons::UISoundType;
using VoltrixTests::ToneClip;

// The process id in the name keeps test processes that run side by side from sharing a settings
// file. Within one process the path is the same on each call, so a second run in a test finds what
// the first one saved.
std::filesystem::path PrefsFile() {
    return std::filesystem::temp_directory_path() / ("vx-sound-test-" + std::to_string(::getpid()) + ".json");
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A file left behind by an earlier process with the same id must go before Prefs is
        // pointed at the path, or the test would not begin as a fresh player. Start comes last
        // because the manager knows its sound switch from creation.
        std::filesystem::remove(PrefsFile());
        Engine::Prefs::UseFile(PrefsFile());
        Start();
    }
    void TearDown() override {
        Stop();
        Engine::Prefs::Reset();
        std::filesystem::remove(PrefsFile());
    }
    // A fresh run of the game (the settings file stays).
    void Start() {
        // The clock, the tracks and the theme are members that outlive a run, so a second Start
        // goes on at the virtual time the first one reached. Stop does not clear sm, which must
        // not be used again until it is set here.
        rt = std::make_unique<Engine::Runtime>(clock);
        audio = Engine::AudioSystem::CreateNull();
        rt->AddSystem(audio.get());
        Engine::GameObject* go = Engine::GameObject::Create("SoundManager");
        Engine::GameObject* music = Engine::GameObject::CreateChild(go->transform(), "BGM");
        sm = go->AddComponent<SoundManager>();
        sm->audioMixer = Engine::AudioMixer::CreateGameMixer();
        sm->bgmSound = music->AddComponent<AudioSource>();
        // Theme 0 has two tracks, theme 1 one, theme 2 three.
        sm->bgmClips = {{{tracks[0], tracks[1]}}, {{tracks[2]}}, {{tracks[3], tracks[4], tracks[5]}}};
        // The pool sizes matter to the tests: with four interface sources the fifth sound wraps
        // round to source 0, and with three impact sources the fourth one does.
        for (int i = 0; i < 4; ++i)
            sm->uiSounds.push_back(Engine::GameObject::CreateChild(go->transform(), "UI")->AddComponent<AudioSource>());
        for (int i = 0; i < 3; ++i)
            sm->interactablesSounds.push_back(
                Engine::GameObject::CreateChild(go->transform(), "Hit")->AddComponent<AudioSource>());
        // Only the result sound is long: after 2 s the 1 s sounds have run out and it still has 4
        // s to go, which the suspend test relies on.
        for (int i = 0; i < TorvaneArcadeRacing::Singletons::kUISoundTypeCount; ++i)
            sm->soundsUI.push_back(ToneClip(i == int(UISoundType::ResultScreen) ? 6.0f : 1.0f, 300.0f + 50 * i));
        sm->equipSoundsUI = {ToneClip(0.5f), ToneClip(0.5f)};
        for (int i = 0; i < TorvaneArcadeRacing::Singletons::kInteractableSoundTypeCount; ++i)
            sm->interactablesHitSounds.push_back(ToneClip(0.5f));
        // The lambda reads the member at each call, so a test changes the theme by assigning it,
        // with no need to build a new manager.
        sm->currentThemeIndex = [this] { return theme; };
        rt->RunFrames(1);
    }
    // The runtime was given a bare pointer to the audio system, so it has to go first. Left to the
    // destructor the order would be the opposite, since members are destroyed in reverse order of
    // declaration.
    void Stop() {
        rt.reset();
        audio.reset();
    }
    // Time is stepped in whole frames at 60 a second, rounded to the nearest: 0.05 s is 3 frames
    // and 4.5 s is 270.
    void Seconds(double s) { rt->RunFrames(int(std::lround(s * 60.0))); }
    AudioSource& bgm() { return *sm->bgmSound.Get(); }
    float Db(const char* p) {
        // Starts at a level that none of the tests expects, so a parameter the mixer does not know
        // cannot pass for 0 or -80 dB.
        float db = 1.0f;
        EXPECT_TRUE(sm->audioMixer->GetFloat(p, db));
        return db;
    }
    int PlayingPoolSources() {
        int n = 0;
        for (auto& s : sm->uiSounds) n += s->isPlaying();
        return n;
    }

    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Engine::AudioSystem> audio;
    SoundManager* sm = nullptr;
    int theme = 0;
    // The only short track is the one theme 0 plays first, which lets the repeat test reach its
    // end quickly. The 20 s ones are still playing when the other tests look at them.
    std::vector<Engine::AudioClipPtr> tracks{ToneClip(20.0f, 200, 8000, "t0a"), ToneClip(3.0f, 210, 8000, "t0b"),
                                             ToneClip(20.0f, 220, 8000, "t1"),  ToneClip(20.0f, 230, 8000, "t2a"),
                                             ToneClip(20.0f, 240, 8000, "t2b"), ToneClip(20.0f, 250, 8000, "t2c")};
};

TEST_F(SoundManagerTest, FreshPlayerHearsMusicAndEffectsAtZeroDecibels) {
    sm->Initialize();
    EXPECT_TRUE(sm->isMusicOn);
    EXPECT_TRUE(sm->isSoundOn);
    EXPECT_EQ(Db("MusicVolume"), 0.0f);
    EXPECT_EQ(Db("SFXVolume"), 0.0f);
    EXPECT_TRUE(bgm().isPlaying());
    // The fallback of -1 tells a saved 1 from a key that was never written.
    EXPECT_EQ(Engine::Prefs::GetInt("MusicOn", -1), 1);
    EXPECT_EQ(Engine::Prefs::GetInt("SoundOn", -1), 1);
}

TEST_F(SoundManagerTest, SwitchesSilenceAtMinusEightyAndAreRememberedAcrossRuns) {
    sm->Initialize();
    sm->ToggleSound(false, true);
    EXPECT_EQ(Db("SFXVolume"), -80.0f);
    sm->PlayUISound(UISoundType::Button);
    sm->PlayEquipSound(0);
    sm->PlayInteractableSound(InteractableSoundType::Wood, {1, 2, 3}, 1.0f);
    EXPECT_EQ(PlayingPoolSources(), 0) << "no new interface sound with sound off";
    for (auto& s : sm->interactablesSounds) EXPECT_FALSE(s->isPlaying()) << "no new impact sound";
    EXPECT_TRUE(bgm().isPlaying()) << "the effects switch leaves the music alone";

    sm->ToggleMusic(false, true);
    EXPECT_EQ(Db("MusicVolume"), -80.0f);
    EXPECT_FALSE(bgm().isPlaying());
    // One round of this track is 3 s of music and 5 s of pause, so a loop that was still alive
    // would have restarted it several times in 30 s.
    Seconds(30.0);
    EXPECT_FALSE(bgm().isPlaying()) << "the repeat loop is gone with the music";

    // Nothing but the settings file carries the switches over: the manager, its sources and its
    // mixer are all built anew.
    Stop();
    Start();
    EXPECT_FALSE(sm->isSoundOn) << "known from creation";
    sm->Initialize();
    EXPECT_FALSE(sm->isMusicOn);
    EXPECT_FALSE(sm->isSoundOn);
    EXPECT_FALSE(bgm().isPlaying());
    EXPECT_EQ(Db("MusicVolume"), -80.0f);
    EXPECT_EQ(Db("SFXVolume"), -80.0f);

    sm->ToggleMusic(true, true);
    EXPECT_TRUE(bgm().isPlaying());
    // No frame has run since the switch, so the position can be compared exactly.
    EXPECT_EQ(bgm().time(), 0.0f) << "switching music on starts the track from the top";
    sm->ToggleSound(true, true);
    sm->PlayUISound(UISoundType::Toggle);
    EXPECT_EQ(PlayingPoolSources(), 1);
}

TEST_F(SoundManagerTest, PlaylistMovesOnOncePerStartAndSavesItsIndexes) {
    struct Step {
        int theme;
        const char* clip;
        const char* saved;
    };
    // The first choice for a theme is its second track; a one-track theme stays on 0.
    const Step steps[] = {{0, "t0b", "1,0,0"}, {0, "t0a", "0,0,0"}, {2, "t2b", "0,0,1"},
                          {1, "t1", "0,0,1"},  {2, "t2c", "0,0,2"}, {2, "t2a", "0,0,0"}};
    // All steps use the same manager, and each Initialize counts as one start. Theme 2 goes from 0
    // to 1, keeps that while theme 1 plays, then goes to 2 and wraps to 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clip);
        theme = s.theme;
        sm->Initialize();
        ASSERT_TRUE(bgm().clip());
        EXPECT_EQ(bgm().clip()->name(), s.clip);
        EXPECT_TRUE(bgm().isPlaying());
        EXPECT_EQ(Engine::Prefs::GetString("BGClipIndexes"), s.saved);
    }
}

TEST_F(SoundManagerTest, ShortOrUnreadableSavedIndexesAreRepaired) {
    for (const char* saved : {"1", "garbage", "1,,2", ""}) {
        SCOPED_TRACE(saved);
        Engine::Prefs::SetString("BGClipIndexes", saved);
        theme = 2;
        sm->SwitchBGMSound();
        const std::string now = Engine::Prefs::GetString("BGClipIndexes");
        // Two commas mean three entries, one for each theme, and theme 2's entry comes last. In
        // "1,,2" that entry is a usable 2, which would have moved on to 0; the expected 1 shows
        // that it is not kept after a broken neighbour.
        EXPECT_EQ(std::count(now.begin(), now.end(), ','), 2) << now;
        EXPECT_EQ(now.back(), '1') << now;
    }
}

TEST_F(SoundManagerTest, TrackRepeatsAfterAFiveSecondPauseAndIsNeverStartedTwice) {
    theme = 0;
    sm->Initialize();  // theme 0's 3-second track
    Seconds(1.0);
    sm->PlayBGMSound(true, true);
    EXPECT_NEAR(bgm().time(), 1.0, 0.05) << "a play request while it plays does nothing";
    Seconds(2.5);
    EXPECT_FALSE(bgm().isPlaying());
    // Now 1.0 + 2.5 + 4.5 = 8.0 s after the start, which is 3 s of track and 5 s of pause: the
    // check falls at the very end of the pause, before the restart.
    Seconds(4.5);
    EXPECT_FALSE(bgm().isPlaying()) << "still in the pause";
    Seconds(1.0);
    EXPECT_TRUE(bgm().isPlaying());
    EXPECT_LT(bgm().time(), 1.0f) << "from the top";
}

TEST_F(SoundManagerTest, FifthSoundInAPoolOfFourCutsTheOldest) {
    const UISoundType order[] = {UISoundType::Button, UISoundType::Toggle, UISoundType::Swoosh, UISoundType::Buy,
                                 UISoundType::CarUpgrade};
    // No frame runs between the calls, so no sound can end and free its source. The first four
    // fill sources 0 to 3, the fifth takes source 0, and the index is left at 1, the next to be
    // used.
    for (UISoundType t : order) sm->PlayUISound(t);
    EXPECT_EQ(PlayingPoolSources(), 4);
    EXPECT_EQ(sm->uiSounds[0]->clip(), sm->soundsUI[int(UISoundType::CarUpgrade)]);
    EXPECT_EQ(sm->uiSounds[0]->time(), 0.0f);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(sm->uiSounds[size_t(i)]->clip(), sm->soundsUI[size_t(int(order[i]))]);
    EXPECT_EQ(sm->currentSourceIndex, 1);

    sm->StopUISound(UISoundType::Swoosh);
    EXPECT_FALSE(sm->uiSounds[2]->isPlaying());
    EXPECT_EQ(PlayingPoolSources(), 3);

    // The x position numbers the impacts and only the last has a blend of 0.9, so source 0 must
    // show both values of the fourth call.
    for (int i = 0; i < 4; ++i)
        sm->PlayInteractableSound(InteractableSoundType::Metal, {float(i), 0, 0}, i == 3 ? 0.9f : 1.0f);
    AudioSource& wrapped = *sm->interactablesSounds[0].Get();
    EXPECT_EQ(wrapped.transform().position().x, 3.0f) << "the fourth impact in a pool of three moves the first";
    EXPECT_FLOAT_EQ(wrapped.spatialBlend, 0.9f);
    sm->StopInteractableSound(InteractableSoundType::Metal);
    for (auto& s : sm->interactablesSounds) EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundManagerTest, MusicAndResultSoundResumeWhereTheyStoppedAfterTheBackground) {
    theme = 1;
    sm->Initialize();
    sm->PlayUISound(UISoundType::Button);
    sm->PlayUISound(UISoundType::ResultScreen);  // on pool source 1
    Seconds(2.0);
    rt->BroadcastApplicationFocus(false);
    rt->BroadcastApplicationPause(true);  // a second event while suspended changes nothing
    EXPECT_TRUE(sm->lostFocus);
    EXPECT_FALSE(bgm().isPlaying());
    EXPECT_FALSE(sm->uiSounds[1]->isPlaying());
    EXPECT_EQ(sm->resultPlayingIndex, 1);
    // Taken at the first event. Had the second one saved the positions again, it would have read
    // them from sources that were already stopped.
    EXPECT_NEAR(sm->bgmPlaybackTime, 2.0, 0.05);
    EXPECT_NEAR(sm->resultPlaybackTime, 2.0, 0.05);
    Seconds(10.0);

    rt->BroadcastApplicationPause(false);
    rt->BroadcastApplicationFocus(true);
    Seconds(0.05);
    EXPECT_FALSE(bgm().isPlaying()) << "resumes 0.1 s after focus is back";
    // Three frames and then six make 0.15 s since focus came back, past the 0.1 s delay. The
    // tolerance below covers the few frames played since then.
    Seconds(0.1);
    EXPECT_FALSE(sm->lostFocus);
    EXPECT_TRUE(bgm().isPlaying());
    EXPECT_NEAR(bgm().time(), 2.0, 0.1);
    EXPECT_TRUE(sm->uiSounds[1]->isPlaying());
    EXPECT_NEAR(sm->uiSounds[1]->time(), 2.0, 0.1);
    EXPECT_EQ(sm->resultPlayingIndex, -1);
}

TEST_F(SoundManagerTest, ResumeNearTheEndStartsATenthBeforeIt) {
    theme = 1;
    sm->Initialize();
    // A play request does nothing while the track plays, so it is stopped before each try. The
    // track lasts 20 s: a saved 500 is cut to 19.9 and a saved -3 is raised to 0.
    sm->StopBGMSound();
    sm->bgmPlaybackTime = 500.0f;
    sm->PlayBGMSound(false, false);
    EXPECT_NEAR(bgm().time(), 19.9, 1e-3);
    sm->StopBGMSound();
    sm->bgmPlaybackTime = -3.0f;
    sm->PlayBGMSound(false, false);
    EXPECT_EQ(bgm().time(), 0.0f);
}

TEST_F(SoundManagerTest, MissingClipsLeaveTheGameSilentNotBroken) {
    // The list keeps its length, so a lookup by sound type finds a null clip and not the end of
    // the list.
    sm->soundsUI.assign(sm->soundsUI.size(), nullptr);
    sm->bgmClips = {{}, {}, {}};
    sm->bgmSound->SetClip(nullptr);
    sm->Initialize();
    sm->PlayUISound(UISoundType::Buy);
    sm->PlayEquipSound(42);
    sm->StopUISound(UISoundType::Buy);
    // Longer than the 5 s pause of the repeat loop, so a restart without a clip would have had its
    // chance.
    Seconds(6.0);
    EXPECT_FALSE(bgm().isPlaying());
    EXPECT_EQ(PlayingPoolSources(), 0);
}

}  // namespace
