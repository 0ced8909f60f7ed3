/*
 * Checks how a spline controller turns Bezier anchors into a line of sample points about six units
 * apart, and how it measures distance along that line. Each test builds a spline from a few
 * anchors and reads the result at once, because sampling is finished when the component has been
 * created. Most anchors lie on the z axis, where z equals the distance travelled and expected
 * values can be worked out by hand.
 */
#include "SplineTestHelpers.h"

#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SplineTest;

class SplineControllerTest : public ::testing::Test {
protected:
    // The runtime holds on to the clock, so the clock has to be declared first: members are built
    // in this order and destroyed in reverse.
    Engine::VirtualClock clock;
    Engine::Runtime rt{clock};

    SplineController* MakeSpline(std::vector<SplinePointData> anchors) {
        return Engine::GameObject::Create("Spline")->AddComponent<SplineController>(std::move(anchors),
                                                                                    std::vector<Placement>{});
    }
};

std::vector<float> Zs(const std::vector<Vector3>& points) {
    std::vector<float> out;
    for (const auto& p : points) out.push_back(p.z);
    return out;
}

TEST_F(SplineControllerTest, StraightSegmentIsSampledEverySixUnitsFromTheFirstAnchor) {
    const auto* spline = MakeSpline(StraightAnchors({0, 60}));
    const auto& points = spline->SplineMiniPoints();
    // Ten steps of 0.1 may land just above or below 1 in floating point, so the sample at the last
    // anchor is not guaranteed. The ten samples from 0 to 54 are.
    ASSERT_GE(points.size(), 10u);
    EXPECT_EQ(points.front(), Vector3(0, 0, 0));
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].z, 6.0f * float(k), 1e-3f) << "sample " << k;
        EXPECT_FLOAT_EQ(points[k].x, 0.0f);
    }
    // The line never runs past its last anchor.
    EXPECT_LE(points.back().z, 60.0f + 1e-3f);
}

TEST_F(SplineControllerTest, SamplesWithinMinimumDistanceOfTheLastKeptOneAreDropped) {
    // Both handles on the first anchor: z = 60 t^3, so the early samples crowd together.
    SplinePointData a = Anchor({0, 0, 0}, {}, {});
    SplinePointData b = Anchor({0, 0, 60}, {}, {});
    // Moving this handle back as well puts three of the four control points at 0, which leaves
    // only the cubic term.
    b.backwardPoint = Placement::At({0, 0, 0});
    const auto* spline = MakeSpline({a, b});
    const auto zs = Zs(spline->SplineMiniPoints());

    // t = 0.1 .. 0.4 give 0.06, 0.48, 1.62, 3.84: all within 4 of the kept 0.
    const std::vector<float> expected = {0.0f, 7.5f, 12.96f, 20.58f, 30.72f, 43.74f};
    // From t = 0.5 on the samples are far enough apart: 60 x 0.125 = 7.5, then 12.96 and so on.
    // The one at t = 1 depends on rounding, so extra entries are allowed.
    ASSERT_GE(zs.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(zs[k], expected[k], 0.01f) << "sample " << k;
    for (size_t k = 1; k < zs.size(); ++k) EXPECT_GT(zs[k] - zs[k - 1], SplineController::minDistance);
}

TEST_F(SplineControllerTest, OvershootCarriesIntoTheNextSegment) {
    // First segment: step 6 / 18.4615 = 0.325, so t runs 0, 0.325, 0.65, 0.975 and overshoots by 0.3.
    const float firstLength = 6.0f / 0.325f;
    const auto* spline = MakeSpline(StraightAnchors({0, firstLength, firstLength + 60}));
    const auto zs = Zs(spline->SplineMiniPoints());
    ASSERT_GE(zs.size(), 5u);
    EXPECT_NEAR(zs[3], 18.0f, 1e-3f);
    // The second segment starts at t = 0.3 (18 units in), not at its anchor.
    EXPECT_NEAR(zs[4], firstLength + 0.3f * 60.0f, 1e-2f);
    // The samples jump from 18 to about 36.46, across the anchor at 18.46. Restarting each segment
    // at t = 0 would put a point on it.
    for (float z : zs) EXPECT_GT(std::fabs(z - firstLength), 0.1f) << "the middle anchor was sampled";
}

TEST_F(SplineControllerTest, TooFewAnchorsGiveAnEmptyLineOfLengthZero) {
    for (size_t count : {0u, 1u}) {
        // The list is built with two anchors and then cut to none or one, the sizes that cannot
        // form a segment.
        auto anchors = StraightAnchors({0, 30});
        anchors.resize(count);
        const auto* spline = MakeSpline(anchors);
        EXPECT_TRUE(spline->SplineMiniPoints().empty()) << count << " anchors";
        EXPECT_EQ(spline->TotalTrackDistance(), 0.0f);
        EXPECT_EQ(spline->FindTrackDistance(5), 0.0f);
    }
}

// The zero-length segment costs the one after it its inner samples: 30, 36 and 42 are absent and
// only 48 is left.
TEST_F(SplineControllerTest, CoincidentAnchorsCollapseTheirSegmentAndSampleOnlyTheNextFarEnd) {
    // Steps of exactly 0.25 keep the parameter free of rounding.
    const auto* spline = MakeSpline(StraightAnchors({0, 24, 24, 48}));
    EXPECT_EQ(Zs(spline->SplineMiniPoints()), (std::vector<float>{0, 6, 12, 18, 24, 48}));
}

// The argument is a number of points, not an index: 2 points span one gap of 6, and 5 points span
// four gaps, 24. One point or fewer, negatives included, gives 0, and a count past the end gives
// the full length.
TEST_F(SplineControllerTest, TrackDistanceIsThePrefixLengthOfThePolyline) {
    const auto* spline = MakeSpline(StraightAnchors({0, 24, 48}));  // points every 6 units, 0 .. 48
    const int count = static_cast<int>(spline->SplineMiniPoints().size());
    ASSERT_EQ(count, 9);
    struct Case {
        int points;
        float expected;
    };
    for (const Case c :
         {Case{-1, 0}, Case{0, 0}, Case{1, 0}, Case{2, 6}, Case{5, 24}, Case{count, 48}, Case{count + 7, 48}})
        EXPECT_FLOAT_EQ(spline->FindTrackDistance(c.points), c.expected) << c.points << " points";
    EXPECT_FLOAT_EQ(spline->FindTrackDistance(count), spline->TotalTrackDistance());
}

TEST_F(SplineControllerTest, CurvedLineLengthFollowsTheSamplesNotTheChord) {
    // A quarter circle of radius 50 (handles at the usual 0.5523 r): arc 78.5, chord 70.7.
    const float r = 50.0f, k = 0.5523f * r;
    SplinePointData a = Anchor({0, 0, 0}, {}, {});
    a.forwardPoint = Placement::At({0, 0, k});
    SplinePointData b = Anchor({r, 0, r}, {}, {});
    b.backwardPoint = Placement::At({r - k, 0, r});
    const auto* spline = MakeSpline({a, b});
    // A curve is not traversed at constant speed in t, so the gaps vary around 6. They must still
    // stay above the minimum distance of 4.
    for (size_t i = 1; i < spline->SplineMiniPoints().size(); ++i) {
        const float gap =
            Engine::Math::Distance(spline->SplineMiniPoints()[i - 1], spline->SplineMiniPoints()[i]);
        EXPECT_GT(gap, 4.0f);
        EXPECT_LT(gap, 7.0f);
    }
    EXPECT_GT(spline->TotalTrackDistance(), 70.0f);
    // Straight pieces between points on an arc cannot be longer than the arc, about 78.54.
    EXPECT_LT(spline->TotalTrackDistance(), 78.6f);
}

// The scope holds back the component's start-up, so anchors assigned after AddComponent are still
// seen. Without it sampling would run on an empty list.
TEST_F(SplineControllerTest, AnchorsSetInsideAConstructionScopeAreSampledWhenItEnds) {
    SplineController* spline = nullptr;
    {
        Engine::ConstructionScope scope;
        spline = Engine::GameObject::Create("Track")->AddComponent<SplineController>();
        spline->splinePointDatas = StraightAnchors({0, 24});
    }
    EXPECT_EQ(spline->SplineMiniPoints().size(), 5u);
    EXPECT_FLOAT_EQ(spline->TotalTrackDistance(), 24.0f);
}

// Six-unit steps over 1e12 units would mean more than 1e11 samples, so the main check is that
// construction returns at all.
TEST_F(SplineControllerTest, AbsurdlyLongSegmentStillEnds) {
    const auto* spline = MakeSpline(StraightAnchors({0, 1e12f}));
    EXPECT_FALSE(spline->SplineMiniPoints().empty());
}

}  // namespace
