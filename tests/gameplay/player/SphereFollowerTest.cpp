/*
 * Checks how a car's visible body follows its physics sphere and which effects go with it. The
 * first two tests feed tables of values straight into the follower's calculations. The others
 * build whole cars, write inputs into the controller, the sphere or the session, step frames, and
 * read back transforms, trails and particles. Race status is static and shared by all cars, so a
 * test sets it before the frame that depends on it, while a bot also carries a status of its own.
 */
#include "gameplay/camera/CarRigFixture.h"

#include "graphics/GraphicSettingManager.h"

#include <cmath>

using namespace TorvaneArcadeRacing::Gameplay::Player;
using Engine::Vector3;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::GraphicSettingManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
namespace Math = Engine::Math;

namespace {

class SphereFollowerTest : public VoltrixTests::CarRigFixture {
protected:
    // Measuring the angle from zero gives a signed yaw, so a body turned slightly left reads as a
    // small negative number instead of something near 360, and the tolerances around zero work on
    // both sides.
    static float Yaw(const Engine::Transform& t) { return Math::DeltaAngle(0.0f, t.localEulerAngles().y); }
};

// ---- the effect switches ------------------------------------------------------------------

struct EffectCase {
    // One row of the table: the driving state handed in and the switches expected back. The state
    // holds, in order, race status, on the ground, throttle, speed in km/h, sideways speed in m/s
    // and the session's whole-number speed.
    const char* name;
    SphereFollower::DrivingState in;
    // The first flag says whether the tail light is to be changed at all. The second is the value
    // to set and has meaning only when the first is true.
    bool glowSwitched, glow, crash, smoke, trails, driftSound, burnout, speedLines;
};

// Pins the thresholds from both sides. A burnout needs full throttle (1.0, not 0.99) at 30 km/h or
// less. Sliding starts smoke and trails at 4 m/s and adds the drift sound at 5 m/s. Speed lines
// show with a session speed of 90 but not at exactly 50.
TEST_F(SphereFollowerTest, PlayerEffectsByRaceStatusAndDriving) {
    using S = SphereFollower::DrivingState;
    const RaceStatus R = RaceStatus::Race;
    // The first three rows combine full throttle at 20 km/h with a 9 m/s slide, which would light
    // up nearly everything in a race, so they prove that the race status overrides the driving. In
    // the air a burnout loses only its smoke, whereas a slide loses smoke, trails and sound.
    const EffectCase cases[] = {
        {"crashed", S{RaceStatus::Crashed, true, 1.0f, 20.0f, 9.0f, 90}, true, false, true, false, false,
         false, false, false},
        {"recovering", S{RaceStatus::Recover, true, 1.0f, 20.0f, 9.0f, 90}, true, false, false, false, false,
         false, false, false},
        {"finished", S{RaceStatus::FinishLine, true, 1.0f, 20.0f, 9.0f, 90}, false, false, false, false,
         false, false, false, false},
        {"burnout at 30 km/h", S{R, true, 1.0f, 30.0f, 0.0f, 30}, true, true, false, true, true, false, true,
         false},
        {"burnout in the air", S{R, false, 1.0f, 30.0f, 0.0f, 30}, true, true, false, false, true, false,
         true, false},
        {"full throttle at 31 km/h", S{R, true, 1.0f, 31.0f, 0.0f, 31}, true, true, false, false, false,
         false, false, false},
        {"almost full throttle, slow", S{R, true, 0.99f, 10.0f, 0.0f, 10}, true, true, false, false, false,
         false, false, false},
        {"sliding 3.5 m/s", S{R, true, 0.5f, 90.0f, 3.5f, 90}, true, true, false, false, false, false, false,
         true},
        {"sliding 4 m/s", S{R, true, 0.5f, 90.0f, 4.0f, 90}, true, true, false, true, true, false, false,
         true},
        {"sliding 5 m/s", S{R, true, 0.5f, 90.0f, 5.0f, 90}, true, true, false, true, true, true, false,
         true},
        {"sliding 5 m/s in the air", S{R, false, 0.5f, 90.0f, 5.0f, 90}, true, true, false, false, false,
         false, false, true},
        {"session speed at 50", S{R, true, 0.5f, 90.0f, 0.0f, 50}, true, true, false, false, false, false,
         false, false},
    };
    // One car serves every row, because the state is passed in as an argument and nothing has to
    // be reset between rows.
    VoltrixTests::CarRig car = BuildCar(false);
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SphereFollower::PlayerEffects e = car.follower->WantedPlayerEffects(c.in);
        EXPECT_EQ(c.glowSwitched, e.changeTailLightGlow);
        // When the light is left alone, as at the finish line, the wanted glow value has no effect
        // and is not compared.
        if (c.glowSwitched) {
            EXPECT_EQ(c.glow, e.tailLightGlow);
        }
        EXPECT_EQ(c.crash, e.crashEffect);
        EXPECT_EQ(c.smoke, e.driftSmoke);
        EXPECT_EQ(c.trails, e.tireTrails);
        EXPECT_EQ(c.driftSound, e.driftSound);
        EXPECT_EQ(c.burnout, e.burnoutSound);
        EXPECT_EQ(c.speedLines, e.speedLines);
    }
    // The strength rises linearly from 50 to 200 km/h and is clamped outside that range: 125 gives
    // (125 - 50) / 150 = 0.5, and 320 stays at 1.
    const struct {
        float kmph, strength;
    } strengths[] = {{20.0f, 0.0f}, {50.0f, 0.0f}, {125.0f, 0.5f}, {200.0f, 1.0f}, {320.0f, 1.0f}};
    for (const auto& s : strengths) {
        SCOPED_TRACE(s.kmph);
        // The session speed is 0 in every call, so the strength has to come from the car's own
        // km/h, unlike the on/off switch tested above.
        EXPECT_FLOAT_EQ(
            s.strength,
            car.follower->WantedPlayerEffects({R, true, 0.5f, s.kmph, 0.0f, 0}).speedLinesStrength);
    }
}

// ---- drift yaw and the player's wheel steer ------------------------------------------------

TEST_F(SphereFollowerTest, DriftTargetAndTheWheelSteerThatFollowsIt) {
    // The target is the steer movement, clamped to -1..1, times 45 degrees: 0.5 gives 22.5, and
    // 2.0 gives 45 rather than 90. Off the ground it is 0 whatever the steering, which is what
    // lets the yaw ease back in flight.
    VoltrixTests::CarRig car = BuildCar(false);
    const SphereFollower& f = *car.follower;
    const struct {
        float steerMovement;
        bool onGround;
        float angle;
    } drift[] = {{0.5f, true, 22.5f}, {-1.0f, true, -45.0f}, {2.0f, true, 45.0f}, {1.0f, false, 0.0f}};
    for (const auto& d : drift) {
        SCOPED_TRACE(d.steerMovement);
        EXPECT_FLOAT_EQ(d.angle, f.DriftTargetAngle(d.steerMovement, d.onGround));
    }
    // With no authored curve the factor is 1: the wheels take the yaw over a 41 degree range.
    const struct {
        // The yaw is wrapped to a signed angle before it is divided by 41, so 339.5 counts as
        // -20.5 and gives -0.5. Beyond 41 degrees either way the result is clamped to full lock,
        // and the ambiguous 180 counts as positive.
        float bodyYaw, steer;
    } wheel[] = {{0.0f, 0.0f},  {20.5f, 0.5f},   {339.5f, -0.5f}, {41.0f, 1.0f},
                 {90.0f, 1.0f}, {-90.0f, -1.0f}, {180.0f, 1.0f}};
    for (const auto& w : wheel) {
        SCOPED_TRACE(w.bodyYaw);
        EXPECT_NEAR(w.steer, f.PlayerWheelSteer(w.bodyYaw), 1e-5f);
    }
    // With a curve falling from 1 to 0.5, the factor halfway along is 0.75. A yaw of 20.5 degrees,
    // which is 0.5 without a curve, therefore becomes 0.375.
    car.follower->driftSteerAngleGraph = Engine::LinearCurve(1.0f, 0.5f);
    EXPECT_NEAR(0.5f * 0.75f, f.PlayerWheelSteer(20.5f), 1e-5f);
}

// ---- in a race ----------------------------------------------------------------------------

TEST_F(SphereFollowerTest, OnTheGridTheBodySitsExactlyOnItsSphereAndStraight) {
    // At the start line there is no smoothing: a single frame has to bring the body onto the
    // sphere, and the position is compared exactly.
    VoltrixTests::CarRig car = BuildCar(false);
    car.sphere->SetPositionAndRotation({4.0f, 1.5f, -7.0f}, Math::Euler(0.0f, 30.0f, 0.0f));
    // The body starts 20 degrees off, so the last check fails unless the start line status really
    // clears the drift yaw.
    car.wholeBody->SetLocalRotation(Math::Euler(0.0f, 20.0f, 0.0f));
    GameplayManager::raceStatus = RaceStatus::StartLine;
    Frame();
    EXPECT_EQ(car.sphere->position(), car.follower->transform().position());
    EXPECT_NEAR(0.0f, Math::Angle(car.sphere->rotation(), car.follower->transform().rotation()), 1e-3f);
    EXPECT_NEAR(0.0f, Math::Angle(Math::Identity(), car.wholeBody->localRotation()), 1e-3f);
}

// The jump is triggered by the player's status for all followers. If bots went on smoothing while
// the player is put back on the road, their bodies would trail behind their spheres, so the bot is
// checked as well.
TEST_F(SphereFollowerTest, EveryFollowerJumpsToItsSphereWhileThePlayerIsCrashedOrRecovering) {
    VoltrixTests::CarRig player = BuildCar(false);
    VoltrixTests::CarRig bot = BuildCar(true, {5.0f, 0.0f, 0.0f});
    GameplayManager::raceStatus = RaceStatus::Race;
    // The bot's own status stays at Race throughout, which shows that the shared status alone
    // makes its body jump.
    bot.controller->botStatus = RaceStatus::Race;
    Frame();
    // A move of 10 units in one frame is far more than the smoothing covers, so a lagging body and
    // a jumping one are easy to tell apart.
    const Vector3 far{0.0f, 0.0f, 10.0f};
    player.sphere->SetPosition(player.sphere->position() + far);
    bot.sphere->SetPosition(bot.sphere->position() + far);
    Frame();
    // Racing, the body smooths after its sphere and lags behind it.
    EXPECT_LT(player.follower->transform().position().z, 9.0f);
    // Each pass moves both spheres another 10 units. Recover is thus tested with a fresh gap and
    // cannot pass merely because Crashed had already closed it.
    for (RaceStatus status : {RaceStatus::Crashed, RaceStatus::Recover}) {
        SCOPED_TRACE(int(status));
        GameplayManager::raceStatus = status;
        player.sphere->SetPosition(player.sphere->position() + far);
        bot.sphere->SetPosition(bot.sphere->position() + far);
        Frame();
        // Without ground under them the wheels' centre is the body's own height: no lift.
        EXPECT_NEAR(0.0f, Math::Distance(player.sphere->position(), player.follower->transform().position()),
                    1e-3f);
        EXPECT_NEAR(0.0f, Math::Distance(bot.sphere->position(), bot.follower->transform().position()),
                    1e-3f);
    }
}

TEST_F(SphereFollowerTest, InTheAirTheDriftYawEasesBackAndThePlayersFrontWheelsFollow) {
    VoltrixTests::CarRig car = BuildCar(false);
    GameplayManager::raceStatus = RaceStatus::Race;
    car.controller->PlayerOnGround = true;
    // Full steer sets a drift target of 45 degrees. That is beyond the 41 degree range of the
    // wheel steer, so the front wheels end at full lock, 25 degrees.
    car.controller->NormalizedSteerMovement = 1.0f;
    car.controller->Speed = 20.0f;
    // The yaw eases towards its target over time, so enough frames must pass for it to settle
    // within the tolerance.
    Frames(60);
    EXPECT_NEAR(45.0f, car.follower->steerCarRotationAngle, 0.5f);
    EXPECT_NEAR(45.0f, Yaw(*car.wholeBody), 1.0f);
    EXPECT_NEAR(25.0f, Yaw(*car.Part("FrontLeftWheel")), 1.0f);  // full lock
    // Only the front wheels steer; the rear ones must not pick up any yaw.
    EXPECT_NEAR(0.0f, Yaw(*car.Part("RearLeftWheel")), 1e-3f);

    // The steer input stays at 1. Leaving the ground is what drops the target to 0, and the front
    // wheels follow because their steer is taken from the body's yaw and not from the input.
    car.controller->PlayerOnGround = false;
    Frames(90);
    EXPECT_NEAR(0.0f, car.follower->steerCarRotationAngle, 0.05f);
    EXPECT_NEAR(0.0f, Yaw(*car.wholeBody), 0.1f);
    // The wheels get a wider tolerance than the body because they ease towards a value that is
    // itself still easing.
    EXPECT_NEAR(0.0f, Yaw(*car.Part("FrontLeftWheel")), 0.5f);
    EXPECT_NEAR(0.0f, Yaw(*car.Part("FrontRightWheel")), 0.5f);
}

// Heading and tilt live on different transforms: the drift yaw belongs to the whole body, the
// ground's slope to the model inside it. If the model took on yaw of its own, the two would add
// up.
TEST_F(SphereFollowerTest, TheModelTiltsWithTheGroundButKeepsTheBodysHeading) {
    Road();
    Road({0.0f, 0.0f, 5.3f}, {40.0f, 1.0f, 9.4f});  // a step under the front wheels, however the body yaws
    VoltrixTests::CarRig car = BuildCar(false);
    GameplayManager::raceStatus = RaceStatus::Race;
    car.controller->PlayerOnGround = true;
    // Half steer aims for a 22.5 degree drift, so the body is clearly turned while the model's
    // local yaw is checked to be zero.
    car.controller->NormalizedSteerMovement = 0.5f;
    Frames(120);
    const Vector3 local = car.model->localEulerAngles();
    EXPECT_NEAR(0.0f, Math::DeltaAngle(0.0f, local.y), 1e-2f);
    // Nose up: a negative pitch about x, towards the ground's own slope.
    const float slope = std::atan2(0.5f, 2.0f * kWheelZ) * Math::Rad2Deg;
    // The slope is atan(0.5 / 2.6), about 10.9 degrees. The tolerance is wide because the car
    // stands turned on the step and not square to it.
    EXPECT_NEAR(-slope, Math::DeltaAngle(0.0f, local.x), 1.5f);
    EXPECT_GT(Yaw(*car.wholeBody), 10.0f);
}

// The player's effects go by the shared race status and the bot's by its own status. The two are
// given opposite values and then swapped, so reading the wrong one would fail in both halves.
TEST_F(SphereFollowerTest, PlayerAndBotEffectsFollowTheRace) {
    VoltrixTests::CarRig player = BuildCar(false);
    VoltrixTests::CarRig bot = BuildCar(true, {5.0f, 0.0f, 0.0f});
    GameplayManager::raceStatus = RaceStatus::Race;
    bot.controller->botStatus = RaceStatus::Crashed;
    player.controller->PlayerOnGround = true;
    player.controller->SpeedKMPH = 20.0f;
    player.input->accel = 1.0f;  // a burnout
    Frame();
    EXPECT_TRUE(player.Part("Car_TailLight_Glow")->gameObject().activeSelf());
    EXPECT_TRUE(player.Trail("TailTrailL")->emitting);
    EXPECT_TRUE(player.Trail("TireSkidRL")->emitting);
    EXPECT_TRUE(player.Particles("TireSmokeRL")->isPlaying());
    EXPECT_FALSE(player.Particles("HitEffectFire")->isPlaying());
    EXPECT_TRUE(bot.Particles("HitEffectFire")->isPlaying());
    EXPECT_FALSE(bot.Trail("TailTrailL")->emitting);

    // Throttle, speed and ground contact are left as they were, so the change of status alone has
    // to end the burnout effects.
    GameplayManager::raceStatus = RaceStatus::Crashed;
    bot.controller->botStatus = RaceStatus::Race;
    Frame();
    EXPECT_FALSE(player.Part("Car_TailLight_Glow")->gameObject().activeSelf());
    EXPECT_TRUE(player.Particles("HitEffectFire")->isPlaying());
    EXPECT_FALSE(player.Particles("TireSmokeRL")->isPlaying());
    EXPECT_FALSE(player.Trail("TireSkidRL")->emitting);
    EXPECT_FALSE(player.Trail("TailTrailL")->emitting);
    EXPECT_FALSE(bot.Particles("HitEffectFire")->isPlaying());
    EXPECT_TRUE(bot.Trail("TailTrailL")->emitting);
}

TEST_F(SphereFollowerTest, SessionEventsReachThePlayersEffectsUntilTheCarIsGone) {
    GameplayManager& s = session();
    // Counts are taken before the cars exist and compared as differences, so subscribers that
    // belong to the session itself do not matter.
    const size_t nitroBefore = s.playerStoppedNitro.SubscriberCount();
    const size_t landedBefore = s.playerJustLanded.SubscriberCount();
    const size_t graphicsBefore = s.onGraphicChange.SubscriberCount();
    VoltrixTests::CarRig player = BuildCar(false);
    VoltrixTests::CarRig bot = BuildCar(true, {5.0f, 0.0f, 0.0f});
    Frame();  // Start subscribes
    s.playerUsedNitro.Raise();
    EXPECT_TRUE(player.effects->IsNitroRampRunning());
    // The nitro event concerns the player's car only, so a bot must not react to it.
    EXPECT_FALSE(bot.effects->IsNitroRampRunning());
    s.playerJustLanded.Raise();
    EXPECT_TRUE(player.Particles("Jump_CarSpark")->isPlaying());
    // One more subscriber for two cars: only the player listens for landings. Graphics changes
    // concern both cars, hence the two more below.
    EXPECT_EQ(landedBefore + 1, s.playerJustLanded.SubscriberCount());
    EXPECT_EQ(graphicsBefore + 2, s.onGraphicChange.SubscriberCount());

    Engine::Destroy(player.root);
    Engine::Destroy(bot.root);
    // Destruction is completed by the frame, so the subscriber counts can be compared only after
    // it.
    Frame();
    EXPECT_EQ(nitroBefore, s.playerStoppedNitro.SubscriberCount());
    EXPECT_EQ(landedBefore, s.playerJustLanded.SubscriberCount());
    EXPECT_EQ(graphicsBefore, s.onGraphicChange.SubscriberCount());
    // These calls have no assertion after them. They would run into a destroyed car if one of its
    // handlers were still attached.
    s.playerStoppedNitro.Raise();
    s.onGraphicChange.Raise();
}

TEST_F(SphereFollowerTest, TheShadowMeshFollowsGraphicsQualityChangesAtOnce) {
    GraphicSettingManager& graphics = *GraphicSettingManager::Instance();
    // The level is set before the car is built, because the shadow's first state is read from it
    // before any frame has run.
    graphics.ChangeGraphicLevel(0);
    VoltrixTests::CarRig car = BuildCar(false);
    Engine::GameObject& shadow = car.Part("Car_ShadowCaster")->gameObject();
    EXPECT_FALSE(shadow.activeSelf());  // set when the model arrived
    // The frame lets the car start and subscribe; the level changes below reach it through that
    // subscription.
    Frame();
    // No frame is stepped between a change and its check, so the switch has to happen inside the
    // call. Level 2 shows the shadow mesh, levels 0 and 1 hide it.
    graphics.ChangeGraphicLevel(2);
    EXPECT_TRUE(shadow.activeSelf());
    graphics.ChangeGraphicLevel(1);
    EXPECT_FALSE(shadow.activeSelf());
}

}  // namespace
