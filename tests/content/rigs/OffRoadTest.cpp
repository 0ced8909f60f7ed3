// Leaving the road: the ground under the track is as solid as it looks, and a car that can get
// no further is put back on the track.

#include "content/rigs/GameLayers.h"
#include "content/rigs/RaceFixture.h"
#include "content/scenery/TrackScenery.h"
#include "content/track/TrackData.h"
#include "platform/physics/BoxCollider.h"

namespace VoltrixTests {
namespace {

class OffRoadTest : public RaceFixture {
protected:
    float GroundHeight() {
        const auto path = TorvaneArcadeRacing::Content::TrackData::PathFor(Content::AssetsRoot(), Content::kTestSceneName,
                                                                          Content::kTestTrackLevel);
        auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(path);
        EXPECT_TRUE(loaded.ok());
        return loaded.ok() ? Content::Scenery::TrackScenery::Ground(*loaded.track).y : 0.0f;
    }
    // A wall of ground (not an obstacle) across the whole road, `metres` ahead of the player's car.
    Engine::GameObject* WallAcrossTheRoad(float metres) {
        SphereController& me = player();
        Engine::GameObject* wall = Engine::GameObject::Create("LandingFace");
        wall->SetLayer(Content::GameLayers::Ground);
        wall->transform().SetPositionAndRotation(me.transform().position() + me.transform().forward() * metres,
                                                 me.transform().rotation());
        wall->AddComponent<Engine::BoxCollider>()->SetSize({40.0f, 12.0f, 2.0f});
        return wall;
    }
};

TEST_F(OffRoadTest, ACarThatLeavesTheRoadLandsOnTheGroundItSeesAndIsPutBack) {
    StartRace();
    FingerDown();
    Seconds(3.0);
    // Thrown off the side of the road, high above the grass.
    SphereController& me = player();
    const Engine::Vector3 offRoad = me.transform().position() + me.transform().right() * 25.0f + Engine::Vector3(0, 6, 0);
    me.MyRigidbody->SetPosition(offRoad);
    const float ground = GroundHeight();
    float lowest = offRoad.y;
    bool crashed = false;
    for (int i = 0; i < 90; ++i) {
        Frame();
        lowest = std::min(lowest, me.transform().position().y);
        crashed = crashed || GameplayManager::raceStatus == RaceStatus::Crashed;
    }
    EXPECT_GT(lowest, ground - 0.5f) << "the car fell through the grass";
    EXPECT_TRUE(crashed) << "a car on the grass beside the road is out of the race until it is put back";
    Seconds(2.0);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    EXPECT_LT(std::abs(tracker(me).CurrentXDistance()), 0.5f) << "back on the road";
}

TEST_F(OffRoadTest, ACarWedgedWhereItCanGetNoFurtherIsPutBackWithinSeconds) {
    StartRace();
    FingerDown();
    Seconds(2.0);
    // A wall across the road that is not an obstacle: the car presses against it, gaining nothing,
    // as it does wedged under the lip of a landing it fell short of.
    Engine::GameObject* wall = WallAcrossTheRoad(30.0f);
    double crashedAt = -1.0;
    const double wedgedFrom = Engine::Time::timeAsDouble();
    for (int i = 0; i < 60 * 8 && crashedAt < 0; ++i) {
        Frame();
        if (GameplayManager::raceStatus == RaceStatus::Crashed) crashedAt = Engine::Time::timeAsDouble();
    }
    ASSERT_GT(crashedAt, 0.0) << "the wedged car was never recovered";
    EXPECT_LT(crashedAt - wedgedFrom, 6.0);
    Engine::Destroy(wall);
    Seconds(2.0);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

TEST_F(OffRoadTest, ACarPutBackFarBehindWhereItWasWedgedDrivesOnWithoutBeingJudgedStuckAgain) {
    StartRace();
    FingerDown();
    Seconds(2.0);
    // Wedged some 150 m past the first checkpoint, the car is put back there and has a long way
    // to drive from a standstill before it is where it crashed again.
    Engine::GameObject* wall = WallAcrossTheRoad(160.0f);
    for (int i = 0; i < 60 * 15 && GameplayManager::raceStatus != RaceStatus::Crashed; ++i) Frame();
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Crashed) << "the wedged car was never recovered";
    Engine::Destroy(wall);
    int crashes = 0;
    RaceStatus last = GameplayManager::raceStatus;
    for (int i = 0; i < 60 * 10; ++i) {
        Frame();
        if (GameplayManager::raceStatus == RaceStatus::Crashed && last != RaceStatus::Crashed) ++crashes;
        last = GameplayManager::raceStatus;
    }
    EXPECT_EQ(crashes, 0) << "judged stuck again while it drove back up the road";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

TEST_F(OffRoadTest, WaitingOffTheThrottleIsNotBeingStuck) {
    StartRace();
    Seconds(10.0);  // the finger never touches the screen
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

}  // namespace
}  // namespace VoltrixTests
