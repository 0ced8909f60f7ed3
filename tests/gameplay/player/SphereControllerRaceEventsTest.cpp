// A car's race events on the virtual clock: the start and its stats, nitro, crash and
// recovery onto the lane slots, knocks between cars and the parking after the finish.

#include "content/rigs/RaceFixture.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/DrivingTracks.h"
#include "gameplay/player/ICameraEvents.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/physics/BoxCollider.h"
#include "support/TestClips.h"
#include "ui/UIManager.h"

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::UIManager;

// The chase camera as the cars see it.
class CameraProbe : public Engine::Component, public TorvaneArcadeRacing::Gameplay::Player::ICameraEvents {
public:
    // Calls from the cars are only recorded here; finishShot works the other way, as the answer
    // the cars get when they ask whether the finish shot has started.
    int snaps = 0;
    std::vector<float> shakes;
    bool finishShot = false;
    void SnapCamRotation() override { ++snaps; }
    void CameraShakeOnLanding(float strength) override { shakes.push_back(strength); }
    bool finishLineAnimStart() const override { return finishShot; }
};

// Puts the cars on the straight track with a recording camera and a count of nitro ends. Events
// are either raised on the session or forced by moving a car or setting its state, and the outcome
// is read after a counted stretch of virtual time.
class RaceEventsTest : public RaceFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that it already sees the flag; each test loads its
        // own track instead.
        loadRaceScene = false;
        RaceFixture::SetUp();
    }
    void LoadStraight(bool bots = true) {
        LoadTrackJson(DrivingTracks::Straight(), bots);
        // The camera joins after the track is loaded and the cars look for it on their own, so a
        // test that relies on it has to let about half a second pass first.
        camera = Engine::GameObject::Create("CarFollowCamera")->AddComponent<CameraProbe>();
        session().playerStoppedNitro.Subscribe([this] { ++stoppedNitro; });
    }
    // Throws the car far off the side of the road; its next frame finds it off the track.
    void ThrowOffTrack(SphereController& c) {
        // The road runs along z with a half-width of 10 m, so 80 m along x is well clear of it.
        // Only the body is moved; the crash shows after the next frame, which the caller has to
        // run.
        c.MyRigidbody->SetPosition(c.transform().position() + Engine::Vector3(80.0f, 0.0f, 0.0f));
    }

    CameraProbe* camera = nullptr;
    int stoppedNitro = 0;
};

// ---- race start -----------------------------------------------------------------------------

struct StatsCase {
    // The same count goes to top speed, handling and acceleration. The other fields are the values
    // expected for the player's car.
    int upgrades;
    int shownTopSpeed;
    float topSpeed, handling, accel;
};

class StartStatsTest : public RaceEventsTest, public ::testing::WithParamInterface<StatsCase> {};

// Fifteen upgrades span the whole range between a stat's minimum and maximum. With 6, the share is
// 6/15 = 0.4: top speed 50 + 0.4 × 15 = 56, handling 2.5 + 0.4 × 1.5 = 3.1, throttle 0.4 + 0.4 ×
// 0.3 = 0.52, and the shown speed 200.5 + 0.4 × 52 = 221.3, shown as 221.
TEST_P(StartStatsTest, ThePlayerDrivesItsUpgradedStatsAndEveryBotTheBaseOnes) {
    const StatsCase& c = GetParam();
    // Car 1 of this catalogue: shown 200.5 to 252.5 km/h, rounded half to even when shown.
    ASSERT_TRUE(gameData().LoadCatalogueText(R"({"cars": [
        {"minTopSpeedVis": 150, "maxTopSpeedVis": 160, "minTopSpeedPhy": 40, "maxTopSpeedPhy": 45,
         "minHandlingPhy": 2, "maxHandlingPhy": 3, "minAccelPhy": 0.3, "maxAccelPhy": 0.4},
        {"minTopSpeedVis": 200.5, "maxTopSpeedVis": 252.5, "minTopSpeedPhy": 50, "maxTopSpeedPhy": 65,
         "minHandlingPhy": 2.5, "maxHandlingPhy": 4.0, "minAccelPhy": 0.4, "maxAccelPhy": 0.7}]})",
                                             "test catalogue"));
    // The catalogue, the chosen car and its upgrades are all in place before the track loads and
    // the race starts.
    gameData().currentSelectedCarIndex = 1;
    gameData().gameData.carUnlockStatus[1] = 2;  // an unowned choice would race car 0
    gameData().gameData.tsUpgradeCount[1] = c.upgrades;
    gameData().gameData.hUpgradeCount[1] = c.upgrades;
    gameData().gameData.aUpgradeCount[1] = c.upgrades;
    LoadStraight();
    StartRace();

    const SphereController& me = player();
    EXPECT_EQ(me.visTopSpeed, c.shownTopSpeed);
    EXPECT_FLOAT_EQ(me.forwardVelocity, c.topSpeed);
    EXPECT_FLOAT_EQ(me.lateralOffsetSpeed, c.handling);
    EXPECT_FLOAT_EQ(me.accelSpeed, c.accel);
    EXPECT_FALSE(me.MyRigidbody->isKinematic());
    // Slots 0 to 4 hold the bots. They race the player's chosen car, and their numbers are the
    // same in each case, so the player's upgrades must not reach them.
    for (int slot = 0; slot < 5; ++slot) {
        const SphereController& bot = car(slot);
        EXPECT_EQ(bot.visTopSpeed, 200) << "200.5 rounds half to even";
        EXPECT_FLOAT_EQ(bot.forwardVelocity, 50.0f);
        EXPECT_FLOAT_EQ(bot.lateralOffsetSpeed, 2.5f);
        EXPECT_FLOAT_EQ(bot.accelSpeed, 0.7f) << "bots take the quickest throttle";
        EXPECT_EQ(bot.botStatus, RaceStatus::Race);
        EXPECT_FALSE(bot.MyRigidbody->isKinematic());
    }
}

INSTANTIATE_TEST_SUITE_P(Upgrades, StartStatsTest,
                         ::testing::Values(StatsCase{0, 200, 50.0f, 2.5f, 0.4f},
                                           StatsCase{6, 221, 56.0f, 3.1f, 0.52f},
                                           StatsCase{15, 252, 65.0f, 4.0f, 0.7f}));

// With no catalogue loaded the car keeps its own 60 m/s, and the shown speed is derived from it:
// 60 × 3.6 = 216 km/h. The race must still release the body.
TEST_F(RaceEventsTest, ACarWithoutCatalogueStatsRacesOnItsOwnTuning) {
    ASSERT_FALSE(gameData().LoadCatalogueText("{ not json", "broken catalogue"));
    LoadStraight(false);
    StartRace();
    EXPECT_FLOAT_EQ(player().forwardVelocity, 60.0f);
    EXPECT_EQ(player().visTopSpeed, 216);
    EXPECT_FALSE(player().MyRigidbody->isKinematic());
}

// ---- nitro ----------------------------------------------------------------------------------

TEST_F(RaceEventsTest, NitroBoostsForThreeSecondsAndReportsItsEndOnce) {
    LoadStraight(false);
    StartRace();
    FingerDown();
    Seconds(2.0);
    SphereController& me = player();
    auto* sounds = me.carSoundsHandler.Get();
    ASSERT_NE(sounds, nullptr);
    sounds->nitroSound->SetClip(VoltrixTests::ToneClip(1.0f));

    session().playerUsedNitro.Raise();
    Frame();
    EXPECT_TRUE(me.isNitroActive);
    EXPECT_TRUE(sounds->isNitroSoundPlaying());
    // The boost goes into the temp values only; the base stats stay as they are, which is what
    // lets the car drop back to them afterwards.
    EXPECT_FLOAT_EQ(me.tempForwardVelocity, me.forwardVelocity + me.nitroVelocity);
    EXPECT_FLOAT_EQ(me.tempAccelSpeed, me.accelSpeed + me.nitroAccel);
    EXPECT_FLOAT_EQ(me.tempLateralOffsetSpeed, me.lateralOffsetSpeed + me.nitroSteer);
    // One frame and 2.9 s make about 2.92 s, just short of the three seconds; the 0.15 s further
    // down brings it to about 3.07 s, just past them.
    Seconds(2.9);
    EXPECT_TRUE(me.isNitroActive);
    EXPECT_EQ(stoppedNitro, 0);
    Seconds(0.15);
    EXPECT_FALSE(me.isNitroActive);
    EXPECT_FALSE(sounds->isNitroSoundPlaying());
    EXPECT_EQ(stoppedNitro, 1);
    // The temp values are worked out again in a frame, so the normal top speed is checked one
    // frame after the nitro ends.
    Frame();
    EXPECT_FLOAT_EQ(me.tempForwardVelocity, me.forwardVelocity);

    me.StopNitro();
    EXPECT_EQ(stoppedNitro, 1) << "stopping without a nitro raises nothing";
}

TEST_F(RaceEventsTest, ACrashCutsTheNitroAndItsEndIsReportedOnce) {
    LoadStraight(false);
    StartRace();
    FingerDown();
    Seconds(1.0);
    SphereController& me = player();
    me.carSoundsHandler->nitroSound->SetClip(VoltrixTests::ToneClip(1.0f));
    session().playerUsedNitro.Raise();
    Seconds(1.0);
    ASSERT_TRUE(me.isNitroActive);
    ThrowOffTrack(me);
    Frame();
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Crashed);
    EXPECT_FALSE(me.isNitroActive);
    EXPECT_FALSE(me.carSoundsHandler->isNitroSoundPlaying());
    EXPECT_EQ(stoppedNitro, 1);
    // The nitro had run for one second when the crash cut it, so these four seconds carry the
    // clock well past the moment its three seconds would have been up.
    Seconds(4.0);
    EXPECT_EQ(stoppedNitro, 1) << "the cut nitro's own timer must not end it a second time";
}

// ---- crash and recovery ---------------------------------------------------------------------

TEST_F(RaceEventsTest, ThePlayerIsPutBackOnTheCheckpointInTheMiddleLane) {
    // The crash state lasts about a second and the recovery under half a second more. The finger
    // stays down throughout, yet the throttle must read zero while the car is being put back.
    LoadStraight(false);
    StartRace();
    FingerDown();
    Seconds(0.5);
    SphereController& me = player();
    UIManager& ui = *UIManager::Instance();
    // A screen has to be showing before the crash, otherwise neither hiding the HUD nor bringing
    // it back could be observed.
    ui.ShowScreen(ScreenName::HUD, nullptr, {});
    ThrowOffTrack(me);
    Frame();
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Crashed);
    EXPECT_FALSE(ui.hasActiveScreen) << "the HUD is hidden during the crash";
    EXPECT_FALSE(me.MyRigidbody->isKinematic()) << "the wreck keeps falling";
    // If this call started a second crash sequence, the single camera snap counted at the end
    // would be at risk.
    me.PlayerCrashed();  // a second crash while crashed changes nothing

    Seconds(1.05);
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Recover);
    EXPECT_TRUE(me.MyRigidbody->isKinematic());
    EXPECT_EQ(me.AccelInput, 0.0f);
    EXPECT_EQ(me.SteerInput, 0.0f);
    // No checkpoint passed yet: checkpoint 0, 70 m along (z = 10), on the centre line.
    const auto& checkpoint = tracker(me).checkpoints()[0];
    EXPECT_NEAR(me.transform().position().x, checkpoint.position.x, 0.05f);
    EXPECT_NEAR(me.transform().position().z, checkpoint.position.z, 0.05f);
    EXPECT_NEAR(me.transform().position().y, 0.0f, 0.05f) << "on the road surface";
    EXPECT_TRUE(me.PlayerOnGround);
    EXPECT_EQ(me.gravityMultiplier, me.onGroundGravityMultiplier);

    Seconds(0.5);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    EXPECT_FALSE(me.MyRigidbody->isKinematic());
    EXPECT_TRUE(ui.hasActiveScreen);
    EXPECT_EQ(ui.currentScreen, ScreenName::HUD);
    EXPECT_EQ(camera->snaps, 1);
    // The checkpoint lies 70 m along, so more than 80 m covered means the car has pulled away
    // under the finger still held down.
    Seconds(2.0);
    EXPECT_GT(tracker(me).CurrentDistanceCovered(), 80.0f) << "driving on from the checkpoint";
}

// The bots are thrown off in the same frame, so their recoveries run side by side. They are
// sampled about 1.05, 1.55 and 3.6 s after the crash: put back, racing again but still ghosts, and
// solid once more.
TEST_F(RaceEventsTest, BotsRecoverOnTheirOwnLaneSlotsAndPassThroughCarsForTwoSeconds) {
    LoadStraight();
    StartRace();
    Frames(2);
    for (int slot = 0; slot < 5; ++slot) ThrowOffTrack(car(slot));
    Frame();
    for (int slot = 0; slot < 5; ++slot) ASSERT_EQ(car(slot).botStatus, RaceStatus::Crashed) << slot;
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race) << "a bot's crash is its own";

    Seconds(1.05);
    // Half-width 10 at the first anchor: lanes -7.5, -3.75, 0, 3.75, 7.5; slot 2's bot keeps
    // the middle free for the player and takes lane 0.
    const float expectedX[] = {-7.5f, -3.75f, -7.5f, 3.75f, 7.5f};
    const auto& checkpoint = tracker(car(0)).checkpoints()[0];
    // Slots 0 and 2 are expected at the same x and the same z, so two bots stand inside each other
    // here. The trigger colliders let them overlap without being pushed apart.
    for (int slot = 0; slot < 5; ++slot) {
        SphereController& bot = car(slot);
        EXPECT_EQ(bot.botStatus, RaceStatus::Recover) << slot;
        EXPECT_NEAR(bot.transform().position().x, expectedX[slot], 0.05f) << slot;
        EXPECT_NEAR(bot.transform().position().z, checkpoint.position.z, 0.05f) << slot;
        EXPECT_TRUE(bot.boxCollider->isTrigger()) << slot;
    }
    Seconds(0.5);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(car(slot).botStatus, RaceStatus::Race) << slot;
        EXPECT_TRUE(car(slot).boxCollider->isTrigger()) << "still a ghost while it rejoins";
    }
    Seconds(2.05);
    for (int slot = 0; slot < 5; ++slot) EXPECT_FALSE(car(slot).boxCollider->isTrigger()) << slot;
}

// ---- knocks ---------------------------------------------------------------------------------

TEST_F(RaceEventsTest, AKnockedBotIsPushedAwayAndStaggersHalfASecondFromTheLastKnock) {
    // The second knock comes about 0.32 s after the first. At the next check the first is some
    // 0.67 s old but the second only 0.35 s, so the bot staggers on; 0.2 s later the second is
    // 0.55 s old and the stagger is over.
    LoadStraight();
    StartRace();
    FingerDown();
    Seconds(2.0);
    SphereController& bot = car(0);
    SphereController& me = player();
    const Engine::Vector3 before = bot.MyRigidbody->velocity();
    bot.PlayersCollisionImpact(me.transform());
    EXPECT_TRUE(bot.isStaggering);
    Frame();
    const Engine::Vector3 away =
        Engine::Math::Normalize(bot.transform().position() - me.transform().position());
    // Only the change in velocity along the line between the cars counts, so the bot's own driving
    // speed does not pass for a push.
    EXPECT_GT(Engine::Math::Dot(bot.MyRigidbody->velocity() - before, away), 3.0f)
        << "pushed away from the other car";

    Seconds(0.3);
    bot.PlayersCollisionImpact(me.transform());  // a new knock restarts the stagger
    Seconds(0.35);
    EXPECT_TRUE(bot.isStaggering);
    Seconds(0.2);
    EXPECT_FALSE(bot.isStaggering);

    // No frame runs between this reading and the comparison, so the velocities must match exactly.
    const Engine::Vector3 mine = me.MyRigidbody->velocity();
    me.PlayersCollisionImpact(bot.transform());
    EXPECT_FALSE(me.isStaggering) << "the player is never pushed";
    EXPECT_EQ(me.MyRigidbody->velocity(), mine);
    // One shake in total also means that the two knocks on the bot did not shake the camera.
    ASSERT_EQ(camera->shakes.size(), 1u);
    EXPECT_FLOAT_EQ(camera->shakes[0], 0.9f);
}

// ---- finish ---------------------------------------------------------------------------------

TEST_F(RaceEventsTest, AFinishedCarGlidesIntoTheSlotOfItsPositionWhateverSideItFinishedOn) {
    // The finish is set by hand rather than driven to: the status starts the parking, and
    // currentPosition picks the slot, here index 3 of stopPosTarget.
    LoadStraight(false);
    StartRace();
    FingerDown();
    DragFingerTo(kScreenWidth * 0.9f);  // finishing out on the right-hand side of the road
    Seconds(3.0);
    SphereController& me = player();
    // Makes sure the car really is out to the right, so that the glide has to bring it across the
    // road as well as forward.
    ASSERT_GT(tracker(me).CurrentXDistance(), 0.3f);
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    me.currentPosition = 3;
    Seconds(10.0);
    const auto* finish =
        TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->finishLineHandler.Get();
    EXPECT_LT(Engine::Math::Distance(me.transform().position(), finish->stopPosTarget[3].position), 0.05f);
    EXPECT_TRUE(me.MyRigidbody->isKinematic());
    EXPECT_TRUE(me.PlayerOnGround);
    EXPECT_EQ(me.AccelInput, 0.0f);

    // The status is still FinishLine, so the next frame tries to park again, this time without a
    // finish line to ask.
    TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->finishLineHandler.Reset();
    Frame();
    EXPECT_FALSE(me.PlayerOnGround) << "without a finish line there is no slot to park in";
}

// No finger ever touches the screen here. Easing up at the first car's rate of 0.45 would reach
// only about 0.24 in 36 frames, so a reading of exactly 1 has to come from the finish shot.
TEST_F(RaceEventsTest, TheFinishShotHoldsThePlayersThrottleOpen) {
    LoadStraight(false);
    StartRace();
    Seconds(0.5);
    EXPECT_EQ(player().AccelInput, 0.0f);
    camera->finishShot = true;
    Seconds(0.6);  // the cars find the camera within half a second
    EXPECT_EQ(player().AccelInput, 1.0f);
}

}  // namespace
}  // namespace VoltrixTests
