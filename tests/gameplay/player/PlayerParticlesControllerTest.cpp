/*
 * Tests the car's particle and trail effects, from binding by name and on/off switches to speed
 * lines, sparks and the nitro flames. A test builds a car rig, calls the controller through the
 * rig's effects member and compares the outcome with the rig's own Particles and Trail lookups.
 * The ramp tests also depend on the static race status, because a flame ramping down ends sooner
 * while crashed. They set that status and run one frame of known length before they start the ramp
 * they measure.
 */
#include "gameplay/camera/CarRigFixture.h"

using namespace TorvaneArcadeRacing::Gameplay::Player;
using Engine::Vector3;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;

namespace {

class PlayerParticlesControllerTest : public VoltrixTests::CarRigFixture {
protected:
    // Gives the emission rate last set on the system, not the number of live particles, so a check
    // right after a call sees the new value without running a frame.
    static float Rate(const Engine::ParticleSystem* ps) { return ps->emission.rateOverTime.constant(); }
    // Frames of exactly 0.05 s, so ramp ends fall on frame boundaries.
    static constexpr double kStep = 0.05;
};

TEST_F(PlayerParticlesControllerTest, BindsByNameAndReadsTheAuthoredFlameRates) {
    VoltrixTests::CarRig player = BuildCar(false);
    const PlayerParticlesController& fx = *player.effects;
    EXPECT_EQ(player.Particles("Nitro1"), fx.nitro1Particle.Get());
    EXPECT_EQ(player.Particles("Nitro2"), fx.nitro2Particle.Get());
    EXPECT_EQ(player.Particles("TireSmokeRR"), fx.tireSmokeRR.Get());
    EXPECT_EQ(player.Particles("Jump_CarSpark"), fx.landSpark.Get());
    EXPECT_EQ(player.Trail("TireSkidRL"), fx.tireSkidRL.Get());
    EXPECT_EQ(player.Particles("HitEffectFire"), fx.crashFire.Get());
    EXPECT_EQ(player.Trail("TailTrailR"), fx.tailTrailR.Get());
    // These rates are the ones authored on the rig. They differ from each other and from the
    // default of 100, so a swapped or skipped read would show.
    EXPECT_EQ(120.0f, fx.nitro1EmissionRate);
    EXPECT_EQ(240.0f, fx.nitro2EmissionRate);
    // No speed-line systems were authored, so their rates keep the defaults.
    EXPECT_EQ(30.0f, fx.speedLinesEmissionRate);
    EXPECT_EQ(15.0f, fx.speedSmokeEmissionRate);

    // The player's car still stands in the scene with systems of the same names, so the bot's
    // bindings below must come from its own model.
    VoltrixTests::CarRig bot = BuildCar(true, {5.0f, 0.0f, 0.0f});
    const PlayerParticlesController& botFx = *bot.effects;
    EXPECT_FALSE(botFx.nitro1Particle);
    EXPECT_FALSE(botFx.tireSmokeRL);
    EXPECT_FALSE(botFx.tireSkidRL);
    EXPECT_FALSE(botFx.landSpark);
    // With no flame bound there is no rate to read, and the field keeps its default.
    EXPECT_EQ(100.0f, botFx.nitro1EmissionRate);
    EXPECT_EQ(bot.Particles("HitEffectFire"), botFx.crashFire.Get());
    EXPECT_EQ(bot.Particles("HitEffectSpark"), botFx.crashSpark.Get());
    EXPECT_EQ(bot.Particles("Car_Spark"), botFx.hitSpark.Get());
    EXPECT_EQ(bot.Trail("TailTrailL"), botFx.tailTrailL.Get());
}

TEST_F(PlayerParticlesControllerTest, LevelSwitchesFollowTheWantedState) {
    VoltrixTests::CarRig car = BuildCar(false);
    PlayerParticlesController& fx = *car.effects;
    Engine::ParticleSystem* smokeL = car.Particles("TireSmokeRL");
    Engine::ParticleSystem* smokeR = car.Particles("TireSmokeRR");
    Engine::ParticleSystem* fire = car.Particles("HitEffectFire");

    fx.SetTailLightTrail(true);
    fx.StartTireTrail(true);
    fx.PlayDriftSmoke(true, 0.3f);
    fx.PlayCrashEffect(true);
    EXPECT_TRUE(car.Trail("TailTrailL")->emitting && car.Trail("TailTrailR")->emitting);
    EXPECT_TRUE(car.Trail("TireSkidRL")->emitting && car.Trail("TireSkidRR")->emitting);
    EXPECT_TRUE(smokeL->isPlaying() && smokeR->isPlaying());
    EXPECT_TRUE(fire->isPlaying());

    // Asking again while on must not restart the smoke from empty.
    Frames(10);
    // No frame runs between this sample and the second call's check, so the counts must match
    // exactly; a restart would drop the count to zero.
    const int smokeParticles = smokeL->particleCount();
    ASSERT_GT(smokeParticles, 0);
    fx.PlayDriftSmoke(true, 1.0f);
    EXPECT_EQ(smokeParticles, smokeL->particleCount());

    fx.SetTailLightTrail(false);
    fx.StartTireTrail(false);
    fx.PlayDriftSmoke(false, 0.0f);
    fx.PlayCrashEffect(false);
    EXPECT_FALSE(car.Trail("TailTrailL")->emitting || car.Trail("TailTrailR")->emitting);
    EXPECT_FALSE(car.Trail("TireSkidRL")->emitting || car.Trail("TireSkidRR")->emitting);
    EXPECT_FALSE(smokeL->isPlaying() || smokeR->isPlaying());
    // Switching the smoke off also clears the particles already in the air, within the call
    // itself.
    EXPECT_EQ(0, smokeL->particleCount());
    EXPECT_FALSE(fire->isPlaying());
}

TEST_F(PlayerParticlesControllerTest, SpeedLinesScaleTheirRatesAndSwitchTheEffect) {
    VoltrixTests::CarRig car = BuildCar(false);
    PlayerParticlesController& fx = *car.effects;
    // Automatic play is turned off so that a playing system can only be the result of a controller
    // call.
    auto makeEffect = [&](const char* name, float rate) {
        Engine::GameObject* go = Engine::GameObject::CreateChild(car.follower->transform(), name);
        auto* ps = go->AddComponent<Engine::ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = rate;
        return ps;
    };
    fx.speedLineParticle = makeEffect("SpeedLineParticle", 5.0f);
    fx.speedLines = makeEffect("SpeedLines", 40.0f);
    fx.speedSmoke = makeEffect("SpeedSmoke", 10.0f);
    // Binding again after the systems are assigned is what copies their authored rates into the
    // controller; the rates kept from building the car were the defaults.
    fx.FindParticlesReference(*car.model, false);
    EXPECT_EQ(40.0f, fx.speedLinesEmissionRate);

    fx.ShowSpeedLines(0.5f, true);
    EXPECT_EQ(20.0f, Rate(fx.speedLines.Get()));
    EXPECT_EQ(5.0f, Rate(fx.speedSmoke.Get()));
    EXPECT_TRUE(fx.speedLineParticle->isPlaying());
    // The scale applies to the stored authored rate, not the current one: 0.25 of 40 gives 10,
    // whereas scaling the 20 left by the previous call would give 5.
    fx.ShowSpeedLines(0.25f, false);
    EXPECT_EQ(10.0f, Rate(fx.speedLines.Get()));
    EXPECT_FALSE(fx.speedLineParticle->isPlaying());
}

TEST_F(PlayerParticlesControllerTest, ScrapeSparksStayMountedAndCrashSparksGoToTheContact) {
    VoltrixTests::CarRig car = BuildCar(false, {0.0f, 0.0f, 10.0f});
    PlayerParticlesController& fx = *car.effects;
    Engine::ParticleSystem* scrape = car.Particles("Car_Spark");
    Engine::ParticleSystem* crash = car.Particles("HitEffectSpark");
    // Taken before any spark plays, to prove later that the scrape system was never moved to a
    // contact point.
    const Vector3 mount = scrape->transform().position();

    // The flag picks the system: false plays the crash sparks at the given point, true plays the
    // scrape sparks where they are mounted and leaves the point unused.
    fx.PlaySpark({3.0f, 1.0f, 12.0f}, false);
    EXPECT_TRUE(crash->isPlaying());
    EXPECT_FALSE(scrape->isPlaying());
    EXPECT_EQ(Vector3(3.0f, 1.0f, 12.0f), crash->transform().position());

    fx.PlaySpark({-2.0f, 0.5f, 9.0f}, true);
    EXPECT_TRUE(scrape->isPlaying());
    EXPECT_FALSE(crash->isPlaying());  // a new spark cuts the previous one
    EXPECT_EQ(mount, scrape->transform().position());

    fx.PlayLandingSpark();
    EXPECT_TRUE(car.Particles("Jump_CarSpark")->isPlaying());
    VoltrixTests::CarRig bot = BuildCar(true, {5.0f, 0.0f, 0.0f});
    bot.effects->PlayLandingSpark();  // bots have none: nothing to play, nothing to fail
    bot.effects->SetNitro(true);
    // Leaves time for a ramp to run out; a nitro request on a car without flames must not leave
    // one running.
    Frames(45);
    EXPECT_FALSE(bot.effects->IsNitroRampRunning());
}

// ---- the nitro ramp -----------------------------------------------------------------------

struct RampCase {
    const char* name;
    bool startOn;  // the flames are at full strength first
    // Race status in force when the measured ramp starts, which includes the up case.
    RaceStatus statusWhenOff;
    // Seconds from the first step to the target rate.
    double duration;
};

TEST_F(PlayerParticlesControllerTest, NitroRampsLinearlyOverItsDuration) {
    const RampCase cases[] = {
        {"up", false, RaceStatus::Race, 0.65},
        {"down", true, RaceStatus::Race, 1.0},
        {"down while crashed", true, RaceStatus::Crashed, 0.2},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.name);
        VoltrixTests::CarRig car = BuildCar(false);
        PlayerParticlesController& fx = *car.effects;
        Engine::ParticleSystem* flame1 = car.Particles("Nitro1");
        Engine::ParticleSystem* flame2 = car.Particles("Nitro2");
        // The status is static, so a crash set by an earlier case would otherwise still apply
        // during this warm-up.
        GameplayManager::raceStatus = RaceStatus::Race;
        if (c.startOn) {
            fx.SetNitro(true);
            // Twenty frames of 0.05 s make 1.0 s, well past the 0.65 s an up ramp needs, so the
            // down cases begin at the full rate.
            Frames(20, kStep);
        }
        GameplayManager::raceStatus = c.statusWhenOff;
        Frame(kStep);  // the ramp's first step uses this frame's time
        fx.SetNitro(!c.startOn);
        const float from1 = c.startOn ? 120.0f : 0.0f, to1 = c.startOn ? 0.0f : 120.0f;
        const float from2 = c.startOn ? 240.0f : 0.0f, to2 = c.startOn ? 0.0f : 240.0f;
        // The flames play from the first step in both directions; a down ramp stops them only when
        // it ends.
        EXPECT_TRUE(flame1->isPlaying());
        // SetNitro takes the first step within the call, so one frame's time has already gone.
        // Going up, nitro 1 stands at 120 * 0.05 / 0.65, about 9.2, before another frame runs.
        double elapsed = kStep;
        // The small margin absorbs rounding from adding 0.05 repeatedly, which could otherwise let
        // the loop run once more at the end point.
        while (elapsed < c.duration - 1e-6) {
            const float t = float(elapsed / c.duration);
            EXPECT_NEAR(from1 + t * (to1 - from1), Rate(flame1), 1e-3f) << "at " << elapsed;
            EXPECT_NEAR(from2 + t * (to2 - from2), Rate(flame2), 1e-3f) << "at " << elapsed;
            EXPECT_TRUE(fx.IsNitroRampRunning());
            Frame(kStep);
            elapsed += kStep;
        }
        EXPECT_NEAR(to1, Rate(flame1), 1e-3f);
        Frame(kStep);  // the frame that starts at the end finishes the ramp
        EXPECT_FALSE(fx.IsNitroRampRunning());
        // An exact comparison, because the finishing step must leave the target rate itself and
        // not a value close to it.
        EXPECT_EQ(to2, Rate(flame2));
        EXPECT_EQ(!c.startOn, flame1->isPlaying());
        EXPECT_EQ(!c.startOn, flame2->isPlaying());
        // The car is removed and a frame run before the next case builds its own.
        Engine::Destroy(car.root);
        Frame();
    }
}

TEST_F(PlayerParticlesControllerTest, ANewRampCancelsTheRunningOneAndADownRampStartsFromFull) {
    VoltrixTests::CarRig car = BuildCar(false);
    PlayerParticlesController& fx = *car.effects;
    Engine::ParticleSystem* flame1 = car.Particles("Nitro1");
    GameplayManager::raceStatus = RaceStatus::Race;
    Frame(kStep);
    fx.SetNitro(true);
    // With the step taken inside SetNitro this makes five steps, 0.25 s of 0.65 s, so the rate is
    // near 46.
    Frames(4, kStep);  // part-way up
    ASSERT_LT(Rate(flame1), 120.0f);
    Frame(kStep);
    fx.SetNitro(false);
    // The down ramp starts from the authored 120 and not from the roughly 55 reached so far: its
    // first step of 0.05 s gives 114.
    EXPECT_NEAR(120.0f * (1.0f - 0.05f), Rate(flame1), 1e-3f);
    // Had the up ramp survived, it would have pushed the rate back to full by now.
    Frames(12, kStep);
    EXPECT_NEAR(120.0f * (1.0f - 0.65f), Rate(flame1), 1e-3f);
    // Twenty-one steps in all: the twentieth reaches 1.0 s and the next one finishes the ramp and
    // stops the flame.
    Frames(8, kStep);
    EXPECT_EQ(0.0f, Rate(flame1));
    EXPECT_FALSE(flame1->isPlaying());
}

}  // namespace
