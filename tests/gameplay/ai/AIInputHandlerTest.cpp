// The bots' driver: its lane choices as tables on the scan results, its inputs by race state,
// and bots steering round a wall on a small straight track.

#include "content/rigs/GameLayers.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/ai/AIInputHandler.h"
#include "gameplay/player/DrivingTracks.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::AI::AIInputHandler;
using TorvaneArcadeRacing::Gameplay::AI::LaneScan;

TEST(AILanes, TheFreeRunHoldingTheCurrentLaneComesLeftThenRight) {
    struct Case {
        const char* name;
        std::vector<bool> free;
        float steer;
        std::vector<int> lanes;
    };
    const bool T = true, F = false;
    const Case cases[] = {
        {"no lanes", {}, 0.0f, {}},
        {"all free, from the centre", {T, T, T, T, T}, 0.0f, {2, 1, 0, 3, 4}},
        {"all free, from the left edge", {T, T, T, T, T}, -1.0f, {0, 1, 2, 3, 4}},
        {"bounded on both sides", {T, F, T, T, F}, 0.0f, {2, 3}},
        {"current lane blocked: only the run just right of it", {T, T, F, T, T}, 0.0f, {3, 4}},
        {"current lane blocked, nothing free right of it", {T, T, F, F, F}, 0.0f, {}},
        // (0.125 + 1) x 8 x 0.5 = 4.5 rounds to the even lane 4, not 5.
        {"a tie rounds to the even lane", {T, T, T, T, T, T, T, T, T}, 0.125f, {4, 3, 2, 1, 0, 5, 6, 7, 8}},
        {"(-0.375 + 1) x 4 = 2.5 goes to lane 2", {F, F, T, T, F, F, F, F, F}, -0.375f, {2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> out{99};
        AIInputHandler::ValidFreePaths(c.free, c.steer, out);
        EXPECT_EQ(out, c.lanes) << c.name;
    }
}

TEST(AILanes, WithSomeLaneBlockedTheNearestFreeRunOrTheFarthestObstacleWins) {
    struct Case {
        const char* name;
        int n;
        std::vector<bool> free;
        std::vector<float> hits;  // distances of the blocked lanes' obstacles
        float x, steer, expected;
    };
    const bool T = true, F = false;
    const Case cases[] = {
        // Lanes -1, -0.5, 0, 0.5, 1.
        {"an even run aims at the right of its middle lanes", 2, {F, F, F, T, T}, {5, 6, 7, 0, 0}, 0.2f, 0.0f, 1.0f},
        {"an odd run aims at its middle", 2, {T, T, T, F, F}, {0, 0, 0, 4, 4}, 0.5f, 0.0f, -0.5f},
        // Lanes -1 to 1 in quarters: runs at -0.5 and 0.5, both 0.5 away.
        {"equally near runs: the leftmost", 4, {F, F, T, F, F, F, T, F, F}, {3, 3, 0, 3, 3, 3, 0, 3, 3}, 0.0f,
         0.3f, -0.5f},
        {"a near run beats a far obstacle", 4, {F, F, F, F, F, F, T, F, F}, {40, 3, 3, 3, 3, 3, 0, 3, 3}, 0.0f,
         0.0f, 0.5f},
        {"all blocked, one obstacle far beyond the rest", 2, {F, F, F, F, F}, {3, 3, 20, 3, 3}, 0.9f, 0.9f, 0.0f},
        {"all blocked, nothing 8 m beyond the nearest: steer kept", 2, {F, F, F, F, F}, {3, 4, 5, 6, 11}, 0.0f,
         0.7f, 0.7f},
        {"all blocked, equal farthest: the lowest lane", 2, {F, F, F, F, F}, {20, 3, 20, 3, 3}, 0.0f, 0.0f, -1.0f},
        // The car at -0.9, the only free lane at +1: 1.9 away. Free lanes count as 0 m, so an
        // obstacle 9 m ahead is 'far'; one 7 m ahead is not, and the distant run wins.
        {"far run: into the blocked lane with the far obstacle", 2, {F, F, F, F, T}, {9, 2, 2, 2, 0}, -0.9f, -0.9f,
         -1.0f},
        {"far run, no obstacle far enough: the distant run", 2, {F, F, F, F, T}, {7, 2, 2, 2, 0}, -0.9f, -0.9f, 1.0f},
        // 2 away is not nearer than the starting bound of 2: no run is picked.
        {"a run exactly 2 away is never picked", 2, {F, F, F, F, T}, {7, 2, 2, 2, 0}, -1.0f, -0.3f, -0.3f},
    };
    for (const Case& c : cases) {
        LaneScan scan{c.free, c.hits};
        EXPECT_FLOAT_EQ(AIInputHandler::ChooseFromBlockedScan(scan, c.n, c.x, c.steer), c.expected) << c.name;
    }
}

TEST(AILanes, ABlockInTheLaneAheadMovesTheBotOneLaneAwayWithinTheEdges) {
    EXPECT_FLOAT_EQ(AIInputHandler::StepAwayFromBlock(0.0f, 4, true), 0.25f);
    EXPECT_FLOAT_EQ(AIInputHandler::StepAwayFromBlock(0.0f, 4, false), -0.25f);
    EXPECT_FLOAT_EQ(AIInputHandler::StepAwayFromBlock(0.9f, 2, true), 1.0f);
    EXPECT_FLOAT_EQ(AIInputHandler::StepAwayFromBlock(-1.0f, 5, false), -1.0f);
}

TEST(AILanes, NaNInputsAreStoredAsZero) {
    AIInputHandler ai;
    ai.SetSteerInput(std::numeric_limits<float>::quiet_NaN());
    ai.SetAccelInput(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ai.SteerInput(), 0.0f);
    EXPECT_EQ(ai.AccelInput(), 0.0f);
    ai.SetSteerInput(-0.75f);
    EXPECT_EQ(ai.SteerInput(), -0.75f);
}

// ---- in a race ------------------------------------------------------------------------------

class AIDriverTest : public RaceFixture {
protected:
    void SetUp() override {
        loadRaceScene = false;
        RaceFixture::SetUp();
    }
    AIInputHandler& ai(int slot) { return *car(slot).GetComponent<AIInputHandler>(); }

    // A wall across the road, `fromX` to `toX`, `along` metres down the straight.
    void Wall(float fromX, float toX, float along) {
        Engine::GameObject* wall = Engine::GameObject::Create("Wall");
        wall->SetTag("Obstacle");
        wall->SetLayer(Content::GameLayers::Obstacle);
        wall->transform().SetPosition({(fromX + toX) * 0.5f, 1.5f, along});
        wall->AddComponent<Engine::BoxCollider>()->SetSize({toX - fromX, 3.0f, 2.0f});
    }
};

TEST_F(AIDriverTest, ACrashedOrRecoveringBotLetsGoWhileTheRaceRuns) {
    LoadTrackJson(DrivingTracks::Straight());
    StartRace();
    Seconds(1.0);
    EXPECT_EQ(ai(2).AccelInput(), 1.0f);
    for (RaceStatus status : {RaceStatus::Crashed, RaceStatus::Recover}) {
        ai(2).SetSteerInput(0.6f);
        car(2).botStatus = status;
        Frame();
        EXPECT_EQ(ai(2).AccelInput(), 0.0f);
        EXPECT_EQ(ai(2).SteerInput(), 0.0f);
    }
    // Put back after a crash once the player is over the line: the bot races on to the line.
    car(2).botStatus = RaceStatus::Race;
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    Frame();
    EXPECT_EQ(ai(2).AccelInput(), 1.0f) << "a bot left at the zero of its recovery would never finish";
}

TEST_F(AIDriverTest, OnOpenRoadABotKeepsItsLaneUntilItsIntervalRunsOut) {
    LoadTrackJson(DrivingTracks::Straight(), /*spawnBots=*/true);
    StartRace();
    AIInputHandler& driver = ai(0);
    EXPECT_GE(driver.randomSteerInterval, 2.0f);
    EXPECT_LE(driver.randomSteerInterval, 3.5f);
    // Slot 0 leads the grid: nothing ahead of it on the open straight.
    const float held = driver.SteerInput();
    Seconds(driver.randomSteerInterval - 0.1);
    EXPECT_EQ(driver.SteerInput(), held);
    EXPECT_GT(driver.randomSteerTimer, 1.5f);
    Seconds(0.2);
    EXPECT_LT(driver.randomSteerTimer, 0.2f) << "the clock restarts after a change";
    // A random lane of an all-free road: one of the 11 lanes a tenth apart.
    const float lane = (driver.SteerInput() + 1.0f) * 5.0f;
    EXPECT_NEAR(lane, std::round(lane), 1e-4f);
}

TEST_F(AIDriverTest, BotsSteerRoundAWallIntoTheFreeSideOfTheRoad) {
    LoadTrackJson(DrivingTracks::Straight());
    // The left 5.5 m of the road blocked 250 m down the road, then the right 5.5 m at 500 m.
    // The bots hold the lanes of their grid slots (4 m either side, 0.4 on the lane scale), so
    // the centre of each free run, 0.4 on the other side, is nearer than 1 and wins.
    Wall(-10.0f, -4.5f, 250.0f);
    Wall(4.5f, 10.0f, 500.0f);
    // Bots far ahead of a player left on the grid would pass through obstacles.
    for (int slot = 0; slot < 5; ++slot) {
        car(slot).botIgnoreLayer = 0;
        ai(slot).randomSteerInterval = 1000.0f;
    }
    StartRace();
    std::vector<float> xAtFirst(5, 0.0f), xAtSecond(5, 0.0f);
    std::vector<bool> crashed(5, false);
    for (int frame = 0; frame < 60 * 16; ++frame) {
        Frame();
        for (size_t slot = 0; slot < 5; ++slot) {
            const Engine::Vector3 p = car(int(slot)).transform().position();
            if (p.z > 244.0f && p.z < 250.0f) xAtFirst[slot] = p.x;
            if (p.z > 494.0f && p.z < 500.0f) xAtSecond[slot] = p.x;
            if (car(int(slot)).botStatus == RaceStatus::Crashed) crashed[slot] = true;
        }
    }
    // Three bots share the left lane of the grid, so a knock between two of them can throw
    // one into a wall; the others must all get past both walls on the free side.
    EXPECT_LE(std::count(crashed.begin(), crashed.end(), true), 1);
    for (size_t slot = 0; slot < 5; ++slot) {
        if (crashed[slot]) continue;
        SCOPED_TRACE("bot " + std::to_string(slot));
        EXPECT_GT(car(int(slot)).transform().position().z, 510.0f);
        EXPECT_GT(xAtFirst[slot], -3.0f) << "right of the first wall";
        EXPECT_LT(xAtSecond[slot], 3.0f) << "left of the second wall";
    }
}

// The driver sweeps one box across the whole road before it sweeps lane by lane, and trusts it
// when it meets nothing. Every scan of bots driving past walls, a post, a pair of posts and a
// bar laid slantwise across the lanes (which the road-wide box starts inside while the lanes
// ahead of it still run into it) must find exactly the lanes that sweeping each one finds.
TEST_F(AIDriverTest, TheRoadWideSweepFindsTheSameFreeLanesAsSweepingEveryLane) {
    LoadTrackJson(DrivingTracks::Straight());
    auto obstacle = [](Engine::Vector3 centre, Engine::Vector3 size, float yaw) {
        Engine::GameObject* o = Engine::GameObject::Create("Obstacle");
        o->SetTag("Obstacle");
        o->SetLayer(Content::GameLayers::Obstacle);
        o->transform().SetPositionAndRotation(centre, Engine::Math::Euler(0.0f, yaw, 0.0f));
        o->AddComponent<Engine::BoxCollider>()->SetSize(size);
    };
    obstacle({-7.0f, 1.5f, 150.0f}, {6.0f, 3.0f, 2.0f}, 0.0f);
    obstacle({5.0f, 1.5f, 300.0f}, {1.0f, 3.0f, 16.0f}, 35.0f);
    obstacle({0.0f, 1.5f, 450.0f}, {1.0f, 3.0f, 1.0f}, 0.0f);
    obstacle({-6.0f, 1.5f, 600.0f}, {1.5f, 3.0f, 1.5f}, 0.0f);
    obstacle({6.0f, 1.5f, 600.0f}, {1.5f, 3.0f, 1.5f}, 0.0f);
    for (int slot = 0; slot < 5; ++slot) car(slot).botIgnoreLayer = 0;
    StartRace();

    std::vector<Engine::Vector3> lastOrigins(5);
    int scans = 0, startedInside = 0;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        Frame();
        for (int slot = 0; slot < 5; ++slot) {
            AIInputHandler& driver = ai(slot);
            if (driver.raycastDirections.empty() || driver.raycastDirections[0] == lastOrigins[size_t(slot)]) continue;
            lastOrigins[size_t(slot)] = driver.raycastDirections[0];  // a scan this frame
            const Engine::Transform& t = car(slot).transform();
            const Engine::Vector3 size = car(slot).GetComponent<Engine::BoxCollider>()->size();
            const Engine::Vector3 half{size.x, 3.0f * size.y, size.z};
            const auto& origins = driver.raycastDirections;
            const Engine::Vector3 middle = (origins.front() + origins.back()) * 0.5f;
            const float span = 0.5f * Engine::Math::Distance(origins.front(), origins.back()) + size.x;
            if (!Engine::Physics::OverlapBox(middle, {span, half.y, half.z}, t.rotation(), driver.obstacleLayer,
                                             Engine::QueryTriggerInteraction::Ignore)
                     .empty())
                ++startedInside;
            for (size_t lane = 0; lane < origins.size(); ++lane) {
                Engine::RaycastHit hit;
                const bool blocked = Engine::Physics::BoxCast(origins[lane], half, {0.0f, 0.0f, 1.0f}, hit, t.rotation(),
                                                              driver.detectionDistance, driver.obstacleLayer,
                                                              Engine::QueryTriggerInteraction::Ignore);
                EXPECT_EQ(driver.freePaths[lane], !blocked) << "bot " << slot << ", lane " << lane << " at z "
                                                             << t.position().z;
            }
            ++scans;
        }
    }
    EXPECT_GT(scans, 100) << "the bots hardly ever scanned";
    EXPECT_GT(startedInside, 0) << "no scan began alongside an obstacle";
}

}  // namespace
}  // namespace VoltrixTests
