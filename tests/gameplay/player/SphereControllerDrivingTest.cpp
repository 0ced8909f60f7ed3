// The driving model on the virtual clock with real physics: throttle, lanes under the finger,
// jumps and edges, and the bots' catch-up and collision filter.

#include "content/rigs/RaceFixture.h"
#include "gameplay/player/DrivingTracks.h"
#include "gameplay/player/LevelCounters.h"
#include "platform/physics/Rigidbody.h"
#include "ui/UIManager.h"

#include <cmath>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::OrientationType;

class SphereDrivingTest : public RaceFixture {
protected:
    void SetUp() override {
        loadRaceScene = false;
        RaceFixture::SetUp();
    }
};

TEST_F(SphereDrivingTest, TheCarStartsInTheLaneOfItsSlotAndAcceleratesUnderAHeldTouch) {
    LoadTrackJson(DrivingTracks::Straight(), /*spawnBots=*/false);
    SphereController& car = player();
    // Slot 5 stands 4 m right of the centre on a band of half-width 10.
    EXPECT_NEAR(car.SteerInput, 0.4f, 1e-3f);
    EXPECT_NEAR(car.currentBaseSteer, 0.4f, 1e-3f);
    EXPECT_TRUE(car.MyRigidbody->isKinematic());

    StartRace();
    EXPECT_FALSE(car.MyRigidbody->isKinematic());
    Seconds(1.0);
    EXPECT_EQ(car.AccelInput, 0.0f) << "no finger, no throttle";
    EXPECT_LT(car.Speed, 0.5f);

    FingerDown();
    Frames(60);
    // The throttle rises at the car's rate (0.45 for the first car): one Lerp step a frame.
    const float rate = car.accelSpeed;
    EXPECT_NEAR(car.AccelInput, 1.0f - std::pow(1.0f - rate / 60.0f, 60.0f), 0.01f);
    float last = car.Speed;
    for (int i = 0; i < 6; ++i) {
        Seconds(0.5);
        EXPECT_GT(car.Speed, last) << "still accelerating after " << 1.0 + 0.5 * (i + 1) << " s";
        last = car.Speed;
    }
    EXPECT_NEAR(car.Speed, car.AccelInput * car.forwardVelocity, 0.03f * car.forwardVelocity);
    EXPECT_EQ(session().currentPlayerSpeed, static_cast<int32_t>(std::floor(car.Speed * 3.6f)));
    EXPECT_GT(tracker(car).CurrentDistanceCovered(), 60.0f);
}

TEST_F(SphereDrivingTest, OnTheDesktopTheKeyboardDrivesTheCarThroughTheVirtualFinger) {
    LoadTrackJson(DrivingTracks::Straight(), /*spawnBots=*/false);
    SphereController& car = player();
    StartRace();
    Engine::InputFeed::SetKey(Engine::Key::W, true);
    Seconds(3.0);
    EXPECT_GT(car.AccelInput, 0.6f);
    EXPECT_GT(car.Speed, 25.0f);
    EXPECT_NEAR(car.SteerInput, 0.4f, 0.01f);

    // Holding D slides the finger right; the lane follows, and stays once D is let go.
    Engine::InputFeed::SetKey(Engine::Key::D, true);
    Seconds(0.5);
    Engine::InputFeed::SetKey(Engine::Key::D, false);
    Seconds(1.5);
    EXPECT_GT(car.SteerInput, 0.8f);
    EXPECT_GT(tracker(car).CurrentXDistance(), 0.7f);

    Engine::InputFeed::SetKey(Engine::Key::W, false);
    const float lane = car.SteerInput;
    Seconds(1.0);
    EXPECT_LT(car.AccelInput, 0.5f);
    EXPECT_NEAR(car.SteerInput, lane, 0.05f);
}

struct DragCase {
    const char* name;
    OrientationType orientation;
    Engine::Vector2 screen;
    float dragFraction;  // of the screen width; half the full-steer ratio gives half a lane shift
    float expectedLane;
    float expectedHeldLane;
};

class LaneDragTest : public SphereDrivingTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LaneDragTest, TheDragSetsTheLaneFromTheHeldOneAndTheLaneStaysWhenTheFingerLifts) {
    const DragCase& c = GetParam();
    GameplayManager::currentOrientation = c.orientation;
    Engine::InputFeed::SetScreenSize(c.screen);
    LoadTrackJson(DrivingTracks::Straight(), /*spawnBots=*/false);
    SphereController& car = player();
    StartRace();
    fingerPosition = c.screen * 0.5f;
    Engine::InputFeed::TouchDown(0, fingerPosition);
    fingerDown = true;
    Seconds(1.0);
    DragFingerTo(c.screen.x * (0.5f + c.dragFraction));
    Seconds(2.5);
    EXPECT_NEAR(car.SteerInput, c.expectedLane, 0.02f);
    EXPECT_NEAR(car.currentBaseSteer, c.expectedHeldLane, 1e-3f);
    EXPECT_NEAR(tracker(car).CurrentXDistance(), c.expectedLane, 0.05f) << "the car drives in that lane";

    const float laneBefore = car.SteerInput;
    const float throttleBefore = car.AccelInput;
    FingerUp();
    Seconds(1.0);
    // One smoothing step towards the touch-down lane, then the lane reached is held.
    EXPECT_NEAR(car.SteerInput, laneBefore, 0.03f);
    EXPECT_FLOAT_EQ(car.currentBaseSteer, car.SteerInput);
    EXPECT_LT(car.AccelInput, 0.5f * throttleBefore) << "the throttle falls at decelSpeed";
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, LaneDragTest,
    // The car holds 0.4 at touch-down. Half the full-steer drag to the right adds half a
    // half-width to it; to the left it crosses back over the touch-down lane, which recentres
    // the held lane first.
    ::testing::Values(
        DragCase{"PortraitRight", OrientationType::Portrait, {1080, 1920}, 0.085f, 0.9f, 0.4f},
        DragCase{"PortraitLeft", OrientationType::Portrait, {1080, 1920}, -0.085f, -0.5f, 0.0f},
        DragCase{"LandscapeRight", OrientationType::Landscape, {1920, 1080}, 0.025f, 0.9f, 0.4f},
        DragCase{"LandscapeLeft", OrientationType::Landscape, {1920, 1080}, -0.025f, -0.5f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Drives at a fixed top speed (throttle rising almost at once) until the car leaves the road.
class EdgeTest : public SphereDrivingTest {
protected:
    void DriveToTheEdge(bool fromAir, float topSpeedKmh) {
        LoadTrackJson(fromAir ? DrivingTracks::JumpAt200() : DrivingTracks::EdgeAt200(), /*spawnBots=*/false);
        StartRace();
        SphereController& car = player();
        if (topSpeedKmh > 0.0f) {
            car.forwardVelocity = topSpeedKmh / 3.6f;
            car.accelSpeed = 50.0f;
        }
        FingerDown();
        for (int i = 0; i < 60 * 30 && car.PlayerOnGround; ++i) {
            speedOnTheGround = car.SpeedKMPH;
            Frame();
        }
        ASSERT_FALSE(car.PlayerOnGround) << "the car never left the road";
        // Take-off records the shown speed of the last frame on the road (the edge itself may
        // shave a km/h or two off the cruising speed).
        EXPECT_EQ(car.launchSpeed, speedOnTheGround);
    }
    float speedOnTheGround = 0.0f;
};

TEST_F(EdgeTest, ADesignatedJumpTakenAt79KmhLetsTheThrottleFall) {
    DriveToTheEdge(/*fromAir=*/true, 79.5f);
    SphereController& car = player();
    EXPECT_LE(car.launchSpeed, 79.0f);
    EXPECT_GE(car.launchSpeed, 76.0f);
    EXPECT_EQ(car.gravityMultiplier, car.inAirGravityMultiplier);
    Frames(10);
    ASSERT_FALSE(car.PlayerOnGround);
    EXPECT_LT(car.AccelInput, 0.1f);
}

TEST_F(EdgeTest, ADesignatedJumpTakenAt81KmhKeepsFullThrottle) {
    DriveToTheEdge(/*fromAir=*/true, 81.5f);
    SphereController& car = player();
    EXPECT_GE(car.launchSpeed, 81.0f);
    EXPECT_LE(car.launchSpeed, 84.0f);
    EXPECT_EQ(car.gravityMultiplier, car.inAirGravityMultiplier);
    FingerUp();  // even without the finger the flight keeps the throttle open
    Frames(10);
    ASSERT_FALSE(car.PlayerOnGround);
    EXPECT_GT(car.AccelInput, 0.99f);
}

TEST_F(EdgeTest, AnOrdinaryEdgeFallsAtTenTimesGravityAndLandingRestoresFifteen) {
    int landings = 0;
    DriveToTheEdge(/*fromAir=*/false, 0.0f);
    SphereController& car = player();
    session().playerJustLanded.Subscribe([&] { ++landings; });
    int airborneSteps = 0;
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        Frame();
        if (car.PlayerOnGround) {
            landed = true;
            EXPECT_EQ(car.gravityMultiplier, car.onGroundGravityMultiplier)
                << "switched back on the landing step";
        } else {
            ++airborneSteps;
            EXPECT_EQ(car.gravityMultiplier, car.groundToAirGravityMultiplier);
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(airborneSteps, 3);
    EXPECT_EQ(landings, 1);
    // The probe reaches 2.5 m below the car, so the landing registers just above the lower road.
    EXPECT_LT(car.transform().position().y, -3.0f) << "it came down on the lower road";
}

TEST(BotCatchUpTest, TheMultiplierFollowsTheTableOfBothLevelFactors) {
    struct Case {
        int position, visual, total;
        float bot, player, expected;
    };
    const Case cases[] = {
        // a = 0: not the leader, or still on the first pass through the levels
        {1, 12, 10, 0.30f, 0.40f, 0.75f},  // trails the player by more than 7 %
        {1, 12, 10, 0.15f, 0.10f, 0.75f},  // early in the track
        {0, 1, 10, 0.55f, 0.45f, 0.00f},   // the leader past half way on a first pass: slowed to 0.75x
        {1, 12, 10, 0.30f, 0.29f, 0.50f},  // level with the player
        {1, 12, 10, 0.30f, 0.20f, 0.25f},  // ahead of the player
        {0, 3, 0, 0.30f, 0.20f, 0.25f},    // no level count known: as a first pass
        // a = 1: the leader once the player has gone round every level
        {0, 12, 10, 0.50f, 0.52f, 1.00f},
        {0, 10, 10, 0.60f, 0.55f, 0.75f},
        {0, 12, 10, 0.95f, 0.90f, 0.00f},
        {0, 12, 10, 0.80f, 0.75f, 0.50f},
        {0, 12, 10, 0.80f, 0.60f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SphereController::CalculateBotSpeedMultiplier(false, c.position, c.visual, c.total,
                                                                      c.bot, c.player),
                        c.expected)
            << "position " << c.position << " level " << c.visual << "/" << c.total << " bot " << c.bot
            << " player " << c.player;
    EXPECT_EQ(SphereController::CalculateBotSpeedMultiplier(true, 0, 12, 10, 0.5f, 0.52f), 0.0f)
        << "player's nitro";
}

TEST_F(SphereDrivingTest, ABotsTopSpeedTargetFollowsItsPlaceAndTheCatchUp) {
    LoadTrackJson(DrivingTracks::Straight());
    StartRace();
    SphereController& bot = car(0);
    // Slot 0 leads at the start (it stands furthest along) and the player is 24 m behind.
    Frames(30);
    const float m = bot.CalculateBotSpeedMultiplier();
    const float p = static_cast<float>(bot.currentPosition);
    const float target = (0.75f + 0.5f * m) * (bot.forwardVelocity - bot.botVelocity / 5.0f * p);
    Seconds(1.0);
    EXPECT_NEAR(bot.tempForwardVelocity, target, 0.5f);
    EXPECT_NEAR(bot.tempLateralOffsetSpeed, bot.lateralOffsetSpeed + bot.botSteer / 5.0f * (5.0f - p), 1e-3f);
    EXPECT_NEAR(bot.tempAccelSpeed, bot.accelSpeed - bot.botAccel / 5.0f * p, 1e-3f);

    session().playerUsedNitro.Raise();
    EXPECT_EQ(bot.CalculateBotSpeedMultiplier(), 0.0f) << "the player's nitro takes the catch-up away";
}

TEST_F(SphereDrivingTest, BotsFarFromThePlayerStopCollidingWithTheTemplatesLayers) {
    LoadTrackJson(DrivingTracks::Straight());
    StartRace();
    Frame();
    SphereController& bot = car(0);
    const float own = tracker(bot).CurrentDistanceCovered();
    struct Case {
        float playerDistance;
        int expected;
    };
    const Case cases[] = {{own - 151.0f, bot.botIgnoreLayer},
                          {own - 149.0f, 0},
                          {own + 19.0f, 0},
                          {own + 21.0f, bot.botCompleteIgnoreLayer},
                          {own, 0}};
    for (const Case& c : cases) {
        session().currentLvlDistanceCovered = c.playerDistance;
        bot.SetCollisionIgnore();
        EXPECT_EQ(bot.MyRigidbody->excludeLayers().value, c.expected) << "player at " << c.playerDistance;
    }
}

}  // namespace
}  // namespace VoltrixTests
