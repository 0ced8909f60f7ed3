// The shipped test track: its authored data holds together, and a car driven down its centre
// line is tracked from the grid to the parking slots.
#include "TrackTestFiles.h"
#include "gameplay/spline/SplineTestHelpers.h"

#include "content/track/TrackCenterLine.h"
#include "content/track/TrackData.h"
#include "core/GameplayManager.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace TorvaneArcadeRacing::Content;
using namespace TorvaneArcadeRacing::Gameplay::Spline;
using Engine::Vector3;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
namespace Math = Engine::Math;

// Each test loads the shipped track afresh and builds its own centre line from it. Both are
// measured in arc length, so the tests can turn any authored position into a distance along the
// road with AlongOf and compare places by that one number.
class TestTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto result = LoadTrackData(TrackData::PathFor(TrackTest::AssetsRoot(), "TestScene", 1));
        // A fatal failure here ends SetUp before line is built, and GoogleTest then skips the test
        // body, so no test dereferences a null line.
        ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
        track = *result.track;
        line = std::make_unique<TrackCenterLine>(track.SplinePointDatas(), 1.0f);
    }
    // Arc length of the centre-line sample nearest to p.
    float AlongOf(const Vector3& p) const {
        // A scan over every sample. The result is the distance stored in a sample, not a point
        // interpolated between two, so it is only as fine as the sample spacing; on a tie the
        // earlier sample wins.
        float best = 1e30f, along = 0.0f;
        for (const auto& s : line->samples())
            if (float d = Math::Distance(s.position, p); d < best) best = d, along = s.distance;
        return along;
    }

    TrackData track;
    std::unique_ptr<TrackCenterLine> line;
};

TEST_F(TestTrackTest, HasTheFeaturesOfARealTrack) {
    EXPECT_GT(line->length(), 1000.0f);
    EXPECT_LT(line->length(), 3000.0f);
    std::set<float> widths;
    int gaps = 0, jumps = 0;
    for (const auto& a : track.anchors) {
        // The set keeps distinct values, so many anchors sharing one width count once.
        widths.insert(a.spline.offsetDistance);
        gaps += a.gap;
        jumps += a.spline.fromAir;
        // The air part of a jump must use the jump's gravity.
        EXPECT_TRUE(!a.gap || a.spline.fromAir);
    }
    EXPECT_GE(widths.size(), 3u);
    EXPECT_GE(gaps, 1);
    // Because a gap must also be flagged fromAir, a gap anchor counts here too: one gap and one
    // plain jump are enough to reach two.
    EXPECT_GE(jumps, 2);
    EXPECT_GE(track.ramps.size(), 1u);
}

TEST_F(TestTrackTest, PlacementsAreInDrivingOrderAndFaceTheRoad) {
    // Starts below zero so that a first checkpoint at distance 0 would still pass the strict
    // comparison.
    float previous = -1.0f;
    for (const auto& c : track.checkpoints) {
        const float along = AlongOf(c.position);
        EXPECT_GT(along, previous) << "checkpoints out of order";
        previous = along;
        const auto s = line->At(along);
        // A dot product of 0.95 allows about 18 degrees between the checkpoint's axis and the
        // road's.
        EXPECT_GT(Math::Dot(c.forward(), s.forward), 0.95f);
        EXPECT_GT(Math::Dot(c.up(), s.up), 0.95f);
        // The gap flag sits on the anchor that ends a stretch, hence the + 1: a checkpoint on
        // segment 4 is judged by anchor 5.
        EXPECT_FALSE(track.anchors[static_cast<size_t>(s.segment) + 1].gap) << "a checkpoint over a gap";
    }
    const float finish = AlongOf(track.finishLine.position);
    // After the loop, previous holds the distance of the last checkpoint.
    EXPECT_GT(finish, previous);
    for (const auto& slot : track.parkingSlots) {
        EXPECT_GT(AlongOf(slot.position), finish);
        // The tracker's last point and anchor need room beyond the parking.
        EXPECT_LT(AlongOf(slot.position), line->length() - 100.0f);
    }
    const auto& anchors = track.SplinePointDatas();
    for (const auto& slot : track.startSlots) {
        EXPECT_TRUE(SplineTracker::HasPassedTargetPoint(slot.position, anchors[0].point.position,
                                                        anchors[1].point.position));
        EXPECT_LT(AlongOf(slot.position), AlongOf(track.checkpoints.front().position));
        // Sideways offset of the slot: the vector from the nearest sample, projected on the road's
        // right axis. The limit comes from anchor 1 because a stretch takes its half width from
        // the anchor ahead.
        EXPECT_LE(std::fabs(Math::Dot(slot.position - line->At(AlongOf(slot.position)).position,
                                      line->At(AlongOf(slot.position)).right)),
                  track.anchors[1].spline.offsetDistance);
    }
}

TEST_F(TestTrackTest, ACarDrivenDownTheCentreLineIsTrackedToTheEnd) {
    Engine::VirtualClock clock;
    Engine::Runtime rt(clock);
    auto* spline = Engine::GameObject::Create("Track")->AddComponent<SplineController>(
        track.SplinePointDatas(), track.checkpoints);
    EXPECT_GT(spline->TotalTrackDistance(), 1000.0f);
    auto* go = Engine::GameObject::Create("Car");
    go->AddComponent<SplineTest::FakeCar>();
    auto* tracker = go->AddComponent<SplineTracker>();
    tracker->SetSplineController(spline);
    // The status is static and outlives this test, so it is put back to Idle below. No check in
    // the loop is fatal, so a failed expectation still reaches that line.
    GameplayManager::raceStatus = RaceStatus::Race;

    const float finish = AlongOf(track.finishLine.position);
    float lastDistance = 0.0f, worstLateral = 0.0f, percentAtFinish = -1.0f;
    int lastCheckpoint = 0;
    // Two units per frame at 60 frames a second is a steady 120 units per second.
    for (float along = AlongOf(track.startSlots.back().position); along < line->length() - 120.0f;
         along += 2.0f) {
        const auto s = line->At(along);
        // The pose is set before the frame is stepped, so each frame's tracking works on the new
        // position.
        go->transform().SetPositionAndRotation(s.position, Math::LookRotation(s.forward, s.up));
        rt.StepFrame(1.0 / 60.0);
        EXPECT_GE(tracker->CurrentDistanceCovered(), lastDistance - 0.5f) << "at " << along;
        lastDistance = tracker->CurrentDistanceCovered();
        worstLateral = std::max(worstLateral, std::fabs(tracker->CurrentXDistance()));
        EXPECT_GE(tracker->CurrentCheckpointIndex(), lastCheckpoint);
        // No checkpoint may be skipped: from index 3 the next frame may report 3 or 4, but not 5.
        EXPECT_LE(tracker->CurrentCheckpointIndex(), lastCheckpoint + 1);
        lastCheckpoint = tracker->CurrentCheckpointIndex();
        // The negative start value means not yet recorded, so only the first frame at or beyond
        // the finish is kept.
        if (percentAtFinish < 0.0f && along >= finish) percentAtFinish = tracker->CurrentDistancePercentage();
    }
    GameplayManager::raceStatus = RaceStatus::Idle;

    EXPECT_TRUE(tracker->finalCheckpointReached());
    EXPECT_EQ(tracker->CurrentCheckpointIndex(), static_cast<int>(track.checkpoints.size()) - 1);
    EXPECT_LT(worstLateral, 0.1f);
    // The percentage is a fraction of one, and it stays short of 1 at the finish because the road
    // runs on to the parking slots.
    EXPECT_GT(percentAtFinish, 0.85f);
    EXPECT_LT(percentAtFinish, 0.95f);
}

}  // namespace
