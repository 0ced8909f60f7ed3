// Car sounds in a race on the virtual clock: the engine's pitch formula, its fades with the
// race state for the player and the bots, and the sound switch.

#include "audio/SoundManager.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/DrivingTracks.h"
#include "support/TestClips.h"

namespace {

using TorvaneArcadeRacing::Gameplay::Player::CarSoundsHandler;
using TorvaneArcadeRacing::Singletons::SoundManager;

// Covers the engine's pitch formula by itself, then the sounds of cars on a straight track as the
// race state changes, and last the global sound switch. The formula is a static function and needs
// no scene, while the other tests load the track and advance virtual time. The player's sounds
// follow the race status and a bot's follow its own status, so the two can be in different states
// at once.
TEST(CarSoundsPitch, FactorFollowsThrottleSpeedSlideAndAir) {
    struct Case {
        float accel, speed, side;
        bool ground;
        float factor;
    };
    // The rows fit 0.5 × throttle + 0.5 × speed - 0.15 × slide, less another 0.15 in the air. For
    // example, full throttle and speed with half a slide give 1 - 0.075 = 0.925, and a slide in
    // the air with no drive gives -0.3.
    const Case cases[] = {
        {0, 0, 0, true, 0.0f},      {1, 1, 0, true, 1.0f},      {1, 0, 0, true, 0.5f},
        {0, 1, 0, true, 0.5f},      {1, 1, 0, false, 0.85f},    {1, 1, 1, true, 0.85f},
        {1, 1, 1, false, 0.7f},     {0, 0, 1, false, -0.3f},    {1, 1, 0.5f, true, 0.925f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CarSoundsHandler::PitchFactor(c.accel, c.speed, c.side, c.ground), c.factor, 1e-6)
            << c.accel << " " << c.speed << " " << c.side << " " << c.ground << " (not clamped)";
}

class CarSoundsTest : public VoltrixTests::RaceFixture {
protected:
    void SetUp() override {
        loadRaceScene = false;
        RaceFixture::SetUp();
        LoadTrackJson(VoltrixTests::DrivingTracks::Straight(), true);
        // Every car gets generated tones on all its sources before the first test step, bots
        // included, because the tests listen to both kinds.
        for (auto& c : session().playersSphereControllers) {
            CarSoundsHandler& s = sounds(*c.Get());
            s.engineSound->SetClip(VoltrixTests::ToneClip(1.0f));
            for (auto* src : {s.crashSound.Get(), s.landingSound.Get(), s.nitroSound.Get(), s.driftSound.Get(),
                              s.brakeSound.Get(), s.scrapeSound.Get()})
                src->SetClip(VoltrixTests::ToneClip(0.5f));
        }
    }
    CarSoundsHandler& sounds(SphereController& c) { return *c.carSoundsHandler.Get(); }
    Engine::AudioSource& engine(SphereController& c) { return *sounds(c).engineSound.Get(); }
};

TEST_F(CarSoundsTest, EngineFadesInWhileRacingAndOutWhenThePlayerCrashes) {
    SphereController& me = player();
    Seconds(0.5);
    EXPECT_FALSE(engine(me).isPlaying()) << "silent on the start line";
    EXPECT_FALSE(sounds(me).canPlay);

    StartRace();
    FingerDown();
    Seconds(0.25);
    EXPECT_TRUE(engine(me).isPlaying());
    EXPECT_TRUE(sounds(me).canPlay);
    EXPECT_NEAR(engine(me).volume, 0.25f, 0.03) << "one unit per second";
    // With the 0.25 s before it, this is far longer than the rise needs, so the volume must now
    // rest exactly on its maximum.
    Seconds(2.0);
    EXPECT_FLOAT_EQ(engine(me).volume, sounds(me).engineMaxVolume);

    // Steady driving: the pitch has eased onto low + (high − low) × factor.
    Seconds(2.0);
    const CarSoundsHandler& s = sounds(me);
    // Recomputed from the car's present inputs, so the pitch is compared with what the formula
    // asks for now. The bound on f below makes sure the car is really near the top of the range.
    const float f = CarSoundsHandler::PitchFactor(me.AccelInput, me.SpeedBasedMultiplier,
                                                  me.sideSpeedBasedMultiplier, me.PlayerOnGround);
    EXPECT_GT(f, 0.6f) << "full throttle at speed";
    EXPECT_NEAR(engine(me).pitch, s.engineLowSpeedPitch + (s.engineHighSpeedPitch - s.engineLowSpeedPitch) * f, 0.02);

    // A bot races on while the player is crashed.
    SphereController& bot = car(0);
    // This status is global, yet only the player's engine reacts: the bot's own status is left
    // unchanged until further down.
    GameplayManager::raceStatus = RaceStatus::Crashed;
    Seconds(0.2);
    EXPECT_FALSE(sounds(me).canPlay);
    EXPECT_NEAR(engine(me).volume, 0.3f, 0.03);
    EXPECT_TRUE(engine(me).isPlaying()) << "fading, not cut";
    // The crash sound is refused once the status is Crashed, so code that wants it heard has to
    // ask for it while the race status still allows sounds.
    sounds(me).PlayCrashSound();
    EXPECT_FALSE(sounds(me).crashSound->isPlaying()) << "one-shots only while racing";
    // At one unit per second the remaining 0.3 of volume is gone in 0.3 s, so the source should
    // have stopped by now.
    Seconds(0.5);
    EXPECT_FALSE(engine(me).isPlaying()) << "stopped once faded to nothing";
    EXPECT_TRUE(engine(bot).isPlaying());
    EXPECT_TRUE(sounds(bot).canPlay);

    bot.botStatus = RaceStatus::FinishLine;
    Seconds(1.0);
    EXPECT_FALSE(engine(bot).isPlaying()) << "a finished bot fades out";
}

TEST_F(CarSoundsTest, SoundOffKeepsNewSoundsSilentButAPlayingEngineFadesAsUsual) {
    SphereController& me = player();
    SoundManager* sm = SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
    StartRace();
    FingerDown();
    // The engine has to be running before the switch is turned off, because the test separates a
    // sound already playing from one that would start anew.
    Seconds(1.0);
    ASSERT_TRUE(engine(me).isPlaying());
    sm->ToggleSound(false, true);
    CarSoundsHandler& s = sounds(me);
    s.PlayCrashSound();
    s.PlayLandingSound();
    s.PlayNitroSound();
    s.PlayDriftSound(true);
    s.PlayBurnoutSound(true);
    s.PlayScrapeSound();
    for (auto* src : {s.crashSound.Get(), s.landingSound.Get(), s.nitroSound.Get(), s.driftSound.Get(),
                      s.brakeSound.Get(), s.scrapeSound.Get()})
        EXPECT_FALSE(src->isPlaying()) << src->name();
    EXPECT_TRUE(engine(me).isPlaying()) << "already running: the muted group silences it";
    // Leaving the race fades the engine out even with sound off. Going back to Race afterwards
    // would normally start it again, which the switch must now prevent.
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    Seconds(1.5);
    EXPECT_FALSE(engine(me).isPlaying());
    GameplayManager::raceStatus = RaceStatus::Race;
    Seconds(0.5);
    EXPECT_FALSE(engine(me).isPlaying()) << "does not start again with sound off";

    sm->ToggleSound(true, true);
    // Nothing asks for the engine here: it comes back by itself within 0.1 s because the race is
    // running and sound is on. One-shots need a new call.
    Seconds(0.1);
    EXPECT_TRUE(engine(me).isPlaying());
    s.PlayCrashSound();
    EXPECT_TRUE(s.crashSound->isPlaying());
    s.PlayDriftSound(true);
    s.PlayDriftSound(true);  // asked every frame: no restart
    EXPECT_TRUE(s.driftSound->isPlaying());
    // The drift sound is held on and off by its argument, and passing false stops it at once,
    // without a frame in between.
    s.PlayDriftSound(false);
    EXPECT_FALSE(s.driftSound->isPlaying());
}

}  // namespace
