#include "gameplay/spline/SplineController.h"

#include "core/ReferenceHolder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TorvaneArcadeRacing::Gameplay::Spline {

using Engine::Vector3;

namespace {
// One sample per 600 km of chord at most; real segments are tens of metres long.
constexpr float kMinimumStep = 1e-5f;
}  // namespace

SplineController::SplineController(std::vector<SplinePointData> points, std::vector<Placement> checkpointList)
    : splinePointDatas(std::move(points)), checkpoints(std::move(checkpointList)) {}

void SplineController::Awake() {
    SetPointsUsingBezierCurve();
    totalTrackDistance_ = FindTrackDistance(static_cast<int>(splineMiniPoints_.size()));
}

void SplineController::Start() {
    if (auto* holder = Singletons::ReferenceHolder::Instance()) holder->splineController = this;
}

void SplineController::SetPointsUsingBezierCurve() {
    splineMiniPoints_.clear();
    if (splinePointDatas.size() >= 2) {
        // One running parameter across all segments: the overshoot past a segment's end becomes
        // the next segment's starting parameter, which keeps the spacing even across anchors.
        float t = 0.0f;
        for (size_t i = 0; i + 1 < splinePointDatas.size(); ++i) {
            SampleSegment(splinePointDatas[i], splinePointDatas[i + 1], t);
            t = Engine::Math::Clamp(t - 1.0f, 0.0f, 1.0f);
        }
    }
    RebuildPrefixLengths();
    // A rebuild must not leave the length of the old line behind, or every percentage is off.
    totalTrackDistance_ = FindTrackDistance(static_cast<int>(splineMiniPoints_.size()));
}

void SplineController::SampleSegment(const SplinePointData& from, const SplinePointData& to, float& t) {
    if (!(t <= 1.0f)) return;
    const Vector3 p0 = from.point.position;
    const Vector3 p3 = to.point.position;
    // Spacing follows the straight distance between the anchors, not the curve's length.
    // Capped so that a segment hundreds of kilometres long cannot stall the build.
    const float step = std::max(1.0f / (Engine::Math::Distance(p0, p3) / splineDivider), kMinimumStep);
    do {
        AppendIfFarEnough(
            CalculateBezierCurvePoint(t, p0, from.forwardPoint.position, p3, to.backwardPoint.position));
        t += step;
    } while (t <= 1.0f);
}

void SplineController::AppendIfFarEnough(const Vector3& sample) {
    if (splineMiniPoints_.empty() || Engine::Math::Distance(sample, splineMiniPoints_.back()) > minDistance)
        splineMiniPoints_.push_back(sample);
}

Vector3 SplineController::CalculateBezierCurvePoint(float t, const Vector3& startPoint,
                                                    const Vector3& startControlPoint, const Vector3& endPoint,
                                                    const Vector3& endControlPoint) {
    const float u = 1.0f - t;
    return u * u * u * startPoint + 3.0f * u * u * t * startControlPoint +
           3.0f * u * t * t * endControlPoint + t * t * t * endPoint;
}

void SplineController::RebuildPrefixLengths() {
    prefixLengths_.assign(splineMiniPoints_.size(), 0.0f);
    for (size_t k = 1; k < splineMiniPoints_.size(); ++k)
        prefixLengths_[k] =
            prefixLengths_[k - 1] + Engine::Math::Distance(splineMiniPoints_[k - 1], splineMiniPoints_[k]);
}

float SplineController::FindTrackDistance(int pointsCount) const {
    const int count = std::min(pointsCount, static_cast<int>(prefixLengths_.size()));
    if (count <= 1) return 0.0f;
    return prefixLengths_[static_cast<size_t>(count - 1)];
}

float SplineController::DistanceAlong(const Vector3& point) const {
    float best = 0.0f;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k + 1 < splineMiniPoints_.size(); ++k) {
        const Vector3 a = splineMiniPoints_[k];
        const Vector3 ab = splineMiniPoints_[k + 1] - a;
        const float length = Engine::Math::SqrMagnitude(ab);
        const float t = length > 0.0f ? Engine::Math::Clamp01(Engine::Math::Dot(point - a, ab) / length) : 0.0f;
        const float sqr = Engine::Math::SqrMagnitude(point - (a + ab * t));
        if (sqr < bestSqr) {
            bestSqr = sqr;
            best = prefixLengths_[k] + std::sqrt(length) * t;
        }
    }
    return best;
}

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
