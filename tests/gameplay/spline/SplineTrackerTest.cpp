/*
 * Moves a fake car along known lines, one frame per position, and checks what the SplineTracker on
 * the same object reports: mini point indices, next anchor, checkpoints, lateral position and
 * distance. The tracker carries its state from frame to frame, so a result depends on the sequence
 * of positions driven and not just on the last one. Tests that need a clean approach therefore
 * stop at an intermediate position first. The race status is a global in GameplayManager that
 * gates the tracker's work, so it is set before the car moves and put back to Idle afterwards.
 */
#include "SplineTestHelpers.h"

#include "core/GameplayManager.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace SplineTest;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::PlayerType;
using TorvaneArcadeRacing::Singletons::RaceStatus;

// A straight track along z: anchors every 24 units, mini points every 6 (0, 6, ..., 96), and
// checkpoints at 10, 20 and 30.
class SplineTrackerTest : public ::testing::Test {
protected:
    Engine::VirtualClock clock;
    // The runtime is built on the clock, so the clock must be declared first: members are
    // destroyed in reverse order and the clock then outlives its user.
    Engine::Runtime rt{clock};
    SplineController* spline = nullptr;
    FakeCar* car = nullptr;
    SplineTracker* tracker = nullptr;

    void SetUp() override {
        GameplayManager::raceStatus = RaceStatus::Race;
        spline = Engine::GameObject::Create("Spline")->AddComponent<SplineController>(
            StraightAnchors({0, 24, 48, 72, 96}),
            std::vector<Placement>{CheckpointAt(10), CheckpointAt(20), CheckpointAt(30)});
        auto* go = Engine::GameObject::Create("Car");
        car = go->AddComponent<FakeCar>();
        tracker = go->AddComponent<SplineTracker>();
        tracker->SetSplineController(spline);
        // The car starts behind point 0 and short of the first checkpoint at 10, so the first
        // frame passes nothing and every test begins with all indices at 0.
        go->transform().SetPosition({0, 0, -10});
        rt.StepFrame(1.0 / 60.0);
    }
    // The status is static and would otherwise leak into whichever test runs next in the same
    // process.
    void TearDown() override { GameplayManager::raceStatus = RaceStatus::Idle; }

    // However far the jump, the tracker sees it as the movement of a single frame. Calling this
    // twice with the same position gives it a second frame without moving.
    void DriveTo(const Vector3& p) {
        car->transform().SetPosition(p);
        rt.StepFrame(1.0 / 60.0);
    }
    // Away from the end these are four consecutive mini points. The line has 17 of them, 0 to 16,
    // and the index after 16 is 0 again.
    void ExpectIndices(int previous, int current, int next, int nextToNext) const {
        EXPECT_EQ(tracker->PreviousPointIndex(), previous);
        EXPECT_EQ(tracker->CurrentPointIndex(), current);
        EXPECT_EQ(tracker->NextPointIndex(), next);
        EXPECT_EQ(tracker->NextToNextPointIndex(), nextToNext);
    }
};

// The plane goes through the target at right angles to the direction towards the next point. (7,
// 3, 10) lies on it, so it does not count as passed, while (-20, 5, 11) is one unit beyond it and
// does, however far it is to the side.
TEST(SplineTrackerPassedTest, PassedMeansStrictlyBeyondThePlaneOfTheTarget) {
    struct Case {
        Vector3 car;
        bool passed;
    };
    const Vector3 target{0, 0, 10}, next{0, 0, 16};
    for (const Case c : {Case{{0, 0, 10}, false}, Case{{7, 3, 10}, false}, Case{{0, 0, 10.001f}, true},
                         Case{{-20, 5, 11}, true}, Case{{0, 0, 9.9f}, false}})
        EXPECT_EQ(SplineTracker::HasPassedTargetPoint(c.car, target, next), c.passed)
            << c.car.x << "," << c.car.y << "," << c.car.z;
}

TEST_F(SplineTrackerTest, ACarOnThePlaneOfPointZeroHasNotPassedIt) {
    // Before any point is passed the directions are zero vectors, so a reader must not treat them
    // as unit length yet.
    DriveTo({0, 0, 0});
    ExpectIndices(0, 0, 0, 0);
    EXPECT_EQ(tracker->PreviousPointForward(), Vector3(0.0f));
    EXPECT_EQ(tracker->CamTargetForward(), Vector3(0.0f));
    EXPECT_EQ(tracker->CurrentDistanceCovered(), 0.0f);

    // A centimetre beyond the plane is enough: point 0 becomes the previous point and the three
    // ahead of it fill the other indices.
    DriveTo({0, 0, 0.01f});
    ExpectIndices(0, 1, 2, 3);
    for (const Vector3& f : {tracker->PreviousPointForward(), tracker->CurrentPointForward(),
                             tracker->NextPointForward(), tracker->CamTargetForward()})
        EXPECT_EQ(f, Vector3(0, 0, 1));
}

TEST_F(SplineTrackerTest, AFastCarAdvancesEveryPointAtOnceButOneCheckpointPerFrame) {
    // A first frame just past point 0 gets the tracker going, so that the long jump after it
    // starts from ordinary running state.
    DriveTo({0, 0, 1});
    DriveTo({0, 0, 40});  // past points 0..36 and all three checkpoints
    // Mini points are 6 apart, so at z 40 the last one behind is 36, index 6, and the one ahead is
    // 42, index 7.
    ExpectIndices(6, 7, 8, 9);
    // The anchors at 0 and 24 are behind, which makes the one at 48, index 2, the next.
    EXPECT_EQ(tracker->NextSplineIndex(), 2);
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 0);
    EXPECT_EQ(tracker->nextCheckpointIndex(), 1);
    EXPECT_FALSE(tracker->finalCheckpointReached());

    // The car stands still here. The frames alone let the tracker catch up on the checkpoints at
    // 20 and 30, one in each.
    DriveTo({0, 0, 40});
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 1);
    DriveTo({0, 0, 40});
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 2);
    EXPECT_TRUE(tracker->finalCheckpointReached());
}

TEST_F(SplineTrackerTest, CheckpointsPassedInOrderAndACrashAfterTheLastRecoversToIt) {
    // Each stop is one unit beyond a checkpoint, so no frame has more than one to take.
    const std::vector<std::pair<float, int>> passes = {{11, 0}, {21, 1}, {31, 2}};
    for (auto [z, checkpoint] : passes) {
        DriveTo({0, 0, z});
        EXPECT_EQ(tracker->CurrentCheckpointIndex(), checkpoint) << "at z " << z;
    }
    EXPECT_TRUE(tracker->finalCheckpointReached());
    EXPECT_EQ(tracker->currentSafeMiniPointIndex(), 5);  // point 30 was just behind at z 31
    // At z 31 the anchor ahead was index 2, at 48. It is stored together with the mini point when
    // the checkpoint is taken, because recovery has to restore both.
    EXPECT_EQ(tracker->currentSafeSplinePointIndex(), 2);

    // Point 10 at z 60 is the last one behind and anchor 3 at 72 is ahead. Driving on has not
    // touched the stored recovery point.
    DriveTo({0, 0, 62});
    ExpectIndices(10, 11, 12, 13);
    EXPECT_EQ(tracker->NextSplineIndex(), 3);

    // No frame runs between this call and the checks, so the restored indices and the direction
    // come from the call itself. Previous goes from 10 back to 5.
    tracker->RecoverPlayer();
    ExpectIndices(5, 6, 7, 8);
    EXPECT_EQ(tracker->NextSplineIndex(), 2);
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 2);
    EXPECT_EQ(tracker->PreviousPointForward(), Vector3(0, 0, 1));
}

TEST_F(SplineTrackerTest, ACrashBeforeTheFirstCheckpointRecoversToTheStart) {
    // At z 8 point 1 is already behind, so the 0 expected as the previous index below can come
    // only from the recovery.
    DriveTo({0, 0, 8});
    tracker->RecoverPlayer();
    ExpectIndices(0, 1, 2, 3);
    EXPECT_EQ(tracker->NextSplineIndex(), 0);
    // Index 0 is reported both before any checkpoint is taken and after the first one, so this
    // value alone does not tell the two apart.
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 0);
    EXPECT_FALSE(tracker->finalCheckpointReached());
}

TEST_F(SplineTrackerTest, RecoveryCountsACheckpointCrossedOnTheWayIntoTheCrash) {
    DriveTo({0, 0, 5});
    DriveTo({0, 0, 25});  // crosses 10 and 20 in one frame; only 10 is taken
    ASSERT_EQ(tracker->CurrentCheckpointIndex(), 0);
    // Recovery takes the checkpoint at 20 itself, without waiting for the frame that would have
    // done so. The safe point becomes index 4, at z 24, the last one behind the car at z 25.
    tracker->RecoverPlayer();
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 1);
    EXPECT_EQ(tracker->currentSafeMiniPointIndex(), 4);
    ExpectIndices(4, 5, 6, 7);
    EXPECT_EQ(tracker->NextSplineIndex(), 2);
}

// A hairpin: out along z from 0 to 96 at x 0, across to x 40, back along -z. The checkpoint on
// the way back at z 60 faces -z, so the car on the way out is beyond its plane from z 60 down.
TEST(SplineTrackerHairpinTest, ACheckpointOnTheWayBackIsNotTakenOnTheWayOut) {
    // This test does not use the fixture, so it must set the global status itself and put it back
    // at its end.
    GameplayManager::raceStatus = RaceStatus::Race;
    Engine::VirtualClock clock;
    Engine::Runtime rt{clock};
    const std::vector<Vector3> corners = {{0, 0, 0}, {0, 0, 96}, {40, 0, 96}, {40, 0, 0}};
    std::vector<SplinePointData> anchors;
    for (size_t i = 0; i < corners.size(); ++i) {
        // The first corner has no incoming leg and the last no outgoing one. A zero vector puts
        // that handle on the anchor itself.
        const Vector3 toNext = i + 1 < corners.size() ? corners[i + 1] - corners[i] : Vector3(0.0f);
        const Vector3 fromPrev = i > 0 ? corners[i] - corners[i - 1] : Vector3(0.0f);
        anchors.push_back(Anchor(corners[i], toNext, fromPrev));
    }
    // Half a turn about the up axis makes the checkpoint face -z, the direction of travel on the
    // way back.
    const Placement back{{40, 0, 60}, Engine::Math::AngleAxis(180.0f, Engine::Math::Up)};
    auto* spline = Engine::GameObject::Create("Spline")->AddComponent<SplineController>(
        anchors, std::vector<Placement>{CheckpointAt(10), back});
    auto* go = Engine::GameObject::Create("Car");
    go->AddComponent<FakeCar>();
    auto* tracker = go->AddComponent<SplineTracker>();
    tracker->SetSplineController(spline);

    // Drives the car along the centre line in steps of a metre, up to `until` metres.
    float driven = 0.0f;
    // `driven` lives outside the lambda, so each call carries on where the last one stopped. The
    // first call, to 80, runs 81 frames from 0 to 80 and leaves it at 81.
    const auto driveTo = [&](float until) {
        for (; driven <= until; driven += 1.0f) {
            // Takes whole legs off the distance until the rest fits into one. At 100 metres the
            // first leg uses 96, and the remaining 4 of the 40 metre leg give (4, 0, 96). Beyond
            // the full 232 metres the car stays at the last corner.
            float left = driven;
            Vector3 at = corners.back();
            for (size_t i = 0; i + 1 < corners.size(); ++i) {
                const float length = Engine::Math::Distance(corners[i], corners[i + 1]);
                if (left <= length) {
                    at = corners[i] + (corners[i + 1] - corners[i]) * (left / length);
                    break;
                }
                left -= length;
            }
            go->transform().SetPosition(at);
            rt.StepFrame(1.0 / 60.0);
        }
    };

    driveTo(80);  // out to z 80: past the first checkpoint and the plane of the second
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 0);
    EXPECT_FALSE(tracker->finalCheckpointReached());
    // Recovery can take a checkpoint by itself, as the crash at z 25 shows, so the index is
    // checked once more after it.
    tracker->RecoverPlayer();
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 0) << "a crash here must not recover to the way back";

    driveTo(96 + 40 + 35);  // round the bend and back down to z 61
    EXPECT_FALSE(tracker->finalCheckpointReached());
    // Two more frames, at z 60 and z 59, carry the car over the checkpoint.
    driveTo(96 + 40 + 37);  // z 59
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), 1);
    EXPECT_TRUE(tracker->finalCheckpointReached());
    GameplayManager::raceStatus = RaceStatus::Idle;
}

// The value is the sideways offset divided by the half-width, limited to -1 to 1. With half-width
// 4, x 2 gives 0.5 and x -1 gives -0.25, while x 30 would be 7.5 and is cut to 1.
TEST_F(SplineTrackerTest, LateralPositionUsesTheHalfWidthOfTheAnchorAhead) {
    // Anchor 1 (at z 24), the one ahead at z 15, is narrower than the rest.
    spline->splinePointDatas[1].offsetDistance = 4.0f;
    struct Case {
        float x;
        float expected;
    };
    for (const Case c :
         {Case{0, 0}, Case{2, 0.5f}, Case{-1, -0.25f}, Case{4, 1}, Case{30, 1}, Case{-30, -1}}) {
        DriveTo({c.x, 0, 15});
        EXPECT_FLOAT_EQ(tracker->CurrentXDistance(), c.expected) << "x " << c.x;
    }
    // Past z 24 the anchor ahead is index 2, so 6 / 8 gives 0.75. The narrow anchor's width would
    // have given 1.
    DriveTo({6, 0, 30});  // heading for anchor 2, half-width 8
    EXPECT_FLOAT_EQ(tracker->CurrentXDistance(), 0.75f);
}

TEST_F(SplineTrackerTest, DistanceIsThePathToThePreviousPointPlusTheProgressBeyondIt) {
    // Point 2 lies at z 12, and the car is 3 further along the line: 12 + 3 = 15. The offsets of 3
    // to the side and 1 up add nothing. The share is taken of the whole 96.
    DriveTo({3, 1, 15});
    EXPECT_EQ(tracker->PreviousPointIndex(), 2);
    EXPECT_FLOAT_EQ(tracker->CurrentDistanceCovered(), 15.0f);
    EXPECT_FLOAT_EQ(tracker->CurrentDistancePercentage(), 15.0f / 96.0f);
}

TEST_F(SplineTrackerTest, IndicesWrapToTheStartNearTheEndOfTheLine) {
    // At z 50 anchor 3 becomes the next one. It remains so at z 85 although z 72 is behind by
    // then, because the anchor scan finds nothing ahead.
    DriveTo({0, 0, 50});
    DriveTo({0, 0, 85});
    // Point 14 at z 84 is just behind. Three further on from it would be 17, which wraps to 0.
    ExpectIndices(14, 15, 16, 0);
    EXPECT_EQ(tracker->NextPointForward(), Vector3(0, 0, -1));  // from the last point back to the first
    EXPECT_EQ(tracker->CamTargetForward(), Vector3(0, 0, 1));
    EXPECT_EQ(tracker->NextSplineIndex(), 3);
}

TEST_F(SplineTrackerTest, TheLastPointAndAnchorCountAsPassedUntilTheCarIsBeyondThem) {
    // Their passed test aims at the first point, behind the car: on an open line, short of the
    // end, the scan runs off the end and leaves everything as it was.
    DriveTo({0, 0, 50});
    DriveTo({0, 0, 85});
    // Point 15 at z 90 is now behind as well, yet the indices do not move.
    DriveTo({0, 0, 93});
    ExpectIndices(14, 15, 16, 0);
    EXPECT_EQ(tracker->NextSplineIndex(), 3);

    // From z 100 the first point lies on the far side of the last one, so the last point's plane,
    // which faces back, is no longer passed. The scan stops there: 16 is current and 15 previous.
    DriveTo({0, 0, 100});
    ExpectIndices(15, 16, 0, 1);
    EXPECT_EQ(tracker->NextSplineIndex(), 4);
    // Point 15 is at 90 and the car is 10 beyond it. The distance may exceed the line's 96, but
    // the share is held at 1.
    EXPECT_FLOAT_EQ(tracker->CurrentDistanceCovered(), 100.0f);
    EXPECT_FLOAT_EQ(tracker->CurrentDistancePercentage(), 1.0f);
}

// `indices` and `distance` are the work expected from the tracker. `botStatus` is given for player
// rows too, where it must make no difference.
struct StatusCase {
    RaceStatus raceStatus;
    PlayerType playerType;
    RaceStatus botStatus;
    bool indices;
    bool distance;
};

class SplineTrackerStatusTest : public SplineTrackerTest, public ::testing::WithParamInterface<StatusCase> {};

// The fixture's own frame ran at z -10 and passed nothing, so a 0 here means that the tracker
// skipped the frame at z 15.
TEST_P(SplineTrackerStatusTest, WorkDoneFollowsTheRaceState) {
    const StatusCase c = GetParam();
    car->playerType = c.playerType;
    car->botStatus = c.botStatus;
    GameplayManager::raceStatus = c.raceStatus;
    DriveTo({0, 0, 15});
    EXPECT_EQ(tracker->PreviousPointIndex(), c.indices ? 2 : 0);
    EXPECT_FLOAT_EQ(tracker->CurrentDistanceCovered(), c.distance ? 15.0f : 0.0f);
}

// For the player the global status decides, and on the start line the indices move but no distance
// counts. A bot goes on while either the global status or its own is Race, so a player's crash
// does not stop it, but its own crash under a global Crashed does.
INSTANTIATE_TEST_SUITE_P(
    Table, SplineTrackerStatusTest,
    ::testing::Values(StatusCase{RaceStatus::Idle, PlayerType::Player, RaceStatus::Race, false, false},
                      StatusCase{RaceStatus::StartLine, PlayerType::Player, RaceStatus::Race, true, false},
                      StatusCase{RaceStatus::Race, PlayerType::Player, RaceStatus::Race, true, true},
                      StatusCase{RaceStatus::Race, PlayerType::Bot, RaceStatus::Crashed, true, true},
                      StatusCase{RaceStatus::Crashed, PlayerType::Player, RaceStatus::Race, false, false},
                      StatusCase{RaceStatus::Recover, PlayerType::Player, RaceStatus::Race, false, false},
                      StatusCase{RaceStatus::FinishLine, PlayerType::Player, RaceStatus::Race, false, false},
                      StatusCase{RaceStatus::Crashed, PlayerType::Bot, RaceStatus::Race, true, true},
                      StatusCase{RaceStatus::FinishLine, PlayerType::Bot, RaceStatus::Race, true, true},
                      StatusCase{RaceStatus::Crashed, PlayerType::Bot, RaceStatus::Crashed, false, false},
                      StatusCase{RaceStatus::Recover, PlayerType::Bot, RaceStatus::Recover, false, false},
                      StatusCase{RaceStatus::FinishLine, PlayerType::Bot, RaceStatus::FinishLine, false,
                                 false}));

TEST_F(SplineTrackerTest, TracksNothingWithoutASplineAndPicksOneUpWhenGiven) {
    // Taking the spline away must also empty the mini points, or the tracker would go on following
    // the old line.
    tracker->SetSplineController(nullptr);
    DriveTo({0, 0, 15});
    ExpectIndices(0, 0, 0, 0);
    EXPECT_TRUE(tracker->SplineMiniPoints().empty());
    tracker->RecoverPlayer();  // nothing to restore, and nothing to crash on

    // One frame is enough to catch up: at z 15 points 0, 6 and 12 are behind, so index 2 is the
    // previous one.
    tracker->SetSplineController(spline);
    DriveTo({0, 0, 15});
    ExpectIndices(2, 3, 4, 5);
}

TEST_F(SplineTrackerTest, TheSplineDestroyedUnderTheTrackerLeavesItIdle) {
    DriveTo({0, 0, 15});
    // From here on `spline` must not be used, since it dangles once the frame ends. The tracker's
    // own reference reads as null instead.
    Engine::Destroy(&spline->gameObject());
    DriveTo({0, 0, 15});  // destroyed at the end of this frame
    DriveTo({0, 0, 40});
    EXPECT_EQ(tracker->MySplineController(), nullptr);
    // The last known index is kept. With a live spline z 40 would have given 6.
    EXPECT_EQ(tracker->PreviousPointIndex(), 2);
}

}  // namespace
