#pragma once
// The track's centre line. A short list of hand-placed anchors becomes, once, a dense polyline of
// mini points about 4 to 6 metres apart, and its length is measured. Every car follows it: the
// trackers advance along it by index, the driving model aims at it, the camera looks along it.

#include "gameplay/spline/Placement.h"
#include "gameplay/spline/SplinePointData.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <vector>

namespace TorvaneArcadeRacing::Gameplay::Spline {

class SplineController : public Engine::Component {
public:
    // Target spacing between samples along a segment's chord.
    static constexpr float splineDivider = 6.0f;
    // A sample is kept only when it lies further than this from the last kept one.
    static constexpr float minDistance = 4.0f;

    // Authored: anchors in driving order, and recovery checkpoints in driving order (forward
    // axis along the driving direction, up axis away from the road).
    std::vector<SplinePointData> splinePointDatas;
    std::vector<Placement> checkpoints;

    SplineController() = default;
    SplineController(std::vector<SplinePointData> points, std::vector<Placement> checkpointList);

    const std::vector<Engine::Vector3>& SplineMiniPoints() const { return splineMiniPoints_; }
    float TotalTrackDistance() const { return totalTrackDistance_; }

    // Rebuilds the mini points from the anchors' current positions.
    void SetPointsUsingBezierCurve();
    static Engine::Vector3 CalculateBezierCurvePoint(float t, const Engine::Vector3& startPoint,
                                                     const Engine::Vector3& startControlPoint,
                                                     const Engine::Vector3& endPoint,
                                                     const Engine::Vector3& endControlPoint);
    // Length of the polyline through the first `pointsCount` mini points; 0 for one or none.
    float FindTrackDistance(int pointsCount) const;
    // Distance along the polyline of its point nearest to `point`.
    float DistanceAlong(const Engine::Vector3& point) const;

    void Awake() override;
    void Start() override;

private:
    void SampleSegment(const SplinePointData& from, const SplinePointData& to, float& t);
    void AppendIfFarEnough(const Engine::Vector3& sample);
    void RebuildPrefixLengths();

    std::vector<Engine::Vector3> splineMiniPoints_;
    // prefixLengths_[k] = length of the polyline from mini point 0 to mini point k. Trackers ask
    // for a prefix length every frame, so it is summed once here rather than per call.
    std::vector<float> prefixLengths_;
    float totalTrackDistance_ = 0.0f;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
